#include "app/Report.h"

#include "app/CoreClasses.h"
#include "engine/Preparation.h"
#include "engine/ValueResolver.h"
#include "export/ExportDriver.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/Interaction.h"
#include "printer/PrinterModel.h"

namespace {

TkmDesignerClass& designerClassSlot()
{
    static TkmDesignerClass designerClass;
    return designerClass;
}

}  // namespace

void RegisterDesignerClass(TkmDesignerClass designerClass) { designerClassSlot() = std::move(designerClass); }

const TkmDesignerClass& DesignerClass() { return designerClassSlot(); }

TkmReport::TkmReport() { RegisterCoreClasses(); }

TkmReport::~TkmReport() { km::script::ForgetReportEvaluation(*this); }

bool TkmReport::Prepare()
{
    TkmPreparation preparation(*this);
    return preparation.Prepare();
}

bool TkmReport::ExportPrepared(TkmExportFilter& filter, const QString& fileName)
{
    return ExportPrepared(filter, fileName, TkmPageRange());
}

namespace {

// While a preview panel holds the report's pages, they go back to the
// report for the life of a scope.
class PanelPagesBack {
public:
    explicit PanelPagesBack(TkmReport& report)
        : report_(report), panel_(report.PreparedPages.Count() == 0 ? report.Preview : nullptr)
    {
        if (panel_)
            panel_->Disconnect();
    }
    ~PanelPagesBack()
    {
        if (panel_)
            panel_->Connect(report_);
    }
    PanelPagesBack(const PanelPagesBack&) = delete;
    PanelPagesBack& operator=(const PanelPagesBack&) = delete;

private:
    TkmReport& report_;
    TkmPreviewPanel* panel_;
};

}  // namespace

bool TkmReport::ExportPrepared(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages)
{
    const PanelPagesBack back(*this);
    return km::ExportPrepared(*this, filter, fileName, pages);
}

int TkmReport::Design()
{
    SelectPrinter(PrinterName);
    if (Pages.Count() == 0)
        Pages.AddPage();
    Engine().CurrentReport = this;
    if (!DesignerClass())
        return mrCancel;
    std::unique_ptr<TkmReportDesigner> designer = DesignerClass()(*this, 1);
    return designer->ShowModal();
}

QList<TkmReportDocument*> TkmCompositeReport::ComposedReports() const
{
    QList<TkmReportDocument*> reports;
    for (TkmReport* report : Reports)
        reports << report;
    return reports;
}

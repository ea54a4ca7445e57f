#include "app/Report.h"

#include "app/CoreClasses.h"
#include "engine/Preparation.h"
#include "engine/ValueResolver.h"
#include "export/ExportDriver.h"
#include "export/ExportFilter.h"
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
    return km::ExportPrepared(*this, filter, fileName, TkmPageRange());
}

bool TkmReport::ExportPrepared(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages)
{
    return km::ExportPrepared(*this, filter, fileName, pages);
}

bool TkmReport::PrepareAndExport(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages)
{
    if (DoublePassReport || !filter.TakesPagesAsFormed())
        return Prepare() && ExportPrepared(filter, fileName, pages);
    return km::ExportWhilePreparing(*this, filter, fileName, pages, [this] { return Prepare(); });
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

/*
 * Carries out the report's top-level operations: preparing through TkmPreparation, exporting
 * prepared pages or exporting while preparing, opening the registered designer, and switching
 * printers. Exports take the pages back from a connected preview panel while the export runs. The
 * designer factory sits in a function-local static that RegisterDesignerClass overwrites and
 * DesignerClass reads.
 */
#include "app/Report.h"

#include "app/CoreClasses.h"
#include "engine/Preparation.h"
#include "engine/ValueResolver.h"
#include "export/ExportDriver.h"
#include "export/ExportFilter.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "printer/PrinterModel.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcReport, "km.report")

TkmDesignerClass& designerClassSlot()
{
    static TkmDesignerClass designerClass;
    return designerClass;
}

}  // namespace

void RegisterDesignerClass(TkmDesignerClass designerClass) { designerClassSlot() = std::move(designerClass); }

const TkmDesignerClass& DesignerClass() { return designerClassSlot(); }

// Every report calls this, but the static inside RegisterCoreClasses means only the first call
// registers anything.
TkmReport::TkmReport() { RegisterCoreClasses(); }

TkmReport::~TkmReport() { km::script::ForgetReportEvaluation(*this); }

bool TkmReport::Prepare() { return TryPrepare() == TkmPrepareResult::Prepared; }

TkmPrepareResult TkmReport::TryPrepare()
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
    // The panel is taken only when the report's own prepared pages are empty and Preview is set;
    // otherwise panel_ is null and both ends do nothing.
    explicit PanelPagesBack(TkmReport& report)
        : report_(report), panel_(report.PreparedPages.Count() == 0 ? report.Preview : nullptr)
    {
        if (panel_)
            panel_->Disconnect();
    }
    // Reconnecting in the destructor gives the panel the report back even when the export throws.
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

TkmPrepareResult TkmReport::PrepareAndExport(TkmExportFilter& filter, const QString& fileName,
                                             const TkmPageRange& pages)
{
    // Two-pass reports and filters that cannot take pages as formed need the whole prepared set
    // first; an export that returns false turns a successful preparation into Cancelled.
    if (DoublePassReport || !filter.TakesPagesAsFormed()) {
        const TkmPrepareResult prepared = TryPrepare();
        if (prepared != TkmPrepareResult::Prepared)
            return prepared;
        return ExportPrepared(filter, fileName, pages) ? prepared : TkmPrepareResult::Cancelled;
    }
    // Stays Cancelled if ExportWhilePreparing never runs the preparation.
    TkmPrepareResult prepared = TkmPrepareResult::Cancelled;
    const bool exported = km::ExportWhilePreparing(*this, filter, fileName, pages, [&] {
        prepared = TryPrepare();
        return prepared == TkmPrepareResult::Prepared;
    });
    if (exported)
        return TkmPrepareResult::Prepared;
    // A preparation that finished but an export that returned false gives Cancelled; a failed or
    // cancelled preparation passes its own result through.
    return prepared == TkmPrepareResult::Prepared ? TkmPrepareResult::Cancelled : prepared;
}

int TkmReport::Design()
{
    // The printer is selected and a first page added even when no designer is registered and
    // mrCancel comes back.
    SelectPrinter(PrinterName);
    if (Pages.Count() == 0)
        Pages.AddPage();
    Engine().CurrentReport = this;
    if (!DesignerClass())
        return mrCancel;
    std::unique_ptr<TkmReportDesigner> designer = DesignerClass()(*this, 1);
    return designer->ShowModal();
}

bool TkmReport::ChangePrinter(int index)
{
    // Read before the switch, since usePrinter changes the model's index.
    const int previous = km::printerState().PrinterModel.PrinterIndex();
    try {
        usePrinter(index);
        return true;
    } catch (const std::exception& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption),
                                LoadText(km::txt::PrinterError) + QLatin1Char('\r') + QString::fromUtf8(error.what()));
    }
    // Reached only after a failure: the previous index is taken back, and a failure there is only
    // logged.
    try {
        usePrinter(previous);
    } catch (const std::exception& error) {
        // The printer in use before has gone as well; the model has taken
        // the virtual printer.
        qCWarning(lcReport).noquote() << "Previous printer not restored:" << QString::fromUtf8(error.what());
    }
    return false;
}

void TkmReport::usePrinter(int index)
{
    km::TkmPrinter& printer = km::printerState().PrinterModel;
    // Looked up before switching so the error can name the printer; an index out of range gives an
    // empty name.
    const QString name = printer.PrinterNames().value(index);
    printer.SetPrinterIndex(index);
    // A printer that cannot be opened leaves the model on the virtual printer.
    if (printer.PrinterIndex() != index)
        throw km::Error(QStringLiteral("The printer \"%1\" cannot be used").arg(name));
    PrinterName = name;
    printer.ResetPaper();
    for (int i = 0; i < Pages.Count(); ++i) {
        TkmPage& page = *Pages[i];
        // Only report pages take their paper again after ResetPaper; other page types are skipped.
        if (page.PageType == ptReport)
            page.ChangePaper(page.PaperSize, page.PaperWidth, page.PaperHeight, page.PaperBin, page.Orientation);
    }
}

QList<TkmReportDocument*> TkmCompositeReport::ComposedReports() const
{
    QList<TkmReportDocument*> reports;
    for (TkmReport* report : Reports)
        reports << report;
    return reports;
}

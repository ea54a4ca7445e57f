// The report's printing: the print job under the progress window and the
// print loop on the current printer.

#include "app/Report.h"

#include "model/EngineState.h"
#include "output/PrinterDevice.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/ScopedValue.h"
#include "printer/PrinterModel.h"

bool TkmReport::PrintPrepared(const QString& pageList, int copies, int whichPages, bool collate)
{
    // Stored in PrintJob because the work lambda reads the job from there.
    PrintJob = {pageList, copies, whichPages, collate};
    return RunPrintJob(nullptr);
}

bool TkmReport::PrintPrepared(const TkmPrintParams& params, TkmPrintDevice& device)
{
    PrintJob = params;
    return RunPrintJob(&device);
}

bool TkmReport::RunPrintJob(TkmPrintDevice* device)
{
    TkmEngineState& engine = Engine();
    engine.CurrentReport = this;
    engine.OuterReport = this;
    // Cleared first so that a cancel left over from an earlier job does not count against this
    // one.
    Terminated = false;
    // printDevice_ points at device for this job; PrintPages prints there when it is set, and on
    // the printer otherwise.
    const km::ScopedValue<TkmPrintDevice*> target(printDevice_, device);
    auto work = [this] {
        return PrintPages(PrintJob.PageList, PrintJob.Copies, PrintJob.Which, PrintJob.Collate) ? mrOk : mrCancel;
    };
    // With an OnProgress handler or with progress hidden, the work runs here, and a Terminated
    // flag set while printing makes the answer false.
    if (OnProgress || !ShowProgress)
        return work() == mrOk && !Terminated;
    QString caption = LoadText(km::txt::PreparingReport);
    if (!Title.isEmpty())
        caption += QStringLiteral(" - ") + Title;
    ProgressPrefix = LoadText(km::txt::PrintingPage);
    Interaction().SetProgressText(ProgressPrefix);
    return Interaction().RunProgress(caption, work, Terminated) == mrOk;
}

bool TkmReport::PrintPages(const QString& pageList, int copies, int whichPages, bool collate)
{
    std::unique_ptr<TkmPrinterDevice> printer;
    TkmPrintDevice* device = printDevice_;
    // The printer device is made only when no device was given, and it lives until the loop has
    // finished.
    if (!device) {
        printer = std::make_unique<TkmPrinterDevice>(km::printerState().PrinterModel);
        device = printer.get();
    }
    TkmPrintLoop loop(*this, *device);
    loop.OnPrintReport = OnPrintReport;
    return loop.PrintPages({pageList, copies, whichPages, collate});
}

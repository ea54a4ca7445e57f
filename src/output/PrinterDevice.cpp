/*
 * Adapts km::TkmPrinter to TkmPrintDevice. Paper requests built from a prepared page are compared
 * with and selected on the printer. Jobs and sheets go to its platform printer. selected_ keeps
 * the last request, so IsSamePaper answers yes even where the printer reports that paper in
 * another form.
 */
#include "output/PrinterDevice.h"

#include "formats/PreparedPages.h"
#include "platform/Error.h"
#include "printer/Printer.h"

TkmPaperRequest TkmPaperRequest::Of(const TkmPreparedPage& page)
{
    // A PaperBin of 65535 becomes km::kDefaultBin, and other bins pass unchanged; any nonzero
    // Orientation counts as landscape.
    const int bin = page.PaperBin == 65535 ? km::kDefaultBin : page.PaperBin;
    return {page.PaperSize, page.PaperWidth, page.PaperHeight, bin, page.Orientation != 0};
}

namespace {

km::PaperOrientation orientationOf(const TkmPaperRequest& paper)
{
    return paper.Landscape ? km::PaperOrientation::Landscape : km::PaperOrientation::Portrait;
}

}  // namespace

// Reattach runs first, so the checks below see the printers as they are now.
TkmPrinterDevice::TkmPrinterDevice(km::TkmPrinter& printer) : printer_(printer)
{
    printer_.Reattach();
    if (!printer_.platformPrinter() || printer_.IsVirtual())
        throw km::Error(QStringLiteral("There is no printer to print on"));
}

// value() gives an empty name when the index lies outside the list.
QString TkmPrinterDevice::Name() const { return printer_.PrinterNames().value(printer_.PrinterIndex()); }

bool TkmPrinterDevice::IsSamePaper(const TkmPreparedPage& page) const
{
    const TkmPaperRequest paper = TkmPaperRequest::Of(page);
    if (selected_ && *selected_ == paper)
        return true;
    return printer_.IsSamePaper(paper.Code, paper.Width, paper.Height, paper.Bin, orientationOf(paper));
}

void TkmPrinterDevice::SelectPaper(const TkmPreparedPage& page)
{
    const TkmPaperRequest paper = TkmPaperRequest::Of(page);
    // When the printer throws km::Error, the same size is asked for as custom paper in the default
    // bin, and an error there propagates. selected_ records the request, not the form the printer
    // took.
    try {
        printer_.SetPaper(paper.Code, paper.Width, paper.Height, paper.Bin, orientationOf(paper), true);
    } catch (const km::Error&) {
        // As pages do: a paper the printer rejects is asked for by its size.
        printer_.SetPaper(km::kCustomPaper, paper.Width, paper.Height, km::kDefaultBin, orientationOf(paper), true);
    }
    selected_ = paper;
}

km::PageMetrics TkmPrinterDevice::Metrics() const
{
    km::PageMetrics metrics;
    printer_.FillPageMetrics(metrics);
    return metrics;
}

QPainter& TkmPrinterDevice::BeginJob(const QString& title, int copies, bool collate)
{
    return printer_.platformPrinter()->beginJob(title, copies, collate);
}

void TkmPrinterDevice::NewSheet() { printer_.platformPrinter()->newSheet(); }

void TkmPrinterDevice::EndJob() { printer_.platformPrinter()->endJob(); }

void TkmPrinterDevice::AbortJob() { printer_.platformPrinter()->abortJob(); }

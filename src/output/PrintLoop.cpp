/*
 * Implements TkmPrintLoop. PrintPages works out runs and copies and walks the listed pages.
 * PrintOnePage opens, continues or closes device jobs as the paper changes and draws each page on
 * the device's canvas. The state for one call lives in members that PrintPages resets at its
 * start. A cancel shows through report_.Terminated, which is checked after every page.
 */
#include "output/PrintLoop.h"

#include "formats/ReportDocument.h"
#include "output/PrintDevice.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"

#include <QPainter>

#include <algorithm>

TkmPrintLoop::TkmPrintLoop(TkmReportDocument& report, TkmPrintDevice& device) : report_(report), device_(device) {}

bool TkmPrintLoop::Stopped() const { return report_.Terminated; }

// Copies below 1 count as 1. For 3 collated copies, a device that makes copies gets one run with a
// job of 3 copies, and any other device gets 3 runs. Without collation there is one run, and each
// page is printed 3 times in a row.
bool TkmPrintLoop::PrintPages(const TkmPrintParams& params)
{
    TkmEMFPages& pages = report_.PreparedPages;
    const int count = pages.Count();
    const TkmPageList list = TkmPageList::Parse(params.PageList, count);
    const int copies = std::max(params.Copies, 1);
    which_ = params.Which;
    collate_ = params.Collate;
    sheets_ = 0;
    jobOpen_ = false;
    firstPage_ = true;
    if (count == 0)
        return true;

    // The first page's paper is selected before OnPrintReport runs, whether or not the list names
    // that page.
    device_.SelectPaper(pages.Pages(0));
    title_ = report_.Title.isEmpty() ? LoadText(km::txt::Untitled) : report_.Title;
    if (OnPrintReport)
        OnPrintReport();
    // Collated copies are made by the printer; a device that cannot make
    // them gets the whole run once per copy.
    jobCopies_ = collate_ && device_.MakesCopies() ? copies : 1;
    const int runs = collate_ && !device_.MakesCopies() ? copies : 1;
    const int inARow = collate_ ? 1 : copies;
    try {
        for (int run = 0; run < runs; ++run) {
            for (int i = 0; i < count; ++i) {
                if (!list.Contains(i + 1))
                    continue;
                for (int copy = 0; copy < inARow; ++copy) {
                    PrintOnePage(i);
                    if (Stopped()) {
                        if (jobOpen_)
                            device_.AbortJob();
                        jobOpen_ = false;
                        return false;
                    }
                }
            }
        }
        // The last job is closed and Finish is called only when a job was opened, so a list naming
        // no page calls neither.
        if (jobOpen_) {
            jobOpen_ = false;
            device_.EndJob();
            device_.Finish();
        }
    } catch (...) {
        // Any exception ends the open job before it is rethrown.
        if (jobOpen_)
            device_.AbortJob();
        jobOpen_ = false;
        throw;
    }
    return true;
}

// Odd and even refer to the 1-based number, so with OddPages the page at index 1 (page 2) is
// skipped.
void TkmPrintLoop::PrintOnePage(int index)
{
    const int number = index + 1;
    if ((which_ == TkmPrintParams::OddPages && number % 2 == 0) ||
        (which_ == TkmPrintParams::EvenPages && number % 2 != 0))
        return;
    TkmEMFPages& pages = report_.PreparedPages;
    TkmPreparedPage& page = pages.Pages(index);
    if (jobOpen_ && device_.IsSamePaper(page)) {
        if (!firstPage_)
            device_.NewSheet();
    } else {
        // Every change of paper opens a new job (the first job starts with
        // the first page printed, so a list naming no page prints nothing).
        if (jobOpen_) {
            jobOpen_ = false;
            device_.EndJob();
        }
        if (!device_.IsSamePaper(page))
            device_.SelectPaper(page);
        canvas_ = &device_.BeginJob(title_, jobCopies_, collate_);
        jobOpen_ = true;
    }
    // The page keeps the measures it was formed with, so that the preview
    // shows it as before; the sheet is drawn with the printer's.
    const km::PageMetrics metrics = device_.Metrics();
    // The page is drawn twice: first with InView true into DrawingRect, then with InView false and
    // an empty rectangle. Its own InView is then restored.
    const bool wasInView = page.InView;
    page.InView = true;
    pages.Draw(index, *canvas_, DrawingRect(page, metrics));
    page.InView = false;
    pages.Draw(index, *canvas_, QRect());
    page.InView = wasInView;
    ++sheets_;
    report_.ReportProgress(number);
    // report_.Terminated is passed along here, and Stopped reads it after this page.
    if (!report_.ShowProgress || report_.OnProgress)
        Interaction().ProcessPendingEvents(report_.Terminated);
    firstPage_ = false;
}

// Page margins are rescaled by device print size over model print size; a left margin of 50 with
// PrintWidth 800 and DevicePrintWidth 4800 gives 300 pixels. A print size of 0 gives margins of 0
// instead of a division by zero. Right and bottom are measured back from the device printable
// size.
QRect TkmPrintLoop::DrawingRect(const TkmPreparedPage& page, const km::PageMetrics& m)
{
    if (page.UseMargins)
        return QRect(-m.DeviceOffsetX, -m.DeviceOffsetY, m.DevicePageWidth, m.DevicePageHeight);
    auto scaled = [](int margin, int devicePrint, int print) {
        return print > 0 ? km::roundToInt(static_cast<double>(margin) * devicePrint / print) : 0;
    };
    const int left = scaled(page.LeftMargin, m.DevicePrintWidth, m.PrintWidth);
    const int top = scaled(page.TopMargin, m.DevicePrintHeight, m.PrintHeight);
    const int right = m.DevicePrintWidth - scaled(page.RightMargin, m.DevicePrintWidth, m.PrintWidth);
    const int bottom = m.DevicePrintHeight - scaled(page.BottomMargin, m.DevicePrintHeight, m.PrintHeight);
    return QRect(left, top, right - left, bottom - top);
}

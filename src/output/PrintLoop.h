#pragma once

#include "output/PageList.h"
#include "printer/PageMetrics.h"

#include <QRect>
#include <QString>

#include <functional>

class QPainter;
class TkmPrintDevice;
class TkmReportDocument;
struct TkmPreparedPage;

// The parameters of a print job: the page list text (empty for every
// page), the copies, which pages (0 all, 1 odd, 2 even) and whether the
// copies are collated.
struct TkmPrintParams {
    enum WhichPages { AllPages = 0, OddPages = 1, EvenPages = 2 };

    QString PageList;
    int Copies = 1;
    int Which = AllPages;
    bool Collate = true;
};

// Sends the prepared pages of a report to a print device: the pages the
// list names, each once with collated copies (made by the printer, or by
// running the pages again when the device cannot make copies) or each
// copy in a row without; a new job wherever the paper changes; progress
// reported per page and a cancel seen between pages.
class TkmPrintLoop {
public:
    TkmPrintLoop(TkmReportDocument& report, TkmPrintDevice& device);

    // Just before the job starts.
    std::function<void()> OnPrintReport;

    // False when cancelled (the job in hand is aborted). A page list that
    // does not parse raises before anything is printed; printer errors
    // abort the job and propagate. A list that names no page prints
    // nothing.
    bool PrintPages(const TkmPrintParams& params);
    // Pages printed by the last run, sheets counted once per copy printed.
    int SheetsPrinted() const { return sheets_; }

    // Where a page goes on a sheet of the given measures, in device pixels
    // relative to the printable area: the whole sheet for a page that uses
    // its margins, else the printable area less the page's margins.
    static QRect DrawingRect(const TkmPreparedPage& page, const km::PageMetrics& metrics);

private:
    void PrintOnePage(int index);
    bool Stopped() const;

    TkmReportDocument& report_;
    TkmPrintDevice& device_;
    QString title_;
    int which_ = 0;
    int jobCopies_ = 1;
    bool collate_ = true;
    bool jobOpen_ = false;
    bool firstPage_ = true;
    QPainter* canvas_ = nullptr;
    int sheets_ = 0;
};

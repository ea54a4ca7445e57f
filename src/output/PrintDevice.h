#pragma once

#include "printer/PageMetrics.h"

#include <QString>

class QPainter;
struct TkmPreparedPage;

// Where the pages of a print job go: a printer, or a PDF file. The print
// loop selects each page's paper on it, asks for the measures of that
// paper, and runs jobs of sheets on its canvas.
class TkmPrintDevice {
public:
    virtual ~TkmPrintDevice() = default;

    // For messages: the printer's or the file's name.
    virtual QString Name() const = 0;
    // Whether the paper of the page is the one selected.
    virtual bool IsSamePaper(const TkmPreparedPage& page) const = 0;
    // Selects the page's paper, even when it seems selected already.
    virtual void SelectPaper(const TkmPreparedPage& page) = 0;
    // Size, unprintable margins and printable area of the selected paper.
    virtual km::PageMetrics Metrics() const = 0;
    // Whether the device makes the copies of a collated job itself.
    virtual bool MakesCopies() const = 0;

    // A job on the selected paper; the canvas draws in device pixels on
    // the current sheet until EndJob or AbortJob.
    virtual QPainter& BeginJob(const QString& title, int copies, bool collate) = 0;
    virtual void NewSheet() = 0;
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
    // After the last job of a print run that was not aborted.
    virtual void Finish() {}
};

// The paper a prepared page asks for, as the printer model takes it.
struct TkmPaperRequest {
    int Code = 0;
    int Width = 0;
    int Height = 0;
    int Bin = -1;
    bool Landscape = false;

    static TkmPaperRequest Of(const TkmPreparedPage& page);
    friend bool operator==(const TkmPaperRequest&, const TkmPaperRequest&) = default;
};

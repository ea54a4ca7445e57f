#pragma once

#include "printer/PageMetrics.h"
#include "platform/PageCompressor.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TkmExportTarget;
class TkmPage;
class TkmReportDocument;
class TkmView;

// One page of a prepared report: its paper, and its objects as a stream of
// prepared records, turned into live views only while the page is drawn,
// edited or hit-tested.
struct TkmPreparedPage {
    QRect Bounds;
    std::uint16_t PaperSize = 0;
    std::int32_t PaperWidth = 0;
    std::int32_t PaperHeight = 0;
    std::uint8_t Orientation = 0;
    std::int32_t PaperBin = -1;
    bool UseMargins = true;
    std::int32_t LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    km::PageMetrics Metrics;
    bool InView = true;
    // The page's object records; kept compressed (Packed) once the page is
    // finished. TkmEMFPages::PageStream gives them as written.
    QByteArray Stream;
    bool Packed = false;
    std::unique_ptr<TkmPage> Page;

    TkmPreparedPage();
    ~TkmPreparedPage();
};

// A finished page taken out of the store to be exported elsewhere: an empty
// page with its paper and margins, and its object records.
struct TkmTakenPage {
    std::unique_ptr<TkmPage> Page;
    QByteArray Stream;

    TkmTakenPage();
    TkmTakenPage(TkmTakenPage&&) noexcept;
    TkmTakenPage& operator=(TkmTakenPage&&) noexcept;
    ~TkmTakenPage();
};

// Takes the pages of a report one by one as the preparation finishes them
// (an export that runs while the report is prepared).
class TkmPageSink {
public:
    virtual ~TkmPageSink() = default;
    // Nothing more will be written to page `index` (counted from 0 over the
    // whole report). The page is still in the store during the call and is
    // dropped from it afterwards.
    virtual void PageFinished(int index) = 0;
};

// The pages of a prepared report, and the prepared-report file (.kmp).
class TkmEMFPages {
public:
    explicit TkmEMFPages(TkmReportDocument* report) : report_(report) {}
    TkmEMFPages(const TkmEMFPages&) = delete;
    TkmEMFPages& operator=(const TkmEMFPages&) = delete;

    // Pages formed so far, those handed to a sink included.
    int Count() const { return dropped_ + static_cast<int>(pages_.size()); }
    // A page held by the store (not one handed to a sink and dropped).
    TkmPreparedPage& Pages(int index);
    const TkmPreparedPage& Pages(int index) const;
    void Clear()
    {
        pages_.clear();
        opened_.clear();
        dropped_ = 0;
        finished_ = 0;
    }
    void Delete(int index);
    // Exchanges the pages with those of another store (a preview takes a
    // report's pages this way and gives them back).
    void Swap(TkmEMFPages& other) noexcept
    {
        pages_.swap(other.pages_);
        opened_.swap(other.opened_);
    }
    // A new empty page with the paper of the template page, at the index
    // (appended when the index is not below Count).
    void Insert(int index, const TkmPage& templatePage);
    // Appends a page and tells the reports that a page began.
    void AddPage(const TkmPage& templatePage);

    // While a sink is set, the pages the preparation finishes go to it and
    // are dropped from the store instead of being kept (compressed).
    void SetSink(TkmPageSink* sink) { sink_ = sink; }
    // The preparation will write nothing more to the pages before `index`:
    // with a sink, they are handed to it, in order, and dropped.
    void FinishPagesBefore(int index);
    // The first page the store still holds.
    int FirstHeld() const { return dropped_; }

    // Appends one prepared object record to the page's stream.
    void WriteObject(int index, TkmView& view);
    // The page's object records as written, uncompressed.
    QByteArray PageStream(int index) const;
    // Compresses in memory every page that has been opened for writing or
    // reading since, except the last one (still being formed).
    void PackFinishedPages();
    // Builds the page's views from its stream when they do not exist.
    TkmPage& ObjectsToPage(int index);
    // Rewrites the page's stream from its (edited) views.
    void PageToObjects(int index);
    // Draws page i scaled into the rectangle of the canvas.
    void Draw(int index, QPainter& canvas, const QRect& rectangle);
    // Hands the objects of page i, read afresh from its stream, to the
    // export in the order in which they were printed.
    void ExportPage(int index, TkmExportTarget& target);
    // Takes the records of page i out of the store (a sink does, before the
    // page is dropped), with an empty page of its paper: making a page
    // selects its paper on the printer, which only the preparing thread may.
    TkmTakenPage TakePage(int index);
    // ExportPage for a page taken out of the store; touches nothing but the
    // page, the target and the calling thread's engine state.
    static void ExportTakenPage(TkmTakenPage& page, TkmExportTarget& target);
    // The topmost object of the page under the point (page units), or none.
    TkmView* ObjectAt(int index, const QPoint& point);

    void LoadFromStream(QIODevice& device);
    void SaveToStream(QIODevice& device) const;

private:
    // The page's stream, uncompressed for changes.
    QByteArray& openStream(int index);
    [[noreturn]] void notHeld(int index) const;

    TkmReportDocument* report_;
    std::vector<int> opened_;
    // Pages from dropped_ on; the ones before went to the sink.
    std::deque<std::unique_ptr<TkmPreparedPage>> pages_;
    int dropped_ = 0;
    // Pages before this one are finished.
    int finished_ = 0;
    TkmPageSink* sink_ = nullptr;
    // Room for the record being written (WriteObject).
    QByteArray scratch_;
    km::PageCompressor compressor_;
};

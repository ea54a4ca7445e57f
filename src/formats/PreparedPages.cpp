/*
 * Keeps the pages of a prepared report as byte streams of object records, turning them into live
 * views, drawings, exports or a file on demand. Page indices count over the whole report: pages_
 * holds the pages from dropped_ on, and FinishPagesBefore hands the earlier ones to a sink in
 * order and pops them. Streams opened for writing are listed in opened_ and compressed by
 * PackFinishedPages, except the last page, which is still being formed. ObjectsToPage caches views
 * built from a stream, PageToObjects writes edited views back, and the file keeps per-page records
 * whose first field is their absolute end offset.
 */
#include "formats/PreparedPages.h"

#include "formats/OldestPrepared.h"
#include "formats/ReportDocument.h"
#include "model/EngineState.h"
#include "model/ExportTarget.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "printer/PrinterModel.h"
#include "platform/Error.h"
#include "platform/Rounding.h"
#include "platform/ScopedValue.h"
#include "script/Globals.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <utility>

namespace {

// Insert and PageToObjects write this as the first byte of every page stream. readObjects takes
// the reader's version from it.
constexpr std::uint8_t kPageStreamVersion = km::kCurrentStreamVersion;

// Reads the prepared object records of a page stream, one view at a time.
template <typename Take>
void readObjects(const QByteArray& stream, Take take)
{
    // Each record is a kind byte, a class name only for add-ins, then the view's own record. An
    // unknown kind throws after `take` has already received the earlier views.
    km::StreamReader s(stream);
    s.setVersion(s.ReadByte());
    while (!s.atEnd()) {
        const std::uint8_t kind = s.ReadByte();
        const QString className = kind == okAddIn ? s.ReadVersionedString() : QString();
        std::unique_ptr<TkmView> view = CreateObject(kind, className);
        if (!view)
            throw km::StreamError(QStringLiteral("Unknown object kind %1 in a prepared page").arg(kind));
        view->PreparedCopy = true;
        view->ReadRecord(s);
        view->PreparedCopy = false;
        take(std::move(view));
    }
}

// Settles the width of a text object that sizes itself to its text.
void settleAutoWidth(TkmView& view)
{
    if (view.ObjKind != okMemo || !(view.Flags & flAutoWidth))
        return;
    // Only memos with flAutoWidth are affected: they are painted once in build mode on a 1x1
    // scratch image, so that painting settles the width.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter p(&scratch);
    const TkmRunModeScope build(rmBuild);
    view.Paint(p);
}

}  // namespace

TkmPreparedPage::TkmPreparedPage() = default;
TkmPreparedPage::~TkmPreparedPage() = default;

TkmTakenPage::TkmTakenPage() = default;
TkmTakenPage::TkmTakenPage(TkmTakenPage&&) noexcept = default;
TkmTakenPage& TkmTakenPage::operator=(TkmTakenPage&&) noexcept = default;
TkmTakenPage::~TkmTakenPage() = default;

void TkmEMFPages::notHeld(int index) const
{
    // This always throws: it gives one message for pages already handed to a sink and another for
    // indices outside the report.
    if (index >= 0 && index < dropped_)
        throw km::Error(QStringLiteral("Page %1 was handed on when it was finished and is no longer held").arg(index + 1));
    throw km::Error(QStringLiteral("There is no page %1 of %2").arg(index + 1).arg(Count()));
}

TkmPreparedPage& TkmEMFPages::Pages(int index)
{
    if (index < dropped_ || index >= Count())
        notHeld(index);
    // The deque position is the report-wide index less dropped_; with 3 pages dropped, page 5 is
    // pages_[2].
    return *pages_[static_cast<size_t>(index - dropped_)];
}

const TkmPreparedPage& TkmEMFPages::Pages(int index) const
{
    if (index < dropped_ || index >= Count())
        notHeld(index);
    return *pages_[static_cast<size_t>(index - dropped_)];
}

void TkmEMFPages::Delete(int index)
{
    // Called only to check that the page is held. opened_ is cleared because indices after the
    // deleted page shift down by one.
    Pages(index);
    pages_.erase(pages_.begin() + (index - dropped_));
    opened_.clear();
}

void TkmEMFPages::FinishPagesBefore(int index)
{
    // finished_ never decreases. Without a sink only finished_ moves and the pages stay. Once a
    // sink is set, the next call hands every finished page to it in order, each still at the front
    // during PageFinished.
    index = std::min(index, Count());
    finished_ = std::max(finished_, index);
    if (!sink_)
        return;
    while (dropped_ < finished_) {
        sink_->PageFinished(dropped_);
        pages_.pop_front();
        ++dropped_;
    }
}

QByteArray TkmEMFPages::PageStream(int index) const
{
    const TkmPreparedPage& page = Pages(index);
    return page.Packed ? qUncompress(page.Stream) : page.Stream;
}

QByteArray& TkmEMFPages::openStream(int index)
{
    TkmPreparedPage& page = Pages(index);
    // Unpacking happens in place. The last page is not listed, but PackFinishedPages lists it
    // after each pass, so it is packed on a later pass once another page follows it.
    if (page.Packed) {
        page.Stream = qUncompress(page.Stream);
        page.Packed = false;
    }
    if (index < Count() - 1)
        opened_.push_back(index);
    return page.Stream;
}

void TkmEMFPages::PackFinishedPages()
{
    // Small pages are not worth the time; the rest shrink several times over.
    constexpr qsizetype kWorthPacking = 512;
    // An index can be listed twice; the Packed check makes the second visit do nothing. Pages
    // dropped meanwhile and the last page are skipped.
    for (int index : opened_) {
        if (index < dropped_ || index >= Count() - 1)
            continue;
        TkmPreparedPage& page = Pages(index);
        if (!page.Packed && page.Stream.size() >= kWorthPacking) {
            page.Stream = compressor_.compress(page.Stream);
            page.Packed = true;
        }
    }
    opened_.clear();
    // Trace: AddPage with 3 pages lists page 2, inserts page 3, packs page 2 if it has at least
    // 512 bytes, then lists page 3 for the next pass.
    if (Count() > 1)
        opened_.push_back(Count() - 1);
}

void TkmEMFPages::Insert(int index, const TkmPage& source)
{
    auto page = std::make_unique<TkmPreparedPage>();
    // A new page's stream holds only the version byte, so readObjects finds no records in it.
    page->Stream = QByteArray(1, static_cast<char>(kPageStreamVersion));
    // The paper size is cut to its low 16 bits to fit the field.
    page->PaperSize = static_cast<std::uint16_t>(source.PaperSize & 0xFFFF);
    page->PaperWidth = source.PaperWidth;
    page->PaperHeight = source.PaperHeight;
    page->Orientation = source.Orientation;
    page->PaperBin = source.PaperBin;
    page->UseMargins = source.UseMargins;
    page->LeftMargin = source.LeftMarginValue;
    page->TopMargin = source.TopMarginValue;
    page->RightMargin = source.RightMarginValue;
    page->BottomMargin = source.BottomMarginValue;
    page->Metrics = source.Metrics;
    // An index below dropped_ would fall among pages already handed on and is rejected. With
    // nothing dropped, a negative index inserts at the front (std::max), and an index at or above
    // Count appends.
    if (index < dropped_ && dropped_ > 0)
        notHeld(index);
    const auto at = index < Count() ? pages_.begin() + std::max(0, index - dropped_) : pages_.end();
    pages_.insert(at, std::move(page));
}

void TkmEMFPages::AddPage(const TkmPage& source)
{
    // The page that was last until now is listed so PackFinishedPages can pack it.
    if (Count() > 0)
        opened_.push_back(Count() - 1);
    Insert(Count(), source);
    // Pages handed to a sink are not worth packing first.
    if (sink_)
        opened_.clear();
    else
        PackFinishedPages();
    // The current report is told first, then the outer report if it is a different one, both with
    // the engine's page number.
    const TkmEngineState& engine = Engine();
    if (engine.CurrentReport && engine.CurrentReport->OnBeginPage)
        engine.CurrentReport->OnBeginPage(engine.PageNo);
    if (engine.OuterReport && engine.OuterReport != engine.CurrentReport && engine.OuterReport->OnBeginPage)
        engine.OuterReport->OnBeginPage(engine.PageNo);
}

void TkmEMFPages::WriteObject(int index, TkmView& view)
{
    // The record is made apart and added when it is complete: the view's
    // script may show bands that add to this page or finish pages (which
    // are then packed or handed on) while it is printed. Its offsets count
    // from the page stream's start, where it will go.
    // The scratch bytes keep their room from record to record; a record
    // written by a script meanwhile makes its own.
    QByteArray record = std::exchange(scratch_, QByteArray());
    record.resize(0);
    {
        // The offset function asks for the stream's size each time it is called, so it counts
        // records that nested writes have added.
        km::StreamWriter writer(record, [this, index] { return openStream(index).size(); });
        view.PrintTo(writer);
    }
    // openStream is called again rather than keeping a reference, because the stream may have been
    // packed or grown during PrintTo.
    if (!record.isEmpty())
        openStream(index).append(record);
    scratch_ = std::move(record);
}

namespace {

// An empty page with the paper and margins of the prepared page.
std::unique_ptr<TkmPage> pageOf(const TkmPreparedPage& record)
{
    auto page = std::make_unique<TkmPage>(record.PaperSize, record.PaperWidth, record.PaperHeight, record.Orientation,
                                          record.PaperBin);
    page->UseMargins = record.UseMargins;
    page->LeftMarginValue = record.LeftMargin;
    page->TopMarginValue = record.TopMargin;
    page->RightMarginValue = record.RightMargin;
    page->BottomMarginValue = record.BottomMargin;
    return page;
}

}  // namespace

TkmPage& TkmEMFPages::ObjectsToPage(int index)
{
    TkmPreparedPage& record = Pages(index);
    // Views built once are cached in record.Page and returned as they are until Draw resets them.
    if (record.Page)
        return *record.Page;
    std::unique_ptr<TkmPage> page = pageOf(record);
    // CurrentPage points at the new page while its records are read and settled, and it stays set
    // afterwards.
    Engine().CurrentPage = page.get();
    readObjects(PageStream(index), [&page](std::unique_ptr<TkmView> view) {
        TkmView* added = page->Add(std::move(view));
        settleAutoWidth(*added);
    });
    record.Page = std::move(page);
    return *record.Page;
}

void TkmEMFPages::ExportPage(int index, TkmExportTarget& target)
{
    // The page is rebuilt from its stream, not from record.Page, so edits not written back by
    // PageToObjects do not reach the export.
    TkmTakenPage page;
    page.Page = pageOf(Pages(index));
    page.Stream = PageStream(index);
    ExportTakenPage(page, target);
}

TkmTakenPage TkmEMFPages::TakePage(int index)
{
    TkmPreparedPage& record = Pages(index);
    TkmTakenPage page;
    page.Page = pageOf(record);
    // A packed stream is handed on as an uncompressed copy; otherwise it is moved. Either way the
    // record is left empty and unpacked.
    page.Stream = record.Packed ? qUncompress(record.Stream) : std::move(record.Stream);
    record.Stream = QByteArray();
    record.Packed = false;
    return page;
}

void TkmEMFPages::ExportTakenPage(TkmTakenPage& page, TkmExportTarget& target)
{
    const TkmRunModeScope build(rmBuild);
    // The objects live on a page of their own while they are exported, so
    // that band alignment finds the same neighbours as on the screen.
    const km::ScopedValue<TkmPage*> current(Engine().CurrentPage, page.Page.get());
    // Passing its own value keeps CurrentObject as it is now and restores it when the export
    // returns, as CurrentPage is restored.
    const km::ScopedValue<TkmView*> object(Engine().CurrentObject, Engine().CurrentObject);
    readObjects(page.Stream, [&page](std::unique_ptr<TkmView> view) { page.Page->Add(std::move(view)); });
    // Objects are exported in ObjectList order, the order in which their records were read.
    for (TkmView* view : page.Page->ObjectList())
        view->ExportItem(target);
}

void TkmEMFPages::PageToObjects(int index)
{
    TkmPreparedPage& record = Pages(index);
    // A page without built views has nothing edited to write back.
    if (!record.Page)
        return;
    QByteArray stream;
    km::StreamWriter w(stream);
    w.WriteByte(kPageStreamVersion);
    for (TkmView* view : record.Page->ObjectList()) {
        view->ExpandedText = view->Memo;
        view->WritePrepared(w);
    }
    // The new stream is stored unpacked and not listed in opened_, so PackFinishedPages leaves it
    // uncompressed until it is opened again.
    record.Stream = stream;
    record.Packed = false;
}

void TkmEMFPages::Draw(int index, QPainter& canvas, const QRect& rectangle)
{
    const TkmRunModeScope build(rmBuild);
    TkmPreparedPage& record = Pages(index);
    // Pages out of view free their views and draw nothing.
    if (!record.InView) {
        record.Page.reset();
        return;
    }
    TkmPage& page = ObjectsToPage(index);
    Engine().CurrentPage = &page;
    // Zero metrics would divide by zero; the views are built before this check.
    if (record.Metrics.PageWidth <= 0 || record.Metrics.PageHeight <= 0)
        return;
    // Example: a 400 px rectangle over a PageWidth of 800 gives 0.5, so a view at Left 100 starts
    // 50 px right of rectangle.left().
    const double scaleX = static_cast<double>(rectangle.width()) / record.Metrics.PageWidth;
    const double scaleY = static_cast<double>(rectangle.height()) / record.Metrics.PageHeight;
    const bool toPrinter = canvas.device() && canvas.device()->devType() == QInternal::Printer;
    // Printers skip the clip test. Elsewhere a view is skipped only when its box, grown by 10 px
    // on each side, misses the clip region.
    const bool clipped = canvas.hasClipping() && !toPrinter;
    const QRegion clip = clipped ? canvas.clipRegion() : QRegion();
    for (TkmView* view : page.ObjectList()) {
        if (clipped) {
            const QRect box(km::roundToInt(view->Left * scaleX) + rectangle.left(),
                            km::roundToInt(view->Top * scaleY) + rectangle.top(), km::roundToInt(view->Width * scaleX),
                            km::roundToInt(view->Height * scaleY));
            if (!clip.intersects(box.adjusted(-10, -10, 10, 10)))
                continue;
        }
        // Zoom, shift and printer flag are set on each painted view and stay set after drawing.
        view->ZoomX = scaleX;
        view->ZoomY = scaleY;
        view->ShiftX = rectangle.left();
        view->ShiftY = rectangle.top();
        view->ToPrinter = toPrinter;
        view->Paint(canvas);
    }
}

TkmView* TkmEMFPages::ObjectAt(int index, const QPoint& point)
{
    TkmPreparedPage& record = Pages(index);
    TkmPage& page = ObjectsToPage(index);
    const km::PageMetrics& m = record.Metrics;
    auto mapX = [&](int x) {
        // With margins in use, or no width, x is unchanged. Otherwise it maps into the printable
        // area: PageWidth 1000, PrintWidth 960, margins 30, OffsetX 20 take x=100 to
        // 30+20+100*900/1000 = 140.
        if (record.UseMargins || m.PageWidth == 0)
            return x;
        return km::roundToInt(record.LeftMargin + m.OffsetX +
                              static_cast<double>(x) * (m.PrintWidth - record.LeftMargin - record.RightMargin) / m.PageWidth);
    };
    auto mapY = [&](int y) {
        if (record.UseMargins || m.PageHeight == 0)
            return y;
        return km::roundToInt(record.TopMargin + m.OffsetY +
                              static_cast<double>(y) * (m.PrintHeight - record.TopMargin - record.BottomMargin) / m.PageHeight);
    };
    const auto& views = page.ObjectList();
    // The search runs backwards so the last view in the list, drawn on top, wins.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const TkmView* v = *it;
        const QRect box(QPoint(mapX(v->Left), mapY(v->Top)), QPoint(mapX(v->Left + v->Width), mapY(v->Top + v->Height)));
        if (box.contains(point))
            return *it;
    }
    return nullptr;
}

void TkmEMFPages::SaveToStream(QIODevice& device) const
{
    // A file needs every page, so saving after pages went to a sink throws the handed-on message.
    if (dropped_ > 0)
        notHeld(0);
    km::StreamWriter s(device);
    s.WriteByte(km::kCurrentStreamVersion);
    s.WriteByte(0);  // page streams are stored uncompressed
    const km::TkmPrinter& printer = km::printerState().PrinterModel;
    s.WriteString(printer.PrinterNames().value(printer.PrinterIndex()));
    s.WriteInteger(static_cast<std::int32_t>(pages_.size()));
    for (const auto& page : pages_) {
        // The end offset is first written as 0, then patched by seeking back once the page's bytes
        // are out. It is an absolute position in the device.
        const qint64 placeholder = s.pos();
        s.WriteInteger(0);
        s.WriteWord(page->PaperSize);
        s.WriteInteger(page->PaperWidth);
        s.WriteInteger(page->PaperHeight);
        s.WriteByte(page->Orientation);
        s.WriteInteger(page->PaperBin);
        s.WriteBoolean(page->UseMargins);
        for (std::int32_t margin : {page->LeftMargin, page->TopMargin, page->RightMargin, page->BottomMargin})
            s.WriteInteger(margin);
        // Packed pages are stored uncompressed, matching the flag written above.
        s.WriteBytes(page->Packed ? qUncompress(page->Stream) : page->Stream);
        const qint64 end = s.pos();
        s.seek(placeholder);
        s.WriteInteger(static_cast<std::int32_t>(end));
        s.seek(end);
    }
    // LoadFromStream reads this trailing byte only when bytes remain after the pages; without a
    // report a fixed value is written.
    s.WriteByte(report_ ? report_->GeneratorVersion : 88);
}

void TkmEMFPages::LoadFromStream(QIODevice& device)
{
    // Read completely before anything is replaced: a damaged file leaves the
    // pages there were.
    std::deque<std::unique_ptr<TkmPreparedPage>> pages;
    km::StreamReader s(device);
    std::uint8_t version = s.ReadByte();
    // A first byte outside 24..31 is not taken as a version: reading rewinds and version 0 selects
    // the short page layout. The flag is then read from byte 0.
    if (version < 24 || version > 31) {
        version = 0;
        s.seek(0);
    }
    const std::uint8_t compressed = s.ReadByte();
    // Flags 0, 1 and 255 mark the newer form. Any other byte means the file starts with the oldest
    // form's printer text, which ReadOldestPreparedPages rereads from offset 0.
    if (compressed != 0 && compressed != 1 && compressed != 255) {
        // The oldest form: no flag at all, but a text of printer names.
        std::vector<std::unique_ptr<TkmPreparedPage>> oldest = ReadOldestPreparedPages(s, report_);
        pages_.assign(std::make_move_iterator(oldest.begin()), std::make_move_iterator(oldest.end()));
        opened_.clear();
        dropped_ = 0;
        finished_ = 0;
        return;
    }
    // Pages compressed by an add-in compressor: there is none to undo it.
    if (compressed != 0)
        throw km::StreamError(
            QStringLiteral("The prepared report was written with a compression this program does not know"));
    const QString printer = s.ReadString();
    const std::int32_t count = s.ReadInteger();
    // Every page record takes at least 16 bytes.
    if (count < 0 || count > s.remaining() / 16)
        throw km::StreamError(QStringLiteral("Damaged prepared report: %1 pages announced").arg(count));
    if (report_)
        report_->SelectPrinter(printer);
    km::TkmPrinter& printerModel = km::printerState().PrinterModel;
    for (std::int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TkmPreparedPage>();
        const std::int32_t end = s.ReadInteger();
        page->PaperSize = s.ReadWord();
        page->PaperWidth = s.ReadInteger();
        page->PaperHeight = s.ReadInteger();
        page->Orientation = s.ReadByte();
        // Files with a version byte store bin and margins. Without one only the margins flag is
        // stored, and the bin becomes -1.
        if (version > 23) {
            page->PaperBin = s.ReadInteger();
            page->UseMargins = s.ReadBoolean();
            page->LeftMargin = s.ReadInteger();
            page->TopMargin = s.ReadInteger();
            page->RightMargin = s.ReadInteger();
            page->BottomMargin = s.ReadInteger();
        } else {
            page->PaperBin = -1;
            page->UseMargins = s.ReadBoolean();
        }
        // The end offset must lie between the current position and the file size, keeping the
        // ReadBytes length in range.
        if (end < s.pos() || end > s.size())
            throw km::StreamError(QStringLiteral("Damaged prepared report: page %1 ends outside the file").arg(i + 1));
        page->Stream = s.ReadBytes(end - s.pos());
        const auto orientation = page->Orientation ? km::PaperOrientation::Landscape : km::PaperOrientation::Portrait;
        // A bin stored as 65535 is passed to the printer as -1.
        printerModel.SetPaper(page->PaperSize, page->PaperWidth, page->PaperHeight,
                              page->PaperBin == 65535 ? -1 : page->PaperBin, orientation);
        // Each page's metrics come from the printer set to that page's paper, so the model is left
        // on the last page's paper.
        printerModel.FillPageMetrics(page->Metrics);
        pages.push_back(std::move(page));
    }
    if (report_ && !s.atEnd())
        report_->GeneratorVersion = s.ReadByte();
    // The old pages are replaced only now, after every page was read. Indices and counters reset,
    // and the sink setting is kept.
    pages_ = std::move(pages);
    opened_.clear();
    dropped_ = 0;
    finished_ = 0;
}

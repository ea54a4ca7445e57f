/*
 * Implements the preview model. While connected it keeps the report's prepared pages in its own
 * store and lays them out through TkmPreviewLayout at the zoom held in scale_ and zoomMode_. It
 * keeps currentPageNo_, hpos_ and vpos_ within the layout's bounds. Painting draws visible pages
 * from pictures_ and lets pages out of view drop their objects. Search redraws pages onto a
 * TkmTextRecorder and keeps its place in SearchPage and SearchIndex. ShowPages or Relayout must
 * run before Paint draws anything, because Paint returns while ready_ is false.
 */
#include "output/PreviewModel.h"

#include "formats/ReportDocument.h"
#include "output/TextRecorder.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"

#include <QPainter>

#include <algorithm>

namespace {

// Where a page starts showing in the box: 10 pixels below the top.
constexpr int kMargin = 10;

}  // namespace

namespace km::preview {

// A function-local static, so one value is shared by every model in the process; callers write
// through the returned reference.
double& RememberedScale()
{
    static double scale = 1.0;
    return scale;
}

TkmPreviewZoom& RememberedZoomMode()
{
    static TkmPreviewZoom mode = pzDefault;
    return mode;
}

}  // namespace km::preview

TkmPreviewModel::TkmPreviewModel(TkmReportDocument& report) : report_(report), held_(&report) {}

TkmPreviewModel::~TkmPreviewModel() = default;

// held_ is emptied first, so the swap leaves the report with an empty store. PagesChanged then
// drops the pictures and the found text made from the earlier pages.
void TkmPreviewModel::Connect()
{
    held_.Clear();
    held_.Swap(report_.PreparedPages);
    connected_ = true;
    PagesChanged();
}

// A second call returns here. Clearing ready_ keeps Paint from drawing until the pages are laid
// out again.
void TkmPreviewModel::Disconnect()
{
    if (!connected_)
        return;
    report_.PreparedPages.Clear();
    report_.PreparedPages.Swap(held_);
    connected_ = false;
    ready_ = false;
    PagesChanged();
}

// Every other method reaches the pages through here, so the same code serves a connected and an
// unconnected model.
TkmEMFPages& TkmPreviewModel::Pages() { return connected_ ? held_ : report_.PreparedPages; }

int TkmPreviewModel::PageCount() { return Pages().Count(); }

// For example, a scale of 1.25 gives 125.
int TkmPreviewModel::ZoomPercent() const { return km::roundToInt(layout_.Scale * 100); }

// Tags pzPageWidth to pzTwoPages select a mode; any other tag is a percentage, so tag 150 gives
// the fixed mode at scale 1.5. The scale remembered is the one the layout actually used, so a fit
// mode also passes on its computed scale.
void TkmPreviewModel::ChooseZoom(int tag)
{
    hpos_ = 0;
    if (tag >= pzPageWidth && tag <= pzTwoPages) {
        zoomMode_ = static_cast<TkmPreviewZoom>(tag);
    } else {
        zoomMode_ = pzDefault;
        scale_ = tag / 100.0;
    }
    Relayout();
    km::preview::RememberedScale() = layout_.Scale;
    km::preview::RememberedZoomMode() = zoomMode_;
}

// With no pages both clamp bounds are 0, so the current page becomes 0. Clearing InView and Page
// lets every page give up its objects, and Paint sets InView again for the pages it draws.
void TkmPreviewModel::ShowPages(bool reset)
{
    scale_ = km::preview::RememberedScale();
    zoomMode_ = km::preview::RememberedZoomMode();
    if (reset) {
        currentPageNo_ = PageCount() > 0 ? 1 : 0;
        hpos_ = 0;
        vpos_ = 0;
    }
    currentPageNo_ = std::clamp(currentPageNo_, PageCount() > 0 ? 1 : 0, PageCount());
    found_.reset();
    UpdateStatus();
    Relayout();
    TkmEMFPages& pages = Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        pages.Pages(i).InView = false;
        pages.Pages(i).Page.reset();
    }
}

// The layout takes the current page as a 0-based index. Pictures are dropped only when the scale
// changed, since the cached pictures were made at the old scale. Positions are clamped to the new
// maxima before scrolling to the current page.
void TkmPreviewModel::Relayout(const QSize& box)
{
    box_ = box;
    const double before = layout_.Scale;
    layout_ = TkmPreviewLayout::LayOut(Pages(), zoomMode_, scale_, currentPageNo_ - 1, box_);
    if (zoomMode_ == pzDefault)
        scale_ = layout_.Scale;
    if (layout_.Scale != before)
        pictures_.Clear();
    hpos_ = std::clamp(hpos_, 0, layout_.HorizontalMax);
    vpos_ = std::clamp(vpos_, 0, layout_.VerticalMax);
    ScrollToCurrentPage();
    ready_ = true;
}

// With pages, 0 gives page 1, and 99 on a 10-page report gives page 10. UpdateStatus reports the
// page even when it did not change.
void TkmPreviewModel::SetCurrentPageNo(int pageNo)
{
    const int count = PageCount();
    currentPageNo_ = count > 0 ? std::clamp(pageNo, 1, count) : 0;
    UpdateStatus();
}

void TkmPreviewModel::GoToPage(int pageNo)
{
    SetCurrentPageNo(pageNo);
    ScrollToCurrentPage();
}

// Puts the page's top kMargin pixels below the box top; for a top of 830, vpos_ becomes 820 unless
// VerticalMax is smaller.
void TkmPreviewModel::ScrollToCurrentPage()
{
    if (currentPageNo_ < 1 || currentPageNo_ > PageCount())
        return;
    const int top = Pages().Pages(currentPageNo_ - 1).Bounds.top();
    if (top - vpos_ != kMargin)
        vpos_ = std::clamp(top - kMargin, 0, layout_.VerticalMax);
}

void TkmPreviewModel::ScrollTo(int horizontal, int vertical)
{
    hpos_ = std::clamp(horizontal, 0, layout_.HorizontalMax);
    vpos_ = std::clamp(vertical, 0, layout_.VerticalMax);
}

// With vpos_ 500 the line lies at 511, so a page whose top is 500 and height is 800 becomes
// current. In a gap between pages no page matches, and the current page stays.
void TkmPreviewModel::SetVerticalPosition(int position)
{
    ScrollTo(hpos_, position);
    // The page crossing the line just below the top of the box is current.
    const int line = kMargin + 1 + vpos_;
    TkmEMFPages& pages = Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        const QRect& bounds = pages.Pages(i).Bounds;
        if (bounds.top() < line && bounds.top() + bounds.height() > line) {
            if (currentPageNo_ != i + 1)
                SetCurrentPageNo(i + 1);
            break;
        }
    }
}

void TkmPreviewModel::SetHorizontalPosition(int position) { ScrollTo(position, vpos_); }

QString TkmPreviewModel::StatusText()
{
    if (PageCount() == 0)
        return QString();
    return LoadText(km::txt::PageWord) + QLatin1Char(' ') + QString::number(currentPageNo_) + QLatin1Char('/') +
           QString::number(PageCount());
}

void TkmPreviewModel::UpdateStatus()
{
    if (PageChanged)
        PageChanged(currentPageNo_);
}

// Bounds are in layout coordinates; subtracting the scroll positions gives box coordinates.
QRect TkmPreviewModel::PageRect(int index) { return Pages().Pages(index).Bounds.translated(-hpos_, -vpos_); }

// A page that uses its margins gets the whole paper at the scale. Otherwise it gets the printable
// area, shifted by the offset and the page's margins, with each value rounded separately; OffsetX
// 20 plus LeftMargin 30 at scale 0.5 gives a left of 25.
QRect TkmPreviewModel::ObjectsRect(int index, double scale)
{
    const TkmPreparedPage& page = Pages().Pages(index);
    const km::PageMetrics& m = page.Metrics;
    if (page.UseMargins)
        return QRect(0, 0, km::roundToInt(m.PageWidth * scale), km::roundToInt(m.PageHeight * scale));
    return QRect(km::roundToInt((m.OffsetX + page.LeftMargin) * scale),
                 km::roundToInt((m.OffsetY + page.TopMargin) * scale),
                 km::roundToInt((m.PrintWidth - page.LeftMargin - page.RightMargin) * scale),
                 km::roundToInt((m.PrintHeight - page.TopMargin - page.BottomMargin) * scale));
}

QRect TkmPreviewModel::DrawRect(int index)
{
    const QRect rect = PageRect(index);
    if (Pages().Pages(index).UseMargins)
        return rect;
    return ObjectsRect(index, layout_.Scale).translated(rect.topLeft());
}

// The first page in order whose rectangle holds the point wins.
int TkmPreviewModel::PageAt(const QPoint& point)
{
    TkmEMFPages& pages = Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        if (PageRect(i).contains(point))
            return i;
    }
    return -1;
}

void TkmPreviewModel::PagesChanged()
{
    pictures_.Clear();
    found_.reset();
}

void TkmPreviewModel::Paint(QPainter& painter, const QRect& visible, const QColor& empty)
{
    if (!ready_)
        return;
    TkmEMFPages& pages = Pages();
    if (pages.Count() == 0) {
        painter.fillRect(visible, empty);
        return;
    }
    painter.fillRect(visible, Qt::gray);
    for (int i = 0; i < pages.Count(); ++i) {
        TkmPreparedPage& page = pages.Pages(i);
        const QRect rect = PageRect(i);
        // Grown by one pixel so that the shadow just past the right and bottom edges counts as in
        // view.
        page.InView = rect.adjusted(0, 0, 1, 1).intersects(visible);
        if (!page.InView) {
            // Out of view: the page is its stream again.
            page.Page.reset();
            continue;
        }
        // Relative to the page's top-left, since the picture is drawn there.
        const QRect objects = DrawRect(i).translated(-rect.topLeft());
        painter.drawImage(rect.topLeft(), pictures_.Picture(pages, i, rect.size(), objects));
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        // The shadow along the bottom and the right edge.
        painter.drawLine(rect.left() + 1, rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        painter.drawLine(rect.right() + 1, rect.top() + 1, rect.right() + 1, rect.bottom() + 1);
    }
    if (const std::optional<QRect> found = FoundRect()) {
        // Exclusive-or in white: the found text inverted.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(*found, Qt::white);
        // Restores the normal mode so that later drawing with this painter is not XORed.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

// Without case sensitivity the search text is upper-cased here and each record in FindNext, so
// both sides compare in one case. A search not from the first page resumes where it stopped when
// the current page is still the one searched. Otherwise it starts at the top of the current page.
void TkmPreviewModel::StartSearch(const QString& text, bool caseSensitive, bool fromFirstPage)
{
    SearchCaseSensitive = caseSensitive;
    SearchText = caseSensitive ? text : text.toUpper();
    if (fromFirstPage) {
        SearchPage = 0;
        SearchIndex = 0;
    } else if (currentPageNo_ != SearchPage + 1) {
        SearchPage = std::max(currentPageNo_ - 1, 0);
        SearchIndex = 0;
    }
}

// Each page is drawn at scale 1 onto a recorder that keeps text and its bounds, with InView forced
// true while drawing. A hit stores the index after the record, so the next call continues with the
// next one. After the last page SearchPage equals the count, so later calls return false until
// StartSearch resets it.
bool TkmPreviewModel::FindNext()
{
    if (SearchText.isEmpty())
        return false;
    TkmEMFPages& pages = Pages();
    for (int p = std::max(SearchPage, 0); p < pages.Count(); ++p) {
        TkmPreparedPage& page = pages.Pages(p);
        const km::PageMetrics& m = page.Metrics;
        TkmTextRecorder recorder(QSize(std::max(m.PageWidth, 1), std::max(m.PageHeight, 1)));
        {
            QPainter painter(&recorder);
            const bool inView = page.InView;
            page.InView = true;
            // Places the text as the preview places it at zoom 1, which FoundAt later scales by
            // the layout's scale.
            pages.Draw(p, painter, ObjectsRect(p, 1.0));
            page.InView = inView;
        }
        const std::vector<TkmTextRecord>& records = recorder.Records();
        for (int r = std::max(SearchIndex, 0); r < static_cast<int>(records.size()); ++r) {
            const QString text = SearchCaseSensitive ? records[r].Text : records[r].Text.toUpper();
            if (!text.contains(SearchText))
                continue;
            SearchPage = p;
            SearchIndex = r + 1;
            found_ = Found{p, records[r].Bounds};
            SetCurrentPageNo(p + 1);
            // page.Bounds is in layout coordinates, the same space ScrollIntoView compares with
            // the scroll positions.
            ScrollIntoView(FoundAt(page.Bounds.topLeft()));
            return true;
        }
        // Nothing more on this page: it gives its objects up again.
        if (!page.InView)
            page.Page.reset();
        SearchIndex = 0;
    }
    SearchPage = pages.Count();
    return false;
}

// An axis moves only when the rectangle plus kMargin lies outside the box. For a box 600 high at
// vpos 0, a rectangle from 700 to 720 gives v = 720 + 10 - 600 = 130. ScrollTo clamps the result.
void TkmPreviewModel::ScrollIntoView(const QRect& r)
{
    int h = hpos_;
    int v = vpos_;
    if (r.top() - kMargin < v)
        v = r.top() - kMargin;
    else if (r.bottom() + kMargin > v + box_.height())
        v = r.bottom() + kMargin - box_.height();
    if (r.left() - kMargin < h)
        h = r.left() - kMargin;
    else if (r.right() + kMargin > h + box_.width())
        h = r.right() + kMargin - box_.width();
    ScrollTo(h, v);
}

// There is no rectangle when nothing was found or the found page index is not below the page
// count.
std::optional<QRect> TkmPreviewModel::FoundRect()
{
    if (!found_ || found_->page >= PageCount())
        return std::nullopt;
    return FoundAt(PageRect(found_->page).topLeft());
}

// A rectangle at (100, 40) of size 50×12, at scale 2 on a page at (10, 10), gives (210, 90) with
// size 101×25.
QRect TkmPreviewModel::FoundAt(const QPoint& pageOrigin) const
{
    const QRectF& f = found_->rect;
    const double s = layout_.Scale;
    return QRect(pageOrigin.x() + km::roundToInt(f.left() * s), pageOrigin.y() + km::roundToInt(f.top() * s),
                 km::roundToInt(f.width() * s) + 1, km::roundToInt(f.height() * s) + 1);
}

// The point is divided by the scale to get page units, so a scale of 0 or less is refused; 300
// pixels into a page at scale 1.5 is 200 units. With no handler set for the event, the result is
// false even over an object.
bool TkmPreviewModel::OfferPoint(const QPoint& point, bool click, Qt::CursorShape& cursor)
{
    const int index = PageAt(point);
    if (index < 0 || layout_.Scale <= 0)
        return false;
    const QRect rect = PageRect(index);
    const QPoint onPage(km::roundToInt((point.x() - rect.left()) / layout_.Scale),
                        km::roundToInt((point.y() - rect.top()) / layout_.Scale));
    TkmView* view = nullptr;
    try {
        view = Pages().ObjectAt(index, onPage);
    } catch (const km::Error&) {
        // A damaged page has no objects to offer; it shows its error.
    }
    if (!view)
        return false;
    if (click) {
        if (!ObjectClick)
            return false;
        ObjectClick(view);
        return true;
    }
    if (!MouseOverObject)
        return false;
    MouseOverObject(view, cursor);
    return true;
}

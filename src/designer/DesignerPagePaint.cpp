// Drawing of the work surface: the page into its cached picture (objects
// top-down over a shrinking uncovered region, then background, grid,
// margins and column guides), and the overlays over it.

#include "designer/DesignerPage.h"

#include "designer/Icons.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Each handle is a 5 by 5 square centred on its point: a point (10,10) gives a square from 8 to 12
// on both axes.
constexpr int kHandleSize = 5;

QRect handleRect(QPoint at) { return QRect(at.x() - 2, at.y() - 2, kHandleSize, kHandleSize); }

// QRect from two corner points includes both of them, so the width is |Right-Left|+1.
QRect normalised(const TkmRect& r)
{
    return QRect(QPoint(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom)),
                 QPoint(std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)));
}

// A script made of blank lines counts as none, and no marker is drawn for it.
bool hasScript(const QStringList& script)
{
    for (const QString& line : script) {
        if (!line.trimmed().isEmpty())
            return true;
    }
    return false;
}

}  // namespace

void TkmDesignerPage::Redraw()
{
    // A full redraw rebuilds the cache at the widget's size.
    cache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    cache_.fill(Qt::white);
    renderCache(QRegion(rect()));
    update();
}

void TkmDesignerPage::Redraw(const QRegion& region)
{
    // After a resize the cache no longer fits, so a partial redraw becomes a full one; otherwise
    // the region is clipped to the widget.
    if (cache_.size() != size()) {
        Redraw();
        return;
    }
    const QRegion r = region & QRegion(rect());
    renderCache(r);
    update(r);
}

void TkmDesignerPage::renderCache(const QRegion& region)
{
    const TkmPage* page = state_.Page();
    if (!page || region.isEmpty() || cache_.isNull())
        return;
    // The page is painted in design run mode for as long as this scope lasts.
    const TkmRunModeScope design(rmDesign);
    QPainter p(&cache_);
    QRegion uncovered(rect());
    const auto& list = page->ObjectList();
    // Objects are walked from the end of the list to the start, each clipped to what later objects
    // have not already covered, so at an overlap the later object wins. Selected objects enter the
    // loop even outside the region, but the clip still limits them to it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TkmView* v = *it;
        const QRegion outline = v->ClipRegion(false);
        if (v->IsSelected || outline.intersects(region)) {
            p.save();
            p.setClipRegion(region & uncovered);
            v->Paint(p);
            if (hasScript(v->Script))
                p.drawPixmap(v->Left + 1, v->Top + 1, km::design::Picture(QStringLiteral("script-marker"), 8));
            if (const auto* memo = dynamic_cast<const TkmMemoView*>(v); memo && !memo->HighlightCondition.isEmpty())
                p.drawPixmap(v->Left + 1, v->Top + 10, km::design::Picture(QStringLiteral("highlight-marker"), 8));
            p.restore();
        }
        uncovered -= outline;
    }
    // The background fills only what no object outline covers.
    paintBackground(p, region & uncovered);
}

void TkmDesignerPage::paintBackground(QPainter& p, const QRegion& region) const
{
    TkmPage& page = *state_.Page();
    const bool report = page.PageType == ptReport;
    // Report pages are white; other pages use their own colour.
    const QColor background = report ? QColor(Qt::white) : km::toQColor(page.Color);
    p.save();
    p.setClipRegion(region);
    for (const QRect& r : region)
        p.fillRect(r, background);
    const TkmDesignerOptions& o = state_.Options;
    if (o.GridShow && o.GridSize > 0) {
        // A grid of 18 draws dots at multiples of 18 within the region. Any other size uses an 8
        // by 8 tile with a dot at its corner, giving 8-pixel spacing, and size 4 adds three dots
        // for 4-pixel spacing.
        if (o.GridSize == 18) {
            p.setPen(Qt::black);
            const QRect bounds = region.boundingRect();
            for (int y = bounds.top() - bounds.top() % 18; y <= bounds.bottom(); y += 18) {
                for (int x = bounds.left() - bounds.left() % 18; x <= bounds.right(); x += 18) {
                    if (region.contains(QPoint(x, y)))
                        p.drawPoint(x, y);
                }
            }
        } else {
            QImage tile(8, 8, QImage::Format_RGB32);
            tile.fill(background);
            tile.setPixel(0, 0, qRgb(0, 0, 0));
            if (o.GridSize == 4) {
                tile.setPixel(4, 0, qRgb(0, 0, 0));
                tile.setPixel(0, 4, qRgb(0, 0, 0));
                tile.setPixel(4, 4, qRgb(0, 0, 0));
            }
            const QBrush brush(tile);
            for (const QRect& r : region)
                p.fillRect(r, brush);
        }
    }
    if (report) {
        p.setBrush(Qt::NoBrush);
        if (page.UseMargins) {
            p.setPen(QPen(Qt::gray, 1));
            p.drawRect(QRect(QPoint(page.LeftMargin(), page.TopMargin()),
                             QPoint(page.RightLimit(), page.BottomLimit())));
        }
        if (page.Columns >= 2) {
            const int left = page.LeftMargin();
            // The column width is computed here and stored on the page: left margin 20, right
            // limit 580, two columns and gap 20 give (580-20-20)/2 = 270, with guides at x 20 and
            // 310.
            page.ColumnWidth =
                (page.RightLimit() - left - (page.Columns - 1) * page.ColumnGap) / page.Columns;
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            for (int c = 0; c < page.Columns; ++c) {
                const int x = left + c * (page.ColumnWidth + page.ColumnGap);
                p.drawRect(QRect(x, -1, page.ColumnWidth, page.Metrics.PageHeight + 2));
            }
        }
    }
    p.restore();
}

// Must cover every pixel paintOverlay draws, since UpdateOverlay repaints only this region and the
// previous one; the extra pixels allow for pen widths.
QRegion TkmDesignerPage::overlayRegion() const
{
    QRegion region;
    const TkmSelection& sel = state_.Selection;
    if (!pressed_) {
        for (const TkmView* v : sel.Selected()) {
            for (const auto& h : km::design::Handles(*v, sel.Count() == 1))
                region += handleRect(h.At);
        }
    }
    if (showOutlines_) {
        for (const TkmView* v : sel.Selected())
            region += QRect(v->Left - 1, v->Top - 1, v->Width + 3, v->Height + 3);
    }
    const TkmRect& f = sel.FrameRect;
    if (mode_ == Mode::RubberBand || mode_ == Mode::Inserting)
        region += normalised(f).adjusted(-1, -1, 2, 2);
    if (mode_ == Mode::DrawingLine) {
        const int w = static_cast<int>(state_.Defaults.LineWidth) + 2;
        region += normalised(f).adjusted(-w, -w, w + 1, w + 1);
    }
    if (previewVisible_ && !pressed_)
        region += normalised(preview_).adjusted(-1, -1, 2, 2);
    if (mode_ == Mode::BoundaryDrag && boundary_)
        region += QRect(boundary_->X - 1, boundary_->Top, 3, boundary_->Bottom - boundary_->Top + 1);
    return region;
}

void TkmDesignerPage::UpdateOverlay()
{
    const QRegion now = overlayRegion();
    // The union also repaints where overlays were before, so removed handles and frames vanish:
    // paintEvent copies the cache there and draws the current overlay.
    update(now + lastOverlay_);
    lastOverlay_ = now;
}

void TkmDesignerPage::paintOverlay(QPainter& p) const
{
    const TkmSelection& sel = state_.Selection;
    const bool report = state_.IsReportPage();
    // Handles and frames are drawn with XOR so they show on any background.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (!pressed_) {
        const auto& list = state_.Page()->ObjectList();
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            const TkmView* v = list[static_cast<size_t>(i)];
            if (!v->IsSelected)
                continue;
            for (const auto& h : km::design::Handles(*v, sel.Count() == 1)) {
                // The bottom-right handle of the object at CornerObject gets its own colour: that
                // handle starts a group resize.
                const bool corner = h.Which == km::design::Handle::BottomRight && i == sel.CornerObject;
                p.fillRect(handleRect(h.At), corner ? QColor(0, 128, 128) : QColor(Qt::white));
            }
        }
    }
    p.setBrush(Qt::NoBrush);
    if (showOutlines_) {
        p.setPen(QPen(Qt::white, 1));
        for (const TkmView* v : sel.Selected())
            p.drawRect(QRect(v->Left, v->Top, v->Width, v->Height));
    }
    const QRect frame = normalised(sel.FrameRect);
    if ((mode_ == Mode::RubberBand && report) || (mode_ == Mode::Inserting && report)) {
        p.setPen(QPen(QColor(Qt::lightGray), 1));
        if (frame.width() == 0 || frame.height() == 0)
            p.drawLine(frame.topLeft(), frame.bottomRight());
        else
            p.drawRect(frame);
    }
    if (previewVisible_ && !pressed_ && report) {
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(normalised(preview_));
    }
    if (mode_ == Mode::DrawingLine) {
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setPen(QPen(Qt::black, std::max(1, static_cast<int>(state_.Defaults.LineWidth))));
        const TkmRect& f = sel.FrameRect;
        // The preview line runs along the longer axis: dx 30 and dy 10 give a horizontal line at
        // the start's Y.
        if (std::abs(f.Bottom - f.Top) >= std::abs(f.Right - f.Left))
            p.drawLine(f.Left, f.Top, f.Left, f.Bottom);
        else
            p.drawLine(f.Left, f.Top, f.Right, f.Top);
    }
    if (mode_ == Mode::BoundaryDrag && boundary_) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(QColor(Qt::lightGray), 1));
        p.drawLine(boundary_->X, boundary_->Top, boundary_->X, boundary_->Bottom);
    }
}

void TkmDesignerPage::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (cache_.isNull() || !state_.Page()) {
        p.fillRect(event->rect(), Qt::white);
        return;
    }
    // Only the damaged rectangles are copied from the cache, and no overlay is drawn while
    // painting is suspended.
    for (const QRect& r : event->region())
        p.drawImage(r, cache_, r);
    if (!paintingSuspended_)
        paintOverlay(p);
}

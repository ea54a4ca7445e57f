/*
 * Holds the drawing surface of the current page and its interaction state over the shared designer
 * state. Its size comes from the current page, and a page switch, a resize or the end of a
 * painting pause each trigger a repaint.
 */
#include "designer/DesignerPage.h"

#include "designer/BandOrder.h"
#include "model/Page.h"

#include <QResizeEvent>

TkmDesignerPage::TkmDesignerPage(TkmDesignerState& state, TkmSurfaceHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host)
{
    setObjectName(QStringLiteral("TkmDesignerPage"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TkmDesignerPage::PageSize() const
{
    const TkmPage* page = state_.Page();
    if (!page)
        return QSize();
    if (page->PageType == ptDialog)
        return QSize(page->Width, page->Height);
    const int height = page->Metrics.PageHeight;
    // With unlimited height a report page is shown three times as tall as its paper.
    return QSize(page->Metrics.PageWidth, state_.Options.UnlimitedHeight ? 3 * height : height);
}

void TkmDesignerPage::PageChanged()
{
    // A page switch drops any drag or resize under way, the insertion preview and the last overlay
    // region.
    Reset();
    previewVisible_ = false;
    lastOverlay_ = QRegion();
    // Bands are put ahead of the other objects before the first repaint of the page.
    if (TkmPage* page = state_.Page())
        km::design::SortBandsToFront(*page);
    Redraw();
}

void TkmDesignerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Repaints only when the size no longer matches the cached image.
    if (cache_.size() != size())
        Redraw();
}

void TkmDesignerPage::SetPaintingSuspended(bool suspended)
{
    paintingSuspended_ = suspended;
    // Resuming painting repaints at once, catching up on anything changed during the pause.
    if (!suspended)
        Redraw();
}

void TkmDesignerPage::Reset()
{
    pressed_ = false;
    moved_ = false;
    mode_ = Mode::Idle;
    resizeEdge_ = 0;
    showOutlines_ = false;
    boundary_.reset();
    setSurfaceCursor(km::design::SizeCursor::Arrow);
}

void TkmDesignerPage::SetTool(int tool, bool sticky)
{
    state_.Tool = tool;
    state_.ToolSticky = sticky;
    // Choosing a tool that does not insert objects removes any insertion preview still shown.
    if (!insertionTool())
        hidePreview();
    setSurfaceCursor(km::design::SizeCursor::Arrow);
}

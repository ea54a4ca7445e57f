/*
 * Hosts a dialog page's design surface in a floating tool window whose position and size mirror
 * the page's Left, Top, Width and Height. Moves and resizes write back into the page and call the
 * changed callback, but only after construction ends and while the window is visible.
 */
#include "designer/DialogPageWindow.h"

#include "model/Page.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TkmDialogPageWindow::TkmDialogPageWindow(TkmPage& page, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), page_(page)
{
    setObjectName(QStringLiteral("TkmDialogForm"));
    setWindowTitle(page.Caption);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, km::toQColor(page.Color));
    setPalette(colours);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    move(page.Left, page.Top);
    // A page of 0 by 0 opens as 50 by 30, while the page itself keeps 0 until the window is moved
    // or resized while visible.
    resize(std::max(page.Width, 50), std::max(page.Height, 30));
    // Cleared only here, so the move and resize above do not write back into the page.
    placing_ = false;
}

void TkmDialogPageWindow::TakeSurface(QWidget* surface)
{
    surface->setParent(this);
    layout()->addWidget(surface);
    surface->show();
}

// Close requests are always refused, so the window stays open.
void TkmDialogPageWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void TkmDialogPageWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    storeBounds();
}

void TkmDialogPageWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    storeBounds();
}

void TkmDialogPageWindow::storeBounds()
{
    if (placing_ || !isVisible())
        return;
    const QRect bounds(pos(), size());
    // Equal bounds return early, so the callback fires only on a real change.
    if (bounds == QRect(page_.Left, page_.Top, page_.Width, page_.Height))
        return;
    page_.Left = bounds.x();
    page_.Top = bounds.y();
    page_.Width = bounds.width();
    page_.Height = bounds.height();
    if (changed_)
        changed_();
}

/*
 * A tab bar whose tab moves are reported as page moves. tabMoved becomes pageMoved unless
 * SetCaptions is rebuilding the tabs. The press and release handlers bracket a left-button drag,
 * so dragFinished fires once on release, and only if some tab moved during that drag.
 */
#include "designer/PageTabs.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

TkmPageTabs::TkmPageTabs(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PageTabs"));
    setMovable(true);
    setExpanding(false);
    setDrawBase(true);
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (rebuilding_)
            return;
        moved_ = true;
        emit pageMoved(from, to);
    });
}

void TkmPageTabs::SetCaptions(const QStringList& captions, int current)
{
    // The blocker silences the bar's own signals while tabs are removed, added and renamed, and
    // rebuilding_ also makes the tabMoved handler ignore anything that slips through.
    const QSignalBlocker blocker(this);
    rebuilding_ = true;
    if (count() != captions.size()) {
        while (count() > 0)
            removeTab(count() - 1);
        for (const QString& caption : captions)
            addTab(caption);
    } else {
        for (int i = 0; i < captions.size(); ++i) {
            if (tabText(i) != captions.at(i))
                setTabText(i, captions.at(i));
        }
    }
    setCurrentIndex(current);
    rebuilding_ = false;
}

void TkmPageTabs::contextMenuEvent(QContextMenuEvent* event)
{
    if (menu_)
        menu_->popup(event->globalPos());
}

void TkmPageTabs::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        moved_ = false;
    }
    QTabBar::mousePressEvent(event);
}

void TkmPageTabs::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first. Only a left-button release after a left press seen
    // here can end a drag, and moved_ is reset so the next drag starts clean.
    QTabBar::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    if (moved_) {
        moved_ = false;
        emit dragFinished();
    }
}

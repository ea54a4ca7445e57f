#include "designer/PageTabs.h"

#include <QContextMenuEvent>
#include <QMenu>

TkmPageTabs::TkmPageTabs(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PageTabs"));
    setMovable(true);
    setExpanding(false);
    setDrawBase(true);
    connect(this, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (!rebuilding_)
            emit pageMoved(from, to);
    });
}

void TkmPageTabs::SetCaptions(const QStringList& captions, int current)
{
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

#pragma once

#include <QTabBar>

class QMenu;

// The page tabs: one per page, dragged to reorder the pages, with the page
// menu on a right click.
class TkmPageTabs : public QTabBar {
    Q_OBJECT
public:
    explicit TkmPageTabs(QWidget* parent = nullptr);

    // Takes the captions; tabs are added or removed only when the count
    // differs, otherwise only changed captions are replaced.
    void SetCaptions(const QStringList& captions, int current);
    void SetMenu(QMenu* menu) { menu_ = menu; }

signals:
    // A tab was dragged from one place to another.
    void pageMoved(int from, int to);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* menu_ = nullptr;
    bool rebuilding_ = false;
};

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

    // A tab is being dragged: the bar's own tabs are in motion and must not
    // be rebuilt until dragFinished.
    bool Dragging() const { return dragging_; }

signals:
    // A tab moved from one place to another while it was dragged.
    void pageMoved(int from, int to);
    // The button came up after a drag that moved tabs.
    void dragFinished();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* menu_ = nullptr;
    bool rebuilding_ = false;
    bool dragging_ = false;
    bool moved_ = false;
};

#pragma once

#include <QFrame>

class QListWidget;

// A borderless popup with one flat list of items 11 pixels high and whole
// items only; its owner fills and places it. Choosing an item (click or
// Enter) hides it and reports the item.
class TkmPopupListBox : public QFrame {
    Q_OBJECT
public:
    explicit TkmPopupListBox(QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    // Fills the list with the items, the current one selected, and places
    // the popup below `anchor` (global): as wide as the widest item + 8
    // (+ 24 with 9 or more items, for the scroll bar), at most 8 rows
    // high, right-aligned to `rightEdge` when wider than `width`, never
    // left of the screen.
    void Popup(const QStringList& items, const QString& current, QPoint anchor, int width, int rightEdge);

signals:
    void chosen(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_;
};

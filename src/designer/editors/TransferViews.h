#pragma once

#include <QDropEvent>
#include <QListWidget>
#include <QTreeWidget>

#include <functional>
#include <utility>

class QMimeData;

// The two sides of a transfer tab of the dictionary editor. An entry dragged
// from one side and dropped on the other moves across as the ">" and "<"
// buttons move it; each side takes drops only from its partner, so that
// dragging inside one side changes nothing.
namespace km::design {

// Whether a drag carries entries of the side `from`.
bool DragComesFrom(const QMimeData* data, const QWidget* from);
// Marks what a drag from `side` carries.
QMimeData* TagAsDraggedFrom(QMimeData* data, const QWidget* side);
// Takes the drag when it comes from `partner`, refuses it otherwise.
bool TakeDragFrom(QDropEvent* event, const QWidget* partner);

// A list or tree (View) whose entries (Item) move to and from its partner.
template <typename View, typename Item>
class TkmTransferSide : public View {
public:
    using View::View;
    // The side whose entries this one takes, and what a drop of them does.
    void SetPartner(const QWidget* partner, std::function<void()> dropped)
    {
        partner_ = partner;
        dropped_ = std::move(dropped);
    }

protected:
    QMimeData* mimeData(const QList<Item*>& items) const override
    {
        return TagAsDraggedFrom(View::mimeData(items), this);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { TakeDragFrom(event, partner_); }
    void dragMoveEvent(QDragMoveEvent* event) override { TakeDragFrom(event, partner_); }
    void dropEvent(QDropEvent* event) override
    {
        if (TakeDragFrom(event, partner_) && dropped_)
            dropped_();
    }

private:
    const QWidget* partner_ = nullptr;
    std::function<void()> dropped_;
};

using TkmTransferList = TkmTransferSide<QListWidget, QListWidgetItem>;
using TkmTransferTree = TkmTransferSide<QTreeWidget, QTreeWidgetItem>;

}  // namespace km::design

#include "designer/editors/TransferViews.h"

#include <QDropEvent>
#include <QMimeData>

namespace km::design {

namespace {

// A side is named by its address: drags between the windows of other
// programs never carry this type.
QByteArray SideName(const QWidget* side) { return QByteArray::number(reinterpret_cast<quintptr>(side)); }

QMimeData* Tagged(QMimeData* data, const QWidget* side)
{
    if (!data)
        data = new QMimeData;
    data->setData(QString::fromLatin1(kTransferMime), SideName(side));
    return data;
}

// Takes the drag when it comes from `partner`, refuses it otherwise. The
// drop copies: the two sides are rebuilt from the dictionary afterwards, so
// the view the drag started on must not remove the entries itself.
bool Take(QDropEvent* event, const QWidget* partner)
{
    const bool ours = DragComesFrom(event->mimeData(), partner);
    if (ours) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    return ours;
}

}  // namespace

bool DragComesFrom(const QMimeData* data, const QWidget* from)
{
    return data && from && data->data(QString::fromLatin1(kTransferMime)) == SideName(from);
}

QMimeData* TkmTransferList::mimeData(const QList<QListWidgetItem*>& items) const
{
    return Tagged(QListWidget::mimeData(items), this);
}

void TkmTransferList::dragEnterEvent(QDragEnterEvent* event) { Take(event, partner_); }
void TkmTransferList::dragMoveEvent(QDragMoveEvent* event) { Take(event, partner_); }
void TkmTransferList::dropEvent(QDropEvent* event)
{
    if (Take(event, partner_))
        emit Dropped();
}

QMimeData* TkmTransferTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    return Tagged(QTreeWidget::mimeData(items), this);
}

void TkmTransferTree::dragEnterEvent(QDragEnterEvent* event) { Take(event, partner_); }
void TkmTransferTree::dragMoveEvent(QDragMoveEvent* event) { Take(event, partner_); }
void TkmTransferTree::dropEvent(QDropEvent* event)
{
    if (Take(event, partner_))
        emit Dropped();
}

}  // namespace km::design

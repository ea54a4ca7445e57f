#include "designer/editors/TransferViews.h"

#include <QDropEvent>
#include <QMimeData>

namespace km::design {

namespace {

constexpr char kTransferMime[] = "application/x-kmdesigner-transfer";

// A side is named by its address: drags from other programs never carry
// this type.
QByteArray SideName(const QWidget* side) { return QByteArray::number(reinterpret_cast<quintptr>(side)); }

}  // namespace

bool DragComesFrom(const QMimeData* data, const QWidget* from)
{
    return data && from && data->data(QString::fromLatin1(kTransferMime)) == SideName(from);
}

QMimeData* TagAsDraggedFrom(QMimeData* data, const QWidget* side)
{
    if (!data)
        data = new QMimeData;
    data->setData(QString::fromLatin1(kTransferMime), SideName(side));
    return data;
}

// The drop copies: both sides are rebuilt from the dictionary afterwards, so
// the view the drag started on must not remove the entries itself.
bool TakeDragFrom(QDropEvent* event, const QWidget* partner)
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

}  // namespace km::design

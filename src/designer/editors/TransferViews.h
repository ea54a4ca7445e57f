#pragma once

#include <QListWidget>
#include <QTreeWidget>

class QDropEvent;
class QMimeData;

// The two sides of a transfer tab of the dictionary editor. An entry dragged
// from one side and dropped on the other moves across as the ">" and "<"
// buttons move it; each side takes drops only from its partner, so that
// dragging inside one side changes nothing.
namespace km::design {

// The mime type that names the side a drag started on.
inline constexpr char kTransferMime[] = "application/x-kmdesigner-transfer";

// Whether a drag carries entries of the side `from`.
bool DragComesFrom(const QMimeData* data, const QWidget* from);

class TkmTransferList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    // The side whose entries this one takes.
    void SetPartner(const QWidget* partner) { partner_ = partner; }

signals:
    // Entries of the partner were dropped here.
    void Dropped();

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const QWidget* partner_ = nullptr;
};

class TkmTransferTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    void SetPartner(const QWidget* partner) { partner_ = partner; }

signals:
    void Dropped();

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const QWidget* partner_ = nullptr;
};

}  // namespace km::design

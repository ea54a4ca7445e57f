/*
 * A frame with the Qt::Popup flag around a list widget. Popup refills it, sizes it and shows it
 * each time. A click or Enter in the list hides the popup and emits chosen, while Escape only
 * hides it.
 */
#include "designer/controls/PopupListBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TkmPopupListBox::TkmPopupListBox(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("PopupListBox"));
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    // The filter sees key presses before the list does, so Enter and Escape are handled here and
    // not by the list's own key bindings.
    list_->installEventFilter(this);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        hide();
        emit chosen(item->text());
    });
}

bool TkmPopupListBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentItem()) {
            hide();
            emit chosen(list_->currentItem()->text());
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TkmPopupListBox::Popup(const QStringList& items, const QString& current, QPoint anchor, int width, int rightEdge)
{
    list_->clear();
    list_->addItems(items);
    const QFontMetrics metrics(list_->font());
    // Rows are at least 11 pixels high even with a smaller font. If several items equal current,
    // the last one becomes the current row.
    const int itemHeight = std::max(11, metrics.height());
    int widest = 0;
    for (int i = 0; i < list_->count(); ++i) {
        list_->item(i)->setSizeHint(QSize(0, itemHeight));
        widest = std::max(widest, metrics.horizontalAdvance(items.at(i)));
        if (items.at(i) == current)
            list_->setCurrentRow(i);
    }
    // The widest item + 8, plus the list's own item padding and frame.
    int w = widest + 8 + 12 + (items.size() >= 9 ? 24 : 0);
    // The row count is clamped to 1..8, plus 2 for the layout's 1-pixel margins. 12 items of
    // height 13 give 8 × 13 + 2 = 106, and an empty list still gets one row.
    const int h = itemHeight * static_cast<int>(std::min<qsizetype>(8, std::max<qsizetype>(1, items.size()))) + 2;
    int x = anchor.x();
    // When the popup is wider than `width`, its right edge is aligned to rightEdge instead.
    if (w > width)
        x = rightEdge - w;
    if (const QScreen* screen = QGuiApplication::screenAt(anchor))
        x = std::max(x, screen->geometry().left());
    setGeometry(x, anchor.y(), w, h);
    show();
    list_->setFocus();
    if (list_->currentItem())
        list_->scrollToItem(list_->currentItem());
}

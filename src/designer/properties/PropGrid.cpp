/*
 * Paints the property grid and handles its input. Row name and value texts are painted directly,
 * and one line edit and one tool button are moved over the value cell of the selected row. Edits
 * leave only through callbacks: change() records the text in shownText_ and calls OnChange with
 * the row index, editor rows call OnEditor, and colour rows ask OnChooseColor. shownText_ is the
 * last text known to be applied, so ApplyModified reports only a real difference and Escape can
 * restore it. Row i spans i*rowHeight_ to (i+1)*rowHeight_, and split_ is the x of the divider
 * between names and values.
 */
#include "designer/properties/PropGrid.h"

#include "designer/controls/PopupListBox.h"
#include "designer/properties/PropertyText.h"
#include "model/KmObject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 14;

}  // namespace

TkmPropGrid::TkmPropGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropGrid"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The row height is the height of "Wg" in the grid font (reaching both above and below the
    // line) plus 3.
    rowHeight_ = QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height() + 3;
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("PropEdit"));
    edit_->setFrame(false);
    // The filter routes the edit's keys, focus loss and double clicks to eventFilter.
    edit_->installEventFilter(this);
    edit_->hide();
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("PropButton"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->hide();
    popup_ = new TkmPopupListBox(this);
    // For an editor row the button opens the editor through doubleClick; for any other row it
    // opens the drop-down list.
    connect(button_, &QToolButton::clicked, this, [this] {
        const TkmPropItem* item = current();
        if (item && (item->Kind & pdEditor))
            doubleClick();
        else
            dropDown();
    });
    // A choice from the list is put in the edit and applied at once, then focus returns to the
    // edit.
    connect(popup_, &TkmPopupListBox::chosen, this, [this](const QString& text) {
        edit_->setText(text);
        change(text);
        edit_->setFocus();
    });
}

const TkmPropItem* TkmPropGrid::current() const
{
    // Null when selected_ is -1 or past the end, so every caller checks it.
    return selected_ >= 0 && selected_ < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(selected_)] : nullptr;
}

QString TkmPropGrid::SelectedName() const
{
    const TkmPropItem* item = current();
    return item ? item->Name : QString();
}

void TkmPropGrid::SetRows(const std::vector<TkmPropItem>& rows, const QString& selectName)
{
    rows_ = rows;
    // The minimum height fits every row plus one line, e.g. 10 rows of 16 give 161, which lets the
    // scroll area scroll.
    setMinimumHeight(static_cast<int>(rows_.size()) * rowHeight_ + 1);
    int row = 0;
    // The last case-insensitive match wins. With no match row 0 is used; with no rows, -1.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rows_[static_cast<size_t>(i)].Name.compare(selectName, Qt::CaseInsensitive) == 0)
            row = i;
    }
    // With selected_ at -1, the ApplyModified call inside SelectRow finds no current row, so text
    // typed for the old rows is never applied to the new ones.
    selected_ = -1;
    SelectRow(rows_.empty() ? -1 : row);
    update();
}

void TkmPropGrid::SetSplitPos(int pos)
{
    // The divider never moves below 20 pixels.
    split_ = std::max(20, pos);
    placeEditor();
    update();
}

void TkmPropGrid::SetDisabled(bool disabled)
{
    disabled_ = disabled;
    placeEditor();
    update();
}

bool TkmPropGrid::hasDropDown(const TkmPropItem& item) const
{
    // A drop-down is offered for boolean, colour or enum rows without an editor. An enum with no
    // names gets none.
    return !(item.Kind & pdEditor) && (item.Kind & (pdBoolean | pdColor | pdEnum)) &&
           !(item.Kind & pdEnum && item.EnumNames.isEmpty());
}

QStringList TkmPropGrid::dropDownItems(const TkmPropItem& item) const
{
    // Booleans list False then True; colours list ColorVocabulary's names in its order.
    if (item.Kind & pdBoolean)
        return {QStringLiteral("False"), QStringLiteral("True")};
    if (item.Kind & pdColor) {
        QStringList names;
        for (const auto& entry : km::design::ColorVocabulary())
            names << entry.first;
        return names;
    }
    return item.EnumNames;
}

void TkmPropGrid::SelectRow(int row)
{
    // Pending text is applied to the old row before selected_ moves, because ApplyModified works
    // on the current row. A row past the end is clamped to the last one; -1 stays and clears the
    // selection.
    if (row != selected_)
        ApplyModified();
    if (row >= static_cast<int>(rows_.size()))
        row = static_cast<int>(rows_.size()) - 1;
    selected_ = row;
    if (const TkmPropItem* item = current()) {
        shownText_ = item->Text;
        edit_->setText(item->Text);
        // Editor rows are read-only unless they are also strings, so their text changes only
        // through OnEditor.
        edit_->setReadOnly((item->Kind & pdEditor) && !(item->Kind & pdString));
    }
    placeEditor();
    update();
}

void TkmPropGrid::placeEditor()
{
    const TkmPropItem* item = current();
    if (!item || disabled_) {
        edit_->hide();
        button_->hide();
        return;
    }
    // The edit starts 2 pixels right of the divider and leaves 14 pixels for a button, with a
    // width of at least 10. For example, width 200 and split 75 with a button give right 186 and
    // an edit width of 108.
    const int top = selected_ * rowHeight_;
    const bool withButton = (item->Kind & pdEditor) || hasDropDown(*item);
    const int right = width() - (withButton ? kButtonWidth : 0);
    edit_->setGeometry(split_ + 2, top + 1, std::max(10, right - split_ - 3), rowHeight_ - 1);
    edit_->show();
    if (withButton) {
        // Editor rows get a "…" button; drop-down rows get an arrow.
        button_->setText((item->Kind & pdEditor) ? QStringLiteral("…") : QString());
        button_->setArrowType((item->Kind & pdEditor) ? Qt::NoArrow : Qt::DownArrow);
        button_->setGeometry(right, top, kButtonWidth, rowHeight_);
        button_->show();
    } else {
        button_->hide();
    }
}

void TkmPropGrid::ApplyModified()
{
    const TkmPropItem* item = current();
    // Nothing is reported with no row, with a read-only edit, or when the text still equals
    // shownText_.
    if (!item || edit_->isReadOnly() || edit_->text() == shownText_)
        return;
    change(edit_->text());
}

void TkmPropGrid::change(const QString& text)
{
    // shownText_ is set before the callback, so later ApplyModified calls treat this text as
    // already applied.
    shownText_ = text;
    if (OnChange)
        OnChange(selected_, text);
}

void TkmPropGrid::doubleClick()
{
    const TkmPropItem* item = current();
    if (!item)
        return;
    if (item->Kind & pdEditor) {
        if (OnEditor)
            OnEditor(selected_);
        return;
    }
    QString next;
    // The colour row's current text is read as a number for the dialog. A km::Error leaves it at
    // 0, and a cancelled dialog changes nothing.
    if (item->Kind & pdColor) {
        if (!OnChooseColor)
            return;
        std::uint32_t now = 0;
        try {
            now = static_cast<std::uint32_t>(km::design::TypedValue(item->Kind, item->Text, {}, {}).toInt());
        } catch (const km::Error&) {
        }
        const std::optional<std::uint32_t> chosen = OnChooseColor(now);
        if (!chosen)
            return;
        next = km::design::DisplayText(pdColor, QString::number(static_cast<int>(*chosen)), {}, {});
    } else if (item->Kind & pdBoolean) {
        // Any text other than "True" becomes "True".
        next = item->Text == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True");
    } else if ((item->Kind & pdEnum) && !item->EnumNames.isEmpty()) {
        // Enum values cycle: names A, B, C with text C (index 2) give A. An unknown text gives
        // index -1, so (−1+1) % 3 selects the first name.
        const qsizetype at = item->EnumNames.indexOf(item->Text);
        next = item->EnumNames.at((at + 1) % item->EnumNames.size());
    } else {
        return;
    }
    edit_->setText(next);
    change(next);
}

void TkmPropGrid::dropDown()
{
    const TkmPropItem* item = current();
    if (!item)
        return;
    // The list opens just below the selected row's value cell. It is given the value column's
    // width and the grid's right edge in screen x.
    const QPoint anchor = mapToGlobal(QPoint(split_ + 2, (selected_ + 1) * rowHeight_));
    popup_->Popup(dropDownItems(*item), item->Text, anchor, width() - split_, mapToGlobal(QPoint(width(), 0)).x());
}

void TkmPropGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A disabled grid paints only its background.
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (disabled_)
        return;
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const TkmPropItem& item = rows_[static_cast<size_t>(i)];
        const int top = i * rowHeight_;
        const QRect nameRect(5, top, split_ - 6, rowHeight_);
        // The selected row gets a dark top line and a light bottom line.
        if (i == selected_) {
            p.setPen(shadow);
            p.drawLine(0, top, width(), top);
            p.setPen(light);
            p.drawLine(0, top + rowHeight_ - 1, width(), top + rowHeight_ - 1);
        }
        p.setPen(Qt::black);
        // A localized name is shown when one is set for the property; otherwise its own name.
        const QString shown = displayNames_.value(item.Name, item.Name);
        p.save();
        // Clipping keeps long names from crossing the divider.
        p.setClipRect(nameRect);
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
        p.restore();
        p.setPen(QColor(0, 0, 0x80));
        p.drawText(QRect(split_ + 2, top, width() - split_ - 2, rowHeight_), Qt::AlignVCenter | Qt::AlignLeft,
                   item.Text);
        p.setPen(shadow);
        p.drawLine(0, top + rowHeight_ - 1, width(), top + rowHeight_ - 1);
    }
    p.setPen(shadow);
    // The divider is drawn as a dark and a light line, down to the last row only.
    p.drawLine(split_ - 1, 0, split_ - 1, static_cast<int>(rows_.size()) * rowHeight_);
    p.setPen(light);
    p.drawLine(split_, 0, split_, static_cast<int>(rows_.size()) * rowHeight_);
}

void TkmPropGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A press within 2 pixels of the divider starts a divider drag instead of selecting a row.
    if (std::abs(pos.x() - split_) <= 2) {
        draggingSplit_ = true;
        return;
    }
    // For example, y 40 with a row height of 16 is row 2. Presses below the last row do nothing.
    const int row = pos.y() / rowHeight_;
    if (row >= 0 && row < static_cast<int>(rows_.size())) {
        SelectRow(row);
        edit_->setFocus();
    }
}

void TkmPropGrid::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (draggingSplit_) {
        // Positions of 5 or less are ignored; SetSplitPos still clamps at 20.
        if (x > 5)
            SetSplitPos(x);
        return;
    }
    setCursor(std::abs(x - split_) <= 2 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TkmPropGrid::mouseReleaseEvent(QMouseEvent*) { draggingSplit_ = false; }

void TkmPropGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = event->position().toPoint().y() / rowHeight_;
    // Only a double click on the selected row acts; its first press has already selected that row.
    if (row == selected_)
        doubleClick();
}

void TkmPropGrid::resizeEvent(QResizeEvent*) { placeEditor(); }

bool TkmPropGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        doubleClick();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving the window applies a typed plain value.
        const TkmPropItem* item = current();
        // This is skipped while the list is open, since the list takes the focus. Boolean, colour,
        // enum and editor rows change only through their own choices.
        if (item && !popup_->isVisible() && !(item->Kind & (pdBoolean | pdColor | pdEnum | pdEditor)))
            ApplyModified();
    }
    // Returning false lets the edit still get every event not consumed here, including focus loss.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // Escape restores the last applied text without reporting anything.
    case Qt::Key_Escape: edit_->setText(shownText_); return true;
    case Qt::Key_Up:
        // Up and Down are consumed even at the first or last row. SelectRow applies pending text
        // before moving.
        if (selected_ > 0)
            SelectRow(selected_ - 1);
        return true;
    case Qt::Key_Down:
        if (selected_ + 1 < static_cast<int>(rows_.size()))
            SelectRow(selected_ + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const TkmPropItem* item = current();
        // Enter opens the editor of an editor row instead of applying text; selecting all
        // afterwards makes retyping easy.
        if (item && (item->Kind & pdEditor) && OnEditor)
            OnEditor(selected_);
        else
            ApplyModified();
        edit_->selectAll();
        return true;
    }
    default: return false;
    }
}

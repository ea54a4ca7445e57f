/*
 * Builds the floating property window: an object box above a scroll area holding the property
 * grid, plus the logic that collapses the window to its caption. The box keeps the shown object's
 * name and class and paints them itself, while its item list is refilled through OnFill only when
 * the drop-down opens; a choice reaches the form's OnObjectChosen. ShowRows hands rows to the grid
 * and remembers the selected property name, so the same property is selected again after the rows
 * are rebuilt. OnSizeChanged fires after every collapse or expand.
 */
#include "designer/properties/InspForm.h"

#include "designer/properties/PropGrid.h"
#include "platform/KmLocale.h"

#include <QEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStylePainter>
#include <QVBoxLayout>

TkmObjectCombo::TkmObjectCombo(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ObjectBox"));
    // activated is emitted only for a user's choice. The form is found through window(), so a
    // choice goes nowhere unless the box sits inside a TkmInspForm that has OnObjectChosen set.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString name = itemText(index);
        if (auto* form = qobject_cast<TkmInspForm*>(window()); form && form->OnObjectChosen)
            form->OnObjectChosen(name);
    });
}

void TkmObjectCombo::SetShownObject(const QString& name, const QString& className)
{
    name_ = name;
    className_ = className;
    // A repaint is enough because paintEvent draws the stored name and class, not the combo's
    // current item.
    update();
}

void TkmObjectCombo::showPopup()
{
    QStringList names;
    if (OnFill)
        OnFill(names);
    // Signals are blocked while the list is cleared and refilled. If the shown name is not in the
    // list, indexOf gives -1 and no entry is marked.
    blockSignals(true);
    clear();
    addItems(names);
    setCurrentIndex(static_cast<int>(names.indexOf(name_)));
    blockSignals(false);
    QComboBox::showPopup();
}

void TkmObjectCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The closed box shows "name: class", e.g. name Memo1 and class TkmMemoView give "Memo1:
    // TkmMemoView". An empty name shows nothing, and the icon is dropped.
    option.currentText = name_.isEmpty() ? QString() : name_ + QStringLiteral(": ") + className_;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

TkmInspForm::TkmInspForm(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("TkmInspForm"));
    setWindowTitle(LoadText(53059));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    objects_ = new TkmObjectCombo(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The grid is created without a parent; setWidget makes the scroll area its owner.
    grid_ = new TkmPropGrid;
    scroll_->setWidget(grid_);
    layout->addWidget(objects_);
    layout->addWidget(scroll_, 1);
    resize(220, 400);
}

void TkmInspForm::ShowRows(const std::vector<TkmPropItem>& rows, const QString& shownName, const QString& className)
{
    // When no row is selected (for example after empty rows), the name remembered earlier is kept,
    // so that property is found again once rows come back.
    if (!grid_->SelectedName().isEmpty())
        lastProperty_ = grid_->SelectedName();
    grid_->SetRows(rows, lastProperty_);
    objects_->SetShownObject(shownName, className);
}

void TkmInspForm::Toggle()
{
    show();
    raise();
    // The window is always shown and raised; only a collapsed window is also expanded.
    if (collapsed_)
        ToggleCollapsed();
}

void TkmInspForm::ToggleCollapsed()
{
    if (!collapsed_) {
        // The height is saved before collapsing. setFixedHeight(0) pins both limits, so only the
        // caption remains.
        expandedHeight_ = height();
        collapsed_ = true;
        objects_->hide();
        scroll_->hide();
        setFixedHeight(0);
    } else {
        collapsed_ = false;
        // Both limits must be reset before resize, or the fixed height of 0 would still hold. A
        // saved height of 20 or less falls back to 400.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        objects_->show();
        scroll_->show();
        resize(width(), expandedHeight_ > 20 ? expandedHeight_ : 400);
    }
    if (OnSizeChanged)
        OnSizeChanged();
}

void TkmInspForm::SetDisabled(bool disabled)
{
    grid_->SetDisabled(disabled);
    if (disabled)
        objects_->SetShownObject(QString(), QString());
}

void TkmInspForm::UseLocalizedNames(bool on)
{
    QHash<QString, QString> names;
    if (on) {
        // "Name=localized name" texts from 58001 up to the first missing one.
        for (int id = 58001; id < 59000; ++id) {
            const QString text = LoadText(id);
            if (text.isEmpty())
                break;
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq > 0 && eq + 1 < text.size())
                names.insert(text.left(eq), text.mid(eq + 1));
        }
    }
    grid_->SetDisplayNames(names);
}

bool TkmInspForm::event(QEvent* event)
{
    // A double click on the caption toggles collapse and is consumed.
    if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
        ToggleCollapsed();
        return true;
    }
    return QWidget::event(event);
}

void TkmInspForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The object box stays hidden while collapsed or when the window is shorter than 20 pixels.
    objects_->setVisible(!collapsed_ && height() >= 20);
}

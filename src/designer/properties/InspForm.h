#pragma once

#include "designer/properties/PropertyRows.h"

#include <QComboBox>
#include <QWidget>

#include <functional>

class QScrollArea;
class TkmPropGrid;

// The property window's object box: filled on drop-down by its owner;
// closed, it shows the name and class of the object whose rows are shown.
class TkmObjectCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TkmObjectCombo(QWidget* parent = nullptr);
    void SetShownObject(const QString& name, const QString& className);
    std::function<void(QStringList&)> OnFill;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QString className_;
};

// The property window: a small tool window above the designer with the
// object box and the property grid of the selection.
class TkmInspForm : public QWidget {
    Q_OBJECT
public:
    explicit TkmInspForm(QWidget* owner);

    TkmPropGrid* Grid() const { return grid_; }
    TkmObjectCombo* ObjectBox() const { return objects_; }

    // Shows the rows; the last selected property stays selected.
    void ShowRows(const std::vector<TkmPropItem>& rows, const QString& shownName, const QString& className);
    // F11: shows the window and expands it when collapsed.
    void Toggle();
    // Collapses to the caption or restores the previous height.
    void ToggleCollapsed();
    bool Collapsed() const { return collapsed_; }
    // While a preview runs: no edit box, no painting, no object shown.
    void SetDisabled(bool disabled);
    // Localized property names ("name=localized" texts from 58001 on).
    void UseLocalizedNames(bool on);

    // Choosing an object in the box (its name).
    std::function<void(const QString&)> OnObjectChosen;
    // The collapsed state changed (the owner re-stacks its windows).
    std::function<void()> OnSizeChanged;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TkmObjectCombo* objects_;
    QScrollArea* scroll_;
    TkmPropGrid* grid_;
    QString lastProperty_;
    bool collapsed_ = false;
    int expandedHeight_ = 0;
};

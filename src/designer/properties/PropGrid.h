#pragma once

#include "designer/properties/PropertyRows.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;
class TkmPopupListBox;

// The property window's two-column grid of names and values. The
// selected row carries the in-place edit box over its value and, for a
// property with an editor, a "…" button, for a boolean, colour or
// enumeration a drop-down button.
class TkmPropGrid : public QWidget {
    Q_OBJECT
public:
    explicit TkmPropGrid(QWidget* parent = nullptr);

    // Takes the rows; the row of `selectName` (else row 0) is selected.
    void SetRows(const std::vector<TkmPropItem>& rows, const QString& selectName);
    void SetDisplayNames(const QHash<QString, QString>& names) { displayNames_ = names; update(); }
    int SelectedRow() const { return selected_; }
    QString SelectedName() const;
    void SelectRow(int row);
    // The divider between names and values ("SplitPos").
    int SplitPos() const { return split_; }
    void SetSplitPos(int pos);
    int RowHeight() const { return rowHeight_; }
    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }
    TkmPopupListBox* PopupList() const { return popup_; }
    void SetDisabled(bool disabled);
    // Applies the edit box's text when the user changed it.
    void ApplyModified();

    // A row's value was edited (row, text); a row's editor asked for.
    std::function<void(int, const QString&)> OnChange;
    std::function<void(int)> OnEditor;
    // The colour dialog for a colour row: the chosen colour value, or none.
    std::function<std::optional<std::uint32_t>(std::uint32_t current)> OnChooseColor;

    QSize sizeHint() const override { return {200, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditor();
    void change(const QString& text);
    void doubleClick();
    void dropDown();
    bool hasDropDown(const TkmPropItem& item) const;
    QStringList dropDownItems(const TkmPropItem& item) const;
    const TkmPropItem* current() const;

    std::vector<TkmPropItem> rows_;
    QHash<QString, QString> displayNames_;
    int selected_ = -1;
    int split_ = 75;
    int rowHeight_ = 16;
    bool draggingSplit_ = false;
    bool disabled_ = false;
    QString shownText_;
    QLineEdit* edit_;
    QToolButton* button_;
    TkmPopupListBox* popup_;
};

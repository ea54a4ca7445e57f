#pragma once

#include "designer/UndoHistory.h"
#include "platform/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TkmDesignerState;
class TkmObject;
class TkmView;

// One row of the object inspector: a property with its value text.
struct TkmPropItem {
    QString Name;
    QString Text;
    std::uint16_t Kind = 0;
    // The kind the object declares (Kind turns a position or size into an
    // integer or float row).
    std::uint16_t DeclaredKind = 0;
    QString Editor;
    QStringList EnumNames;
    QList<km::Variant> EnumValues;
};

// What the inspector lists and how an edited value goes back: the
// properties of the selected object, those shared by a multiple selection
// (differing values empty, no single-object properties) or, with nothing
// selected, the current page's.
class TkmPropertyRows {
public:
    explicit TkmPropertyRows(TkmDesignerState& state) : state_(state) {}

    // Builds the rows from the selection (or the page), sorted by name.
    void Rebuild();
    const std::vector<TkmPropItem>& Rows() const { return rows_; }
    int IndexOf(const QString& name) const;

    // The single selected object or the page; none with several selected.
    TkmObject* Inspected() const { return inspected_; }
    QString ShownName() const { return inspectedName_; }
    QString ShownClass() const;

    enum class Result { Unchanged, Changed, PageCleared };
    // Applies the text to the row's property of every selected object (or
    // the page). The text is read as the row's type first, so a bad value
    // raises km::ConversionError before anything changes. For objects the
    // undo entry of the change is handed back in `entry` (only when
    // something changed). A page type change that would delete the page's
    // objects asks first; declined, nothing changes.
    Result Apply(int row, const QString& text, std::optional<TkmUndoEntry>& entry);

private:
    Result applyToPage(const TkmPropItem& item, const km::Variant& value);
    void applyName(TkmView& view, const QString& name);
    void assignAll(const std::vector<TkmView*>& selected, const TkmPropItem& item, const km::Variant& value);

    TkmDesignerState& state_;
    std::vector<TkmPropItem> rows_;
    TkmObject* inspected_ = nullptr;
    QString inspectedName_;
};

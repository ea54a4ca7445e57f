#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;
class TkmView;

// What the designer lends the editors of dialog-page objects: its window,
// the brackets around a change (undo entry and modified flag), the objects
// selected on the current page, its text editor (showing the script pane
// only, for "OnClick") and its expression builder.
struct TkmEditorServices {
    QWidget* Parent = nullptr;
    std::function<void()> BeforeChange;
    std::function<void()> AfterChange;
    std::function<std::vector<TkmView*>()> Selection;
    std::function<bool(TkmView& view)> EditScript;
    std::function<std::optional<QString>(QWidget* parent)> ExpressionBuilder;
};

// Whether the editor named by a property record of a dialog control or a
// data component is one of these ("LinesEditor", "ItemsEditor",
// "FontEditor", "ScriptEditor", "FieldsEditor", "MasterFieldsEditor",
// "ParamsEditor", "SqlEditor", "ConnectionStringEditor").
bool IsDialogEditor(const QString& editor);

// Opens that editor for the view, modally; true when the view changed. An
// object restricted from modification is never changed, even after OK.
bool RunDialogEditor(const QString& editor, TkmView& view, const TkmEditorServices& services);

#pragma once

#include <QString>

#include <vector>

// The designer's commands: one entry per command of the window, with its
// menu and toolbar texts, shortcuts and icon. The window makes one action
// of each; later parts of the designer reach the actions by their id.
enum class TkmCommand {
    NewBlank,
    NewFromTemplate,
    Open,
    Save,
    SaveAs,
    Dictionary,
    ReportOptions,
    PageOptions,
    Preview,
    Exit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    EditObject,
    AddPage,
    AddDialogPage,
    DeletePage,
    BringToFront,
    SendToBack,
    ShowGrid,
    AlignToGrid,
    FitToGrid,
    InsertFields,
    Options,
    HelpContents,
    HelpTool,
    DevelopmentGuide,
    About,
    ShowPropertyWindow,
    FieldList,
    ToggleStandardBar,
    ToggleTextBar,
    ToggleFrameBar,
    ToggleObjectsBar,
    ToggleAlignmentBar,
    ToggleToolsBar,
    TogglePropertyWindow,
    ToggleFieldList,
};

enum class TkmCommandMenu { None, File, Edit, Toolbars, Tools, ExtraTools, Help };

struct TkmCommandInfo {
    TkmCommand Id;
    const char* Name;        // object name of the action
    TkmCommandMenu Menu;     // where the menu item goes
    int MenuText;            // menu caption (text number), 0 for none
    int PopupText;           // caption in the object popup menu, 0 when not there
    int Hint;                // toolbar hint (text number), 0 for none
    const char* Shortcuts;   // ";"-separated key sequences
    const char* Icon;        // our icon (":/designer/icons/NAME.svg"), or nullptr
    const char* ThemeIcon;   // the desktop theme's name for it, or nullptr
    bool Checkable;
    bool FullModeOnly;       // withheld while a prepared page is edited
};

const std::vector<TkmCommandInfo>& DesignerCommands();
const TkmCommandInfo& CommandInfo(TkmCommand id);
// The caption of a command (menu text, else hint).
QString CommandCaption(const TkmCommandInfo& info);

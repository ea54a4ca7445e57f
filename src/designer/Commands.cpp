/*
 * Holds the designer's command table and the lookups over it. Each row fills TkmCommandInfo in
 * field order: id, action name, menu, the menu, popup and hint text numbers (0 for none),
 * shortcuts, own icon, theme icon, and the checkable and full-mode-only flags. Rows are grouped by
 * menu, so the table order rather than the enum order sets menu order; the toolbar toggles, for
 * example, come before InsertFields here but after it in the enum. Only Cut, Copy, Paste, Delete,
 * SelectAll and EditObject have a popup text, and some shortcut fields hold two sequences, such as
 * Ctrl+X and Shift+Del for Cut. FullModeOnly is set for NewBlank, the File commands other than
 * Exit, the three page commands and the three field-list and insert-fields commands.
 */
#include "designer/Commands.h"

#include "platform/KmLocale.h"

#include <stdexcept>

namespace {

using C = TkmCommand;
using M = TkmCommandMenu;

// Menu order follows the table order within each menu.
const std::vector<TkmCommandInfo> kCommands = {
    {C::NewBlank, "actNewBlank", M::None, 0, 0, 53087, "", "new", "document-new", false, true},
    {C::NewFromTemplate, "actNewFromTemplate", M::File, 53155, 0, 0, "Ctrl+N", nullptr, nullptr, false, true},
    {C::Open, "actOpen", M::File, 53156, 0, 53088, "Ctrl+O", "open", "document-open", false, true},
    {C::Save, "actSave", M::File, 53157, 0, 53089, "Ctrl+S", "save", "document-save", false, true},
    {C::SaveAs, "actSaveAs", M::File, 53188, 0, 0, "", nullptr, "document-save-as", false, true},
    {C::Dictionary, "actDictionary", M::File, 53158, 0, 0, "", "dictionary", nullptr, false, true},
    {C::ReportOptions, "actReportOptions", M::File, 53159, 0, 0, "", nullptr, nullptr, false, true},
    {C::PageOptions, "actPageOptions", M::File, 53160, 0, 53101, "", "page-options", nullptr, false, true},
    {C::Preview, "actPreview", M::File, 53161, 0, 53090, "Ctrl+P", "preview", "document-print-preview", false, true},
    {C::Exit, "actExit", M::File, 53162, 0, 53106, "", "exit", "window-close", false, false},
    {C::Undo, "actUndo", M::Edit, 53164, 0, 53094, "Ctrl+Z", "undo", "edit-undo", false, false},
    {C::Redo, "actRedo", M::Edit, 53165, 0, 53095, "Ctrl+Y", "redo", "edit-redo", false, false},
    {C::Cut, "actCut", M::Edit, 53166, 53148, 53091, "Ctrl+X;Shift+Del", "cut", "edit-cut", false, false},
    {C::Copy, "actCopy", M::Edit, 53167, 53149, 53092, "Ctrl+C;Ctrl+Ins", "copy", "edit-copy", false, false},
    {C::Paste, "actPaste", M::Edit, 53168, 53150, 53093, "Ctrl+V;Shift+Ins", "paste", "edit-paste", false, false},
    {C::Delete, "actDelete", M::Edit, 53169, 53151, 0, "Del", nullptr, "edit-delete", false, false},
    {C::SelectAll, "actSelectAll", M::Edit, 53170, 53152, 53098, "Ctrl+A", "select-all", "edit-select-all", false,
     false},
    {C::EditObject, "actEditObject", M::Edit, 53171, 53153, 0, "Return;Enter", nullptr, nullptr, false, false},
    {C::AddPage, "actAddPage", M::Edit, 53172, 0, 53099, "", "add-page", nullptr, false, true},
    {C::AddDialogPage, "actAddDialogPage", M::Edit, 53192, 0, 53193, "", "add-dialog", nullptr, false, true},
    {C::DeletePage, "actDeletePage", M::Edit, 53173, 0, 53100, "", "delete-page", nullptr, false, true},
    {C::BringToFront, "actBringToFront", M::Edit, 53174, 0, 53096, "", "bring-to-front", nullptr, false, false},
    {C::SendToBack, "actSendToBack", M::Edit, 53175, 0, 53097, "", "send-to-back", nullptr, false, false},
    {C::ShowGrid, "actShowGrid", M::None, 0, 0, 53102, "Ctrl+G", "grid", nullptr, true, false},
    {C::AlignToGrid, "actAlignToGrid", M::None, 0, 0, 53103, "", "grid-align", nullptr, true, false},
    {C::FitToGrid, "actFitToGrid", M::None, 0, 0, 53104, "", "grid-fit", nullptr, false, false},
    {C::ToggleStandardBar, "actToggleStandardBar", M::Toolbars, 53181, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleTextBar, "actToggleTextBar", M::Toolbars, 53182, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleFrameBar, "actToggleFrameBar", M::Toolbars, 53180, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleObjectsBar, "actToggleObjectsBar", M::Toolbars, 53183, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleAlignmentBar, "actToggleAlignmentBar", M::Toolbars, 53185, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleToolsBar, "actToggleToolsBar", M::Toolbars, 53186, 0, 0, "", nullptr, nullptr, true, false},
    {C::TogglePropertyWindow, "actTogglePropertyWindow", M::Toolbars, 53184, 0, 0, "", nullptr, nullptr, true, false},
    {C::ToggleFieldList, "actToggleFieldList", M::Toolbars, 53450, 0, 0, "", nullptr, nullptr, true, true},
    {C::InsertFields, "actInsertFields", M::ExtraTools, 55305, 0, 55305, "", "insert-fields", nullptr, false, true},
    {C::Options, "actOptions", M::Tools, 53179, 0, 0, "", nullptr, "configure", false, false},
    {C::HelpContents, "actHelpContents", M::Help, 53189, 0, 0, "F1", nullptr, "help-contents", false, false},
    {C::HelpTool, "actHelpTool", M::Help, 53190, 0, 53032, "Shift+F1", "help", "help-contextual", false, false},
    {C::DevelopmentGuide, "actDevelopmentGuide", M::Help, 53194, 0, 0, "Ctrl+Shift+F1", nullptr, nullptr, false,
     false},
    {C::About, "actAbout", M::Help, 53187, 0, 0, "", nullptr, "help-about", false, false},
    {C::ShowPropertyWindow, "actShowPropertyWindow", M::None, 0, 0, 0, "F11", nullptr, nullptr, false, false},
    {C::FieldList, "actFieldList", M::None, 0, 0, 0, "Ins", nullptr, nullptr, false, true},
};

}  // namespace

// Returns the table itself, a namespace-scope constant, so the reference stays valid for the run
// and callers get the rows in menu order.
const std::vector<TkmCommandInfo>& DesignerCommands() { return kCommands; }

// Scans the table because its order differs from the enum's, so an id cannot be used as an index.
const TkmCommandInfo& CommandInfo(TkmCommand id)
{
    for (const TkmCommandInfo& info : kCommands) {
        if (info.Id == id)
            return info;
    }
    // Every enumerator has exactly one row, so this is reached only for a value outside
    // TkmCommand.
    throw std::logic_error("unknown designer command");
}

QString CommandCaption(const TkmCommandInfo& info)
{
    // Example: NewBlank has menu text 0 and hint 53087, so its caption is text 53087;
    // ShowPropertyWindow and FieldList have both 0, so LoadText receives 0.
    return LoadText(info.MenuText != 0 ? info.MenuText : info.Hint);
}

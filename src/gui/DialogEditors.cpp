/*
 * Maps an editor name from a property record to a modal editing dialog for a dialog-page object,
 * and runs it. Each editor checks the view's concrete type by dynamic_cast and returns false when
 * it does not fit. It then opens its form over services.Parent and writes back only after OK. Most
 * writes are wrapped in BeforeChange/AfterChange through changing(), while the fields and params
 * editors call those hooks themselves. The return value reports whether the view changed.
 */
#include "gui/DialogEditors.h"

#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoQuery.h"
#include "dialogs/AdoTable.h"
#include "dialogs/EditControls.h"
#include "dialogs/ListControls.h"
#include "formats/ReportDocument.h"
#include "gui/ConnectionStringForm.h"
#include "gui/FieldForms.h"
#include "gui/FieldsLinkForm.h"
#include "gui/ParamsForm.h"
#include "gui/PlainTextForm.h"
#include "gui/SqlEditorForm.h"
#include "model/EngineState.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"

#include <QFileInfo>
#include <QFontDialog>

namespace {

// True unless the view carries the rsDontModify bit; it is checked after the form closes, so a
// restricted object can still be viewed but is never written.
bool mayModify(const TkmView& view) { return !(view.Restrictions & rsDontModify); }

// Runs the change between the designer's brackets.
void changing(const TkmEditorServices& services, const std::function<void()>& change)
{
    // Either hook may be empty; each is called only when set.
    if (services.BeforeChange)
        services.BeforeChange();
    change();
    if (services.AfterChange)
        services.AfterChange();
}

bool editLines(TkmView& view, const TkmEditorServices& services)
{
    auto* memo = dynamic_cast<TkmMemoControl*>(&view);
    auto* list = dynamic_cast<TkmListBoxControl*>(&view);
    auto* combo = dynamic_cast<TkmComboBoxControl*>(&view);
    // Memo, list box and combo box are tried in that order, and the form is seeded with the lines
    // of the first that matches.
    const QStringList lines = memo ? memo->Lines() : list ? list->Items : combo ? combo->Items : QStringList();
    if (!memo && !list && !combo)
        return false;
    TkmLinesEditorForm form(lines, services.Parent);
    // Cancelling, or a restricted view, leaves the view untouched and reports no change.
    if (form.exec() != mrOk || !mayModify(view))
        return false;
    changing(services, [&] {
        if (memo)
            memo->SetLines(form.Lines());
        else if (list)
            list->SetItems(form.Lines());
        else
            combo->SetItems(form.Lines());
    });
    return true;
}

bool editFont(TkmView& view, const TkmEditorServices& services)
{
    auto* control = dynamic_cast<TkmStdControl*>(&view);
    if (!control)
        return false;
    QFontDialog dialog(control->Font.toQFont(), services.Parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    km::Font font = control->Font;
    font.name = chosen.family();
    // The point size is preferred; a font given only in pixels is converted at 96 pixels per inch,
    // e.g. 16 px * 72 / 96 = 12 pt. If neither is positive, the old size stays.
    if (chosen.pointSize() > 0)
        font.size = chosen.pointSize();
    else if (chosen.pixelSize() > 0)
        font.size = qRound(chosen.pixelSize() * 72.0 / 96.0);
    // The style byte is rebuilt from bold, italic, underline and strike-out alone.
    font.style = static_cast<std::uint8_t>((chosen.bold() ? km::fsBold : 0) | (chosen.italic() ? km::fsItalic : 0)
                                           | (chosen.underline() ? km::fsUnderline : 0)
                                           | (chosen.strikeOut() ? km::fsStrikeOut : 0));
    // The chosen font goes to every selected object; with no selection, or no selection hook, it
    // goes only to the edited view.
    std::vector<TkmView*> targets = services.Selection ? services.Selection() : std::vector<TkmView*>{};
    if (targets.empty())
        targets.push_back(&view);
    bool changed = false;
    changing(services, [&] {
        for (TkmView* target : targets) {
            auto* c = dynamic_cast<TkmStdControl*>(target);
            // Selected objects that are not standard controls, or are restricted, are skipped, so
            // changed may end false even after OK.
            if (!c || !mayModify(*c))
                continue;
            c->Font = font;
            c->AssignProperty(QStringLiteral("Font.Name"), font.name);  // the label takes its new size
            changed = true;
        }
    });
    return changed;
}

// The dataset is closed while its fields are edited and put back as it was.
bool editFields(TkmView& view, const TkmEditorServices& services)
{
    auto* dataset = dynamic_cast<TkmADODataset*>(&view);
    if (!dataset)
        return false;
    km::DataSet& data = dataset->Data();
    const bool wasActive = data.Active();
    // The dataset is closed for the field editor and reopened only if it was active; a failure to
    // reopen is shown to the user, not thrown.
    data.Close();
    const QStringList before = data.FieldNames();
    TkmDBFieldsEditorForm form(data, view.Name, services.Parent);
    // The form's result is ignored; a change is detected by comparing the field names before and
    // after.
    form.exec();
    try {
        data.SetActive(wasActive);
    } catch (const km::Error& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    }
    QStringList after;
    for (const km::PersistentField& field : data.PersistentFields())
        after << field.Name;
    const bool changed = after != before;
    // Only AfterChange is called here, with no BeforeChange around this edit.
    if (changed && services.AfterChange)
        services.AfterChange();
    return changed;
}

bool editMasterFields(TkmView& view, const TkmEditorServices& services)
{
    auto* table = dynamic_cast<TkmADOTable*>(&view);
    // Only a table with a master source can link master fields.
    if (!table || !table->Table().MasterSource())
        return false;
    TkmADOFieldsLinkForm form(*table, services.Parent);
    if (form.exec() != mrOk || !mayModify(view))
        return false;
    changing(services, [&] { table->AssignProperty(QStringLiteral("MasterFields"), form.Links()); });
    return true;
}

bool editParams(TkmView& view, const TkmEditorServices& services)
{
    auto* query = dynamic_cast<TkmADOQuery*>(&view);
    if (!query)
        return false;
    // The params form is given the query itself, so the change bracket is opened before it runs;
    // AfterChange follows only on OK.
    if (services.BeforeChange)
        services.BeforeChange();
    TkmADOParamsForm form(*query, services.ExpressionBuilder, services.Parent);
    const bool ok = form.exec() == mrOk;
    if (ok && services.AfterChange)
        services.AfterChange();
    return ok;
}

bool editSql(TkmView& view, const TkmEditorServices& services)
{
    auto* query = dynamic_cast<TkmADOQuery*>(&view);
    if (!query)
        return false;
    TkmDBSQLEditorForm form(query->Query().Sql(), services.Parent);
    if (form.exec() != mrOk || !mayModify(view))
        return false;
    changing(services, [&] { query->SetSql(form.Sql()); });
    return true;
}

bool editConnection(TkmView& view, const TkmEditorServices& services)
{
    auto* database = dynamic_cast<TkmADODatabase*>(&view);
    if (!database)
        return false;
    const TkmReportDocument* report = Engine().CurrentReport;
    // The folder of the current report's file, empty when there is no report or it has no file
    // name; it is handed to the connection form.
    const QString folder = report && !report->FileName.isEmpty() ? QFileInfo(report->FileName).absolutePath() : QString();
    km::Connection& connection = database->Connection();
    TkmConnectionStringForm form(connection.ConnectionString(), folder, services.Parent);
    // An empty connection string is treated like Cancel.
    if (form.exec() != mrOk || form.ConnectionString().isEmpty() || !mayModify(view))
        return false;
    const bool wasConnected = connection.Connected();
    // The connection is closed before its string changes. It is reopened outside the bracket only
    // if it was connected, and a failed open is shown while the edit still counts as a change.
    changing(services, [&] {
        connection.Close();
        connection.SetConnectionString(form.ConnectionString());
    });
    if (wasConnected) {
        try {
            connection.Open();
        } catch (const km::Error& error) {
            Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
        }
    }
    return true;
}

using Editor = bool (*)(TkmView&, const TkmEditorServices&);

Editor editorNamed(const QString& name)
{
    // Names are matched exactly, and LinesEditor and ItemsEditor share one editor. ScriptEditor
    // defers to the designer's EditScript hook and reports false when that hook is unset.
    static const std::pair<const char*, Editor> editors[] = {
        {"LinesEditor", editLines},
        {"ItemsEditor", editLines},
        {"FontEditor", editFont},
        {"ScriptEditor", [](TkmView& v, const TkmEditorServices& s) { return s.EditScript && s.EditScript(v); }},
        {"FieldsEditor", editFields},
        {"MasterFieldsEditor", editMasterFields},
        {"ParamsEditor", editParams},
        {"SqlEditor", editSql},
        {"ConnectionStringEditor", editConnection},
    };
    for (const auto& [editorName, editor] : editors)
        if (name == QLatin1String(editorName))
            return editor;
    // An unknown name yields nullptr, which both public functions treat as not a dialog editor.
    return nullptr;
}

}  // namespace

bool IsDialogEditor(const QString& editor) { return editorNamed(editor) != nullptr; }

bool RunDialogEditor(const QString& editor, TkmView& view, const TkmEditorServices& services)
{
    const Editor run = editorNamed(editor);
    // An unknown editor name reports no change rather than failing.
    return run && run(view, services);
}

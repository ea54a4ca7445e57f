/*
 * Implements the designer's editor service by routing each request to a dialog, picker or
 * form-specific free function, using the data-component set and template folders held since
 * construction. The editing methods return true only when the user confirmed with mrOk, and the
 * ones that write the view themselves also require that something actually differs. EditText and
 * EditDisplayFormat call BeforeChange just before assigning, never on cancel or no change.
 * DesignerCreated wires the field-list commands of each new designer window to one shared, lazily
 * created field-list window.
 */
#include "designer/editors/EditorSet.h"

#include "app/Report.h"
#include "designer/DesignerForm.h"
#include "designer/DesignerOptions.h"
#include "designer/editors/BandEditors.h"
#include "designer/editors/DictionaryEditor.h"
#include "designer/editors/EditorSupport.h"
#include "designer/editors/EditorTexts.h"
#include "designer/editors/ExpressionBuilder.h"
#include "designer/editors/FieldListWindow.h"
#include "designer/editors/ObjectEditors.h"
#include "designer/editors/OptionsForms.h"
#include "designer/editors/RichForm.h"
#include "designer/editors/TemplateForms.h"
#include "designer/editors/TextEditor.h"
#include "dialogs/StdControl.h"
#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/Control.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "model/PictureView.h"
#include "model/RichView.h"
#include "platform/Interaction.h"

#include <QAction>
#include <QPointer>

#include <memory>

using namespace km::design;

// The template folders start as TemplateFolders() and stay so until SetTemplateFolders replaces
// them.
TkmEditorSet::TkmEditorSet(km::script::TkmDataComponents components)
    : components_(std::move(components)), templateFolders_(TemplateFolders())
{
}

// Relies on the constructor's default argument for the component set.
void InstallEditors() { SetDesignerEditors(std::make_unique<TkmEditorSet>()); }

std::optional<int> TkmEditorSet::ChooseBandType(QWidget* parent, const TkmPage& page, bool subReportPage)
{
    return ChooseBandTypeOf(parent, page, subReportPage);
}

bool TkmEditorSet::EditText(QWidget* parent, TkmView& view)
{
    TkmMemoForm::Content content;
    // Band views and dialog controls get no text pane, so only their script can be edited here.
    content.HasText = !view.IsBandView() && !dynamic_cast<TkmControl*>(&view);
    content.Text = view.Memo;
    content.Script = view.Script;
    content.TextReadOnly = view.Restrictions & rsDontEditMemo;
    content.ScriptReadOnly = view.Restrictions & rsDontEditScript;
    if (const auto* memo = dynamic_cast<const TkmMemoView*>(&view)) {
        content.TextFontName = memo->Font.name;
        content.TextFontCharset = memo->Font.charset;
    }
    TkmMemoForm form(parent, content, OptionsOf(parent));
    if (form.exec() != mrOk)
        return false;
    // When the text pane is hidden or read-only the memo is kept as it was, so the form's text can
    // never overwrite it; the same holds for a read-only script.
    const QStringList text = content.HasText && !content.TextReadOnly ? form.Text() : view.Memo;
    const QStringList script = content.ScriptReadOnly ? view.Script : form.Script();
    // Returning early here skips BeforeChange, so a confirmed dialog with no edits records no
    // change.
    if (text == view.Memo && script == view.Script)
        return false;
    BeforeChange(parent);
    view.Memo = text;
    view.Script = script;
    return true;
}

bool TkmEditorSet::EditObject(QWidget* parent, TkmView& view)
{
    // The order matters: bands, pictures and rich views are checked before the generic memo and
    // dialog-control case.
    if (auto* band = dynamic_cast<TkmBandView*>(&view))
        return EditBand(parent, *band);
    if (dynamic_cast<TkmPictureView*>(&view))
        return EditPicture(parent, view);
    if (auto* rich = dynamic_cast<TkmRichView*>(&view))
        return EditRichText(parent, *rich);
    // A dialog control's editor is its click script; lines, shapes and the
    // data components have no editor of their own (Ctrl+Enter still opens
    // the text editor on their script).
    if (view.ObjKind == okMemo || dynamic_cast<TkmStdControl*>(&view))
        return EditText(parent, view);
    return false;
}

bool TkmEditorSet::EditBand(QWidget* parent, TkmBandView& band)
{
    const TkmReportDocument* report = ReportOf(parent);
    // Without a report there is no dictionary to build the lists from, so no band editor opens.
    if (!report)
        return false;
    const km::script::TkmDictionaryLists lists(report->Dictionary, components_);
    switch (band.BandKind()) {
    case btMasterData:
    case btDetailData:
    case btSubDetailData: return EditBandDataSource(parent, band, lists);
    // Group headers edit a condition and need no dictionary lists.
    case btGroupHeader: return EditGroupCondition(parent, band);
    case btCrossData: return EditCrossBandSources(parent, band, lists);
    default: return false;
    }
}

bool TkmEditorSet::EditPageScript(QWidget* parent, TkmPage& page)
{
    TkmMemoForm::Content content;
    content.HasText = false;
    content.Script = page.Script;
    TkmMemoForm form(parent, content, OptionsOf(parent));
    // Cancel and an unchanged script both return false and leave the page untouched.
    if (form.exec() != mrOk || form.Script() == page.Script)
        return false;
    page.Script = form.Script();
    return true;
}

QString TkmEditorSet::InsertField(QWidget* parent, TkmReport& report)
{
    const auto field = ChooseField(parent, report, components_);
    // For example a chosen field Customers.Name becomes "[Customers.Name]"; a cancelled pick gives
    // an empty string.
    return field ? QLatin1Char('[') + *field + QLatin1Char(']') : QString();
}

QString TkmEditorSet::InsertExpression(QWidget* parent, TkmReport& report)
{
    const auto text = BuildExpression(parent, report, QString());
    // An empty expression is treated like a cancel and inserts nothing.
    return text && !text->isEmpty() ? BracketExpression(*text) : QString();
}

std::optional<QString> TkmEditorSet::BuildExpression(QWidget* parent, TkmReport& report, const QString& text)
{
    // The qualified name is needed because inside the member an unqualified BuildExpression would
    // call this member again.
    return km::design::BuildExpression(parent, report, components_, text);
}

bool TkmEditorSet::EditPicture(QWidget* parent, TkmView& view)
{
    auto* picture = dynamic_cast<TkmPictureView*>(&view);
    // A view that is not a picture returns false without opening a dialog.
    return picture && km::design::EditPicture(parent, *picture);
}

bool TkmEditorSet::EditHighlight(QWidget* parent, const QList<TkmView*>& selection)
{
    return km::design::EditHighlight(parent, selection);
}

bool TkmEditorSet::EditDisplayFormat(QWidget* parent, TkmView& view)
{
    // The spec starts from the view's current format word and text; on cancel neither field is
    // written.
    km::FormatSpec spec{km::DisplayFormat(view.DisplayFormat), view.DisplayFormatText};
    if (!km::design::EditDisplayFormat(parent, spec))
        return false;
    BeforeChange(parent);
    view.DisplayFormat = spec.format.word();
    view.DisplayFormatText = spec.text;
    return true;
}

bool TkmEditorSet::EditTag(QWidget* parent, TkmView& view) { return km::design::EditTag(parent, view); }

bool TkmEditorSet::EditRestrictions(QWidget* parent, const QList<TkmView*>& selection)
{
    return km::design::EditRestrictions(parent, selection);
}

bool TkmEditorSet::PageOptions(QWidget* parent, TkmPage& page, TkmDesignerOptions& options)
{
    return EditPageOptions(parent, page, options);
}

bool TkmEditorSet::ReportOptions(QWidget* parent, TkmReport& report) { return EditReportOptions(parent, report); }

bool TkmEditorSet::DesignerOptions(QWidget* parent, TkmDesignerOptions& options)
{
    return EditDesignerOptions(parent, options);
}

bool TkmEditorSet::DataDictionary(QWidget* parent, TkmReport& report)
{
    TkmDictForm form(parent, report, components_);
    if (form.exec() != mrOk)
        return false;
    // The dialog edits copies, so the dictionary changes only here, after OK.
    form.Editing().Apply(report.Dictionary);
    // Every open field list under the parent is refreshed so it reflects the new dictionary.
    if (parent)
        for (TkmInsFieldsForm* list : parent->findChildren<TkmInsFieldsForm*>())
            list->Refresh();
    return true;
}

std::optional<QString> TkmEditorSet::ChooseTemplate(QWidget* parent)
{
    return ChooseTemplateFile(parent, templateFolders_);
}

bool TkmEditorSet::DescribeTemplate(QWidget* parent, QStringList& description, QImage& picture)
{
    return DescribeNewTemplate(parent, description, picture);
}

QWidget* TkmEditorSet::CreateFieldList(QWidget* parent, TkmReport& report)
{
    return new TkmInsFieldsForm(parent, report, components_);
}

std::optional<TkmInsertFieldsChoice> TkmEditorSet::ChooseInsertFields(QWidget* parent, TkmReport& report)
{
    return ChooseFieldsToInsert(parent, report, components_);
}

void TkmEditorSet::DesignerCreated(TkmDesignerForm& form)
{
    // The field list lives while it is open; closing it frees it.
    auto list = std::make_shared<QPointer<QWidget>>();
    // The lambdas keep a reference to form, so they must not outlive the designer window.
    auto show = [this, &form, list] {
        if (!*list)
            *list = CreateFieldList(&form, form.Report());
        if (*list) {
            (*list)->show();
            (*list)->raise();
            (*list)->activateWindow();
        }
    };
    // The second callable limits the command to report pages.
    form.SetCommandHandler(TkmCommand::FieldList, show, [&form] { return form.State().IsReportPage(); });
    // Closes the list when it is visible, otherwise shows or recreates it.
    form.SetCommandHandler(TkmCommand::ToggleFieldList, [&form, list, show] {
        if (*list && (*list)->isVisible())
            (*list)->close();
        else
            show();
        // The toggle's check mark is set from the window's visibility after the action, so it
        // stays in step even if showing failed.
        if (QAction* action = form.Command(TkmCommand::ToggleFieldList))
            action->setChecked(*list && (*list)->isVisible());
    });
}

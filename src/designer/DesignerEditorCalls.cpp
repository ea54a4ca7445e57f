// The designer window's side of the editors: the named editors behind the
// property window's buttons, the services the editors of dialog objects borrow,
// and the insert-database-fields tool.

#include "designer/BandOrder.h"
#include "designer/DesignerForm.h"
#include "designer/Editors.h"
#include "designer/FieldBlock.h"
#include "data/Components.h"
#include "data/KmDataset.h"
#include "gui/DialogEditors.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "script/DictionaryLists.h"

namespace {

// The report dataset that reads the dataset component: its name as the
// report reaches it, empty when none does.
QString reportDatasetOf(const QString& component)
{
    // A component path that does not resolve to a km::DataSet gives an empty name.
    const auto* data = qobject_cast<km::DataSet*>(FindComponentByPath(nullptr, component));
    if (!data)
        return QString();
    for (const TkmDBDataSet* source : DialogForm().findChildren<TkmDBDataSet*>()) {
        // A report dataset reads through its data-source link when that link has a set, else
        // through its direct dataset link; the first match among the dialog form's children wins,
        // named by its path from the form.
        const km::DataSet* read = source->DataSourceLink() && source->DataSourceLink()->Set
                                      ? source->DataSourceLink()->Set.data()
                                      : source->DataSetLink();
        if (read == data)
            return ComponentPath(source, &DialogForm());
    }
    return QString();
}

}  // namespace

void TkmDesignerForm::RunEditor(const QString& editorName)
{
    // Only the last selected object is edited; an object whose restrictions forbid editing its
    // contents is left alone.
    TkmView* view = state_.Selection.LastSelected();
    if (!view || (view->Restrictions & rsDontEditContents))
        return;
    // Taken before the editor runs so that the redraw covers the selection's old and new extent
    // when the editor moves or resizes objects.
    const QRegion before = state_.Selection.Region(true);
    if (runNamedEditor(editorName, *view))
        SetModified(true);
    surface_->Redraw(before + state_.Selection.Region(true));
    SelectionChanged();
}

// The editors record their change (BeforeChange) just before they make it,
// so that a cancelled editor leaves no undo entry.
bool TkmDesignerForm::runNamedEditor(const QString& editorName, TkmView& view)
{
    TkmDesignerEditors& editors = DesignerEditors();
    const auto named = [&editorName](const char* name) {
        return editorName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const std::vector<TkmView*> selected = state_.Selection.Selected();
    // The highlight and restrictions editors take the whole selection; the others get only the
    // view.
    const QList<TkmView*> selection(selected.begin(), selected.end());
    // Names match case-insensitively and are checked in this order: the font editor on a memo view
    // opens the font chooser and reports no change, dialog-object editors go next, then the named
    // editors, and any other name falls back to the general object editor.
    if (named("FontEditor") && dynamic_cast<TkmMemoView*>(&view)) {
        chooseFont();
        return false;
    }
    if (IsDialogEditor(editorName))
        return RunDialogEditor(editorName, view, editorServices());
    if (named("MemoEditor"))
        return editors.EditText(this, view);
    if (named("PictureEditor"))
        return editors.EditPicture(this, view);
    if (named("HighlightEditor"))
        return editors.EditHighlight(this, selection);
    if (named("DisplayFormatEditor"))
        return editors.EditDisplayFormat(this, view);
    if (named("TagEditor"))
        return editors.EditTag(this, view);
    if (named("RestrictionsEditor"))
        return editors.EditRestrictions(this, selection);
    if (named("FieldEditor")) {
        // BeforeChange comes only after a field is chosen, so an empty answer leaves no undo
        // entry.
        const QString field = editors.InsertField(this, report_);
        if (field.isEmpty())
            return false;
        BeforeChange();
        view.AssignProperty(QStringLiteral("DataField"), field);
        return true;
    }
    return editors.EditObject(this, view);
}

TkmEditorServices TkmDesignerForm::editorServices()
{
    TkmEditorServices services;
    services.Parent = this;
    // The callbacks capture this, so they must not run after the form is destroyed.
    services.BeforeChange = [this] { BeforeChange(); };
    services.AfterChange = [this] { AfterChange(); };
    services.Selection = [this] { return state_.Selection.Selected(); };
    services.EditScript = [this](TkmView& view) { return DesignerEditors().EditText(this, view); };
    services.ExpressionBuilder = [this](QWidget* parent) {
        return DesignerEditors().BuildExpression(parent ? parent : this, report_, QString());
    };
    return services;
}

void TkmDesignerForm::insertFields()
{
    TkmPage* page = state_.Page();
    if (!page || !state_.IsReportPage())
        return;
    const std::optional<TkmInsertFieldsChoice> choice = DesignerEditors().ChooseInsertFields(this, report_);
    // A cancelled chooser, or an empty dataset or field list, does nothing.
    if (!choice || choice->Dataset.isEmpty() || choice->Fields.isEmpty())
        return;
    const km::script::TkmDataComponents components = km::script::DialogFormComponents();
    const km::script::TkmDictionaryLists lists(report_.Dictionary, components);
    const QStringList present = lists.AllFields(choice->Component);
    km::design::FieldBlock block;
    block.Dataset = choice->Dataset;
    for (const QString& shown : choice->Fields) {
        const QString field = lists.FieldName(choice->Dataset, shown);
        block.Fields << shown;
        // The caption is the dataset's field name when the component lists it, otherwise the text
        // the user picked.
        block.Captions << (present.contains(field, Qt::CaseInsensitive) ? field : shown);
    }
    block.Horizontal = choice->Horizontal;
    block.Headers = choice->Headers;
    block.Bands = choice->Bands;
    // Empty when no report dataset reads the chosen component.
    block.DataSource = reportDatasetOf(choice->Component);
    block.SurfaceWidth = surface_->width();
    block.Grid = state_.Options.GridSize;

    const QRegion before = state_.Selection.Region(true);
    // Order: clear the selection, select the inserted objects, put the bands in front, recompute
    // the group frame, redraw the union of old and new selection, then record one insert step.
    state_.Selection.DeselectAll();
    for (TkmView* view : km::design::InsertFieldBlock(report_.Pages, *page, block, state_.Defaults))
        state_.Selection.Select(view);
    SelectionChanged();
    km::design::SortBandsToFront(*page);
    state_.Selection.ComputeGroupFrame();
    surface_->Redraw(before + state_.Selection.Region(true));
    surface_->UpdateOverlay();
    // Recorded after the objects exist, unlike the BeforeChange calls that precede edits.
    RecordChange(ckInsert);
}

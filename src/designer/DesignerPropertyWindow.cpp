// The property window of the designer: its rows follow the
// selection, edited values go back to the objects (or the page), and its
// placement and the toolbars' are kept per user.

#include "designer/DesignerTools.h"

#include "designer/DesignerForm.h"
#include "designer/DesignerOptions.h"
#include "designer/Editors.h"
#include "designer/ToolbarPlacement.h"
#include "designer/properties/InspForm.h"
#include "designer/properties/PropGrid.h"
#include "designer/properties/PropertyRows.h"
#include "model/BandView.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/Font.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QAction>
#include <QColorDialog>
#include <QLineEdit>
#include <QSettings>
#include <QToolBar>

// Defined here rather than in the header so that rows_, a std::unique_ptr, is destroyed where
// TkmPropertyRows is a complete type.
TkmDesignerTools::~TkmDesignerTools() = default;

void TkmDesignerTools::createPropertyWindow()
{
    rows_ = std::make_unique<TkmPropertyRows>(form_.State());
    propertyWindow_ = new TkmInspForm(&form_);
    propertyWindow_->installEventFilter(this);
    TkmPropGrid* grid = propertyWindow_->Grid();
    grid->OnChange = [this](int row, const QString& text) { propertyChanged(row, text); };
    grid->OnEditor = [this](int row) { propertyEditor(row); };
    grid->OnChooseColor = [this](std::uint32_t current) -> std::optional<std::uint32_t> {
        // A cancelled dialog gives an invalid colour, which is returned as no value.
        const QColor color = QColorDialog::getColor(km::toQColor(current), propertyWindow_, QString(),
                                                    QColorDialog::DontUseNativeDialog);
        if (!color.isValid())
            return std::nullopt;
        return km::fromQColor(color);
    };
    // The object box lists the current page's object names followed by one one-based entry per
    // page: a report with three pages adds Page1, Page2 and Page3.
    propertyWindow_->ObjectBox()->OnFill = [this](QStringList& names) {
        if (TkmPage* page = form_.State().Page()) {
            for (const TkmView* view : page->ObjectList())
                names << view->Name;
        }
        for (int i = 0; i < form_.Report().Pages.Count(); ++i)
            names << QStringLiteral("Page") + QString::number(i + 1);
    };
    propertyWindow_->OnObjectChosen = [this](const QString& name) {
        // After selecting the chosen object, focus moves to the grid's editor so typing goes
        // straight into it.
        form_.SelectObject(name);
        propertyWindow_->Grid()->Edit()->setFocus();
    };
}

void TkmDesignerTools::refreshPropertyWindow()
{
    // Does nothing until createPropertyWindow has run; the rows are rebuilt from the state before
    // they are shown.
    if (!propertyWindow_)
        return;
    rows_->Rebuild();
    propertyWindow_->ShowRows(rows_->Rows(), rows_->ShownName(), rows_->ShownClass());
}

void TkmDesignerTools::TogglePropertyWindow()
{
    if (!propertyWindow_)
        return;
    propertyWindow_->Toggle();
    form_.Command(TkmCommand::TogglePropertyWindow)->setChecked(true);
}

void TkmDesignerTools::propertyChanged(int row, const QString& text)
{
    TkmDesignerState& state = form_.State();
    // Taken before Apply: with nothing selected the rows describe the current page, and a page
    // change needs the page shown again.
    const bool pageShown = state.Selection.Count() == 0;
    try {
        std::optional<TkmUndoEntry> entry;
        const TkmPropertyRows::Result result = rows_->Apply(row, text, entry);
        // An undo entry is pushed only when Apply produced one and undo is enabled; DropUnchanged
        // runs on the history first.
        if (entry && !state.Options.DisableUndo) {
            history_.DropUnchanged(*state.Page(), state.PageIndex());
            history_.Push(std::move(*entry));
        }
        if (result != TkmPropertyRows::Result::Unchanged)
            form_.SetModified(true);
        // Page changes return here, so afterChange runs only for object edits, unchanged page
        // values and values that failed to read.
        if (pageShown && result != TkmPropertyRows::Result::Unchanged) {
            // The page shows its new size, kind or paper.
            form_.GoToPage(state.PageIndex());
            return;
        }
    } catch (const km::Error& error) {
        // The value could not be read as its type: nothing changed; the
        // rows below show the objects' value again.
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    }
    afterChange();
}

void TkmDesignerTools::propertyEditor(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_->Rows().size()))
        return;
    // Copied, so the item stays valid if the rows are rebuilt while an editor runs.
    const TkmPropItem item = rows_->Rows()[static_cast<size_t>(row)];
    TkmDesignerState& state = form_.State();
    // With nothing selected the editor button edits the page's script, and the rows are refreshed
    // either way.
    if (state.Selection.Count() == 0) {
        if (TkmPage* page = state.Page(); page && DesignerEditors().EditPageScript(&form_, *page))
            form_.SetModified(true);
        refreshPropertyWindow();
        return;
    }
    // These three editors act on a selected band through EditObject when the last selected object
    // is a band; every other case runs the editor by name.
    const bool bandEditor = item.Editor == QLatin1String("DataSetEditor") ||
                            item.Editor == QLatin1String("CrossDataEditor") ||
                            item.Editor == QLatin1String("GroupEditor");
    if (bandEditor && dynamic_cast<TkmBandView*>(state.Selection.LastSelected()))
        form_.EditObject(false);
    else
        form_.RunEditor(item.Editor);
}

void TkmDesignerTools::restorePlacement()
{
    QSettings settings;
    // Toolbars are restored even when the property window was never created.
    km::design::RestoreToolBarSettings(settings, form_);
    if (!propertyWindow_)
        return;
    settings.beginGroup(FormSettingsGroup(propertyWindow_->objectName()));
    const QRect frame = form_.geometry();
    // A default of 220 by 400 near the form's top-right corner is set first, so it stands unless
    // RestoreWindowPlacement replaces it.
    propertyWindow_->setGeometry(frame.right() - 240, frame.top() + 80, 220, 400);
    km::design::RestoreWindowPlacement(settings, *propertyWindow_);
    // Missing keys fall back to a split position of 75 and a visible window.
    propertyWindow_->Grid()->SetSplitPos(settings.value(QStringLiteral("SplitPos"), 75).toInt());
    const bool visible = settings.value(QStringLiteral("isVisible"), true).toBool();
    settings.endGroup();
    propertyWindow_->UseLocalizedNames(form_.State().Options.LocalizedPropNames);
    propertyWindow_->setVisible(visible);
    form_.Command(TkmCommand::TogglePropertyWindow)->setChecked(visible);
    refreshPropertyWindow();
}

void TkmDesignerTools::savePlacement() const
{
    QSettings settings;
    for (QToolBar* bar : form_.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Outside full mode the Panel6 toolbar is left out of the saved settings; createToolbars
        // puts its only button there in full mode alone.
        if (!form_.State().FullMode() && bar->objectName() == QLatin1String("Panel6"))
            continue;
        km::design::SaveToolBarSettings(settings, form_, *bar);
    }
    if (!propertyWindow_)
        return;
    settings.beginGroup(FormSettingsGroup(propertyWindow_->objectName()));
    settings.setValue(QStringLiteral("isVisible"), !propertyWindow_->isHidden());
    settings.setValue(QStringLiteral("SplitPos"), propertyWindow_->Grid()->SplitPos());
    km::design::SaveWindowPlacement(settings, *propertyWindow_);
    settings.endGroup();
}

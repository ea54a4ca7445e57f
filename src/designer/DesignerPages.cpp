// The designer's page commands, the editing commands it carries itself,
// help, and the table that gives every command its work.

#include "designer/DesignerForm.h"

#include "designer/BandOrder.h"
#include "designer/Editors.h"
#include "designer/HelpWindow.h"
#include "designer/PageList.h"
#include "designer/PageTabs.h"
#include "designer/StatusPanel.h"
#include "model/BandView.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Pairs each command with a closure on this form and copies them into handlers_; assigning by id
// replaces any handler already stored under that id, so the last writer to handlers_ wins.
void TkmDesignerForm::installHandlers()
{
    using C = TkmCommand;
    const std::pair<TkmCommand, std::function<void()>> handlers[] = {
        {C::NewBlank, [this] { newBlank(); }},
        {C::NewFromTemplate, [this] { newFromTemplate(); }},
        {C::Open, [this] { open(); }},
        {C::Save, [this] { save(); }},
        {C::SaveAs, [this] { saveAs(); }},
        {C::PageOptions, [this] { pageOptions(); }},
        {C::ReportOptions,
         [this] {
             if (DesignerEditors().ReportOptions(this, report_))
                 SetModified(true);
             GoToPage(state_.PageIndex());
         }},
        {C::Dictionary,
         [this] {
             if (DesignerEditors().DataDictionary(this, report_))
                 SetModified(true);
         }},
        {C::Options,
         [this] {
             // Nothing is applied on cancel; on acceptance the tab titles, status units and page
             // view follow the new options.
             if (DesignerEditors().DesignerOptions(this, state_.Options)) {
                 SetBandTitlesOnTabs(state_.Options.BandTitles);
                 status_->SetUnits(state_.Options.Units);
                 GoToPage(state_.PageIndex());
             }
         }},
        {C::Preview, [this] { preview(); }},
        {C::Exit,
         [this] {
             // modalResult_ is set before close() so that whatever reads it once the window closes
             // sees the OK result.
             modalResult_ = mrOk;
             close();
         }},
        {C::Delete, [this] { deleteSelection(); }},
        {C::SelectAll, [this] { selectAll(); }},
        {C::EditObject, [this] { EditObject(false); }},
        {C::AddPage, [this] { addPage(); }},
        {C::AddDialogPage, [this] { addDialogPage(); }},
        {C::DeletePage, [this] { deletePage(); }},
        {C::BringToFront, [this] { zOrder(true); }},
        {C::SendToBack, [this] { zOrder(false); }},
        {C::ShowGrid,
         [this] {
             // The checkable action has already flipped when it triggers, so its checked state is
             // the new setting.
             state_.Options.GridShow = actions_.value(TkmCommand::ShowGrid)->isChecked();
             surface_->Redraw();
         }},
        {C::AlignToGrid, [this] { state_.Options.GridAlign = actions_.value(TkmCommand::AlignToGrid)->isChecked(); }},
        {C::FitToGrid, [this] { fitToGrid(); }},
        {C::InsertFields, [this] { insertFields(); }},
        {C::HelpContents, [this] { showHelp(); }},
        {C::HelpTool, [this] { startHelpTool(); }},
        {C::DevelopmentGuide, [this] { developmentGuide(); }},
        {C::About, [this] { ShowAboutBox(this); }},
    };
    for (const auto& [id, handler] : handlers)
        handlers_[id] = handler;
}

void TkmDesignerForm::addPage()
{
    // The page is added first so the options dialog can edit it; on cancel it is deleted again and
    // neither SetModified nor GoToPage runs.
    const int index = km::design::AddReportPage(report_.Pages);
    TkmPage& page = *report_.Pages[index];
    if (!DesignerEditors().PageOptions(this, page, state_.Options)) {
        report_.Pages.Delete(index);
        return;
    }
    SetModified(true);
    GoToPage(index);
}

void TkmDesignerForm::addDialogPage()
{
    const int index = km::design::AddDialogPage(report_.Pages);
    SetModified(true);
    GoToPage(index);
}

void TkmDesignerForm::deletePage()
{
    // A report keeps at least one page: with only one, nothing happens.
    if (report_.Pages.Count() < 2)
        return;
    if (!Interaction().AskYesNo(LoadText(km::txt::Confirm), LoadText(km::txt::DeletePageQuestion)))
        return;
    const int index = state_.PageIndex();
    // The selection is let go of the page before deletion, so it is not left tied to a deleted
    // page.
    state_.Selection.SetPage(nullptr);
    km::design::DeletePage(report_.Pages, index);
    // Undo history is cleared once the page list changes.
    clearHistory(true);
    SetModified(true);
    GoToPage(0);
}

void TkmDesignerForm::movePage(int from, int to)
{
    // The tab bar moved its tab already; the pages follow it. While the tab
    // is still dragged the bar is left alone, and the current page is
    // found again when the drag ends.
    const TkmPage* current = state_.Page();
    km::design::MovePage(report_.Pages, from, to);
    clearHistory(true);
    SetModified(true);
    // Finds the formerly current page by pointer; the search stops at the last index, so a page
    // that is not found (none was current) leaves the last page current. Example: with three
    // pages, moving the current one from 0 to 2 gives index 2.
    int index = 0;
    while (index < report_.Pages.Count() - 1 && report_.Pages[index] != current)
        ++index;
    if (tabs_->Dragging())
        state_.SetPageIndex(index);
    else
        GoToPage(index);
}

void TkmDesignerForm::pageOptions()
{
    TkmPage* page = state_.Page();
    if (!page)
        return;
    if (DesignerEditors().PageOptions(this, *page, state_.Options))
        SetModified(true);
    GoToPage(state_.PageIndex());
}

void TkmDesignerForm::deleteSelection()
{
    TkmPage* page = state_.Page();
    TkmSelection& sel = state_.Selection;
    if (!page || sel.Count() == 0)
        return;
    // Taken before any removal, so the redraw covers where the deleted objects were.
    const QRegion before = sel.Region(true);
    // Objects locked against deletion stay, deselected, and out of the undo
    // entry, so that an undo brings back exactly what went.
    for (TkmView* v : sel.Selected()) {
        if (v->Restrictions & rsDontDelete)
            v->IsSelected = false;
    }
    // The flags were cleared directly, so the selection recounts; if every selected object was
    // locked, no undo entry is recorded and nothing is deleted.
    sel.Recount();
    if (sel.Count() > 0)
        RecordChange(ckDelete);
    // Walks backwards so Delete(i) never shifts an object not yet visited.
    for (int i = page->Count() - 1; i >= 0; --i) {
        TkmView* v = page->Object(i);
        if (!v->IsSelected || (v->Restrictions & rsDontDelete))
            continue;
        // Each band naming the deleted child band as ChildBand, compared without case, loses that
        // link, so none points to a missing child.
        if (const auto* band = dynamic_cast<const TkmBandView*>(v); band && band->BandKind() == btChild) {
            for (TkmView* other : page->ObjectList()) {
                if (auto* owner = dynamic_cast<TkmBandView*>(other);
                    owner && owner->ChildBand.compare(band->Name, Qt::CaseInsensitive) == 0)
                    owner->ChildBand.clear();
            }
        }
        page->Delete(i);
    }
    sel.DeselectAll();
    RefreshTabs();
    surface_->Redraw(before);
    surface_->UpdateOverlay();
    SelectionChanged();
}

void TkmDesignerForm::zOrder(bool toFront)
{
    TkmPage* page = state_.Page();
    if (!page || state_.Selection.Count() == 0)
        return;
    // Recorded before the order changes; objects locked against moving stay where they are.
    RecordChange(ckZOrder);
    std::vector<TkmView*> moving;
    for (TkmView* v : page->ObjectList()) {
        if (v->IsSelected && !(v->Restrictions & rsDontMove))
            moving.push_back(v);
    }
    // Movers go one by one in page order to the end, or in reverse order to index 0, so they keep
    // their order among themselves. Example: A at 1 and B at 3 sent back: B goes to 0, then A to
    // 0, giving A, B.
    if (toFront) {
        for (TkmView* v : moving)
            page->Move(page->IndexOf(v), page->Count() - 1);
    } else {
        for (auto it = moving.rbegin(); it != moving.rend(); ++it)
            page->Move(page->IndexOf(*it), 0);
    }
    km::design::SortBandsToFront(*page);
    state_.Selection.ComputeGroupFrame();
    surface_->Redraw();
    surface_->UpdateOverlay();
}

void TkmDesignerForm::fitToGrid()
{
    TkmSelection& sel = state_.Selection;
    if (sel.Count() == 0)
        return;
    const int grid = state_.Options.GridSize;
    const QRegion before = sel.Region(true);
    RecordChange(ckModify);
    // Rounds to the nearest multiple of the grid size: with a grid of 8, 13 becomes 16 and 3
    // becomes 0.
    const auto fit = [grid](int value) { return km::roundToInt(static_cast<double>(value) / grid) * grid; };
    for (TkmView* v : sel.Selected()) {
        v->Left = fit(v->Left);
        v->Top = fit(v->Top);
        // A size rounding to zero takes one grid step instead: a width of 3 on a grid of 8 becomes
        // 8.
        v->Width = fit(v->Width) == 0 ? grid : fit(v->Width);
        v->Height = fit(v->Height) == 0 ? grid : fit(v->Height);
    }
    sel.ComputeGroupFrame();
    surface_->Redraw(before + sel.Region(true));
    surface_->UpdateOverlay();
    SelectionChanged();
}

void TkmDesignerForm::selectAll()
{
    state_.Selection.SelectAll();
    surface_->Redraw();
    surface_->UpdateOverlay();
    SelectionChanged();
}

void TkmDesignerForm::showHelp(const QString& anchor)
{
    TkmHelpWindow::ShowFor(*this, anchor);
}

void TkmDesignerForm::startHelpTool()
{
    // Until helpToolActive_ is reset, every application event passes through this form's event
    // filter, with the override cursor shown.
    helpToolActive_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void TkmDesignerForm::developmentGuide()
{
    // The guide is looked for beside the executable and opened when present; otherwise the help
    // window opens at the scripts anchor.
    const QString document = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kalmograph开发指南.doc"));
    if (QFileInfo::exists(document))
        Interaction().OpenDocument(document);
    else
        showHelp(QStringLiteral("scripts"));
}

/*
 * Builds and runs the report designer's main window around one report: the page tabs and a scroll
 * box whose holder widget carries the single work surface, plus a status panel, menus, toolbars
 * and a palette. Page switches go through GoToPage, which can move the surface into a separate
 * window for dialog pages and back again. Edits reach the form through the surface-host callbacks;
 * RecordChange feeds the change recorder and sets the report's modified flag, and SelectionChanged
 * makes toolbars, commands, status and listener follow the selection. Commands are actions whose
 * work and extra enabling rules are plugged in through SetCommandHandler; UpdateCommands combines
 * both. ShowModal runs a local event loop that closeEvent ends after the save question, storing
 * settings and the file name back into the report.
 */
#include "designer/DesignerForm.h"

#include "designer/BandOrder.h"
#include "designer/DesignerTools.h"
#include "designer/DialogPageWindow.h"
#include "designer/Editors.h"
#include "designer/HelpWindow.h"
#include "designer/Icons.h"
#include "designer/PageList.h"
#include "designer/PageTabs.h"
#include "designer/StatusPanel.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/SubReportView.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

// Flag 1 opens the full designer on the report's own file name; any other value gives the
// restricted mode and the untitled caption.
TkmDesignerForm::TkmDesignerForm(TkmReport& report, int flag, QWidget* parent)
    : QMainWindow(parent), report_(report), state_(report, flag == 1),
      fileName_(flag == 1 ? report.FileName : LoadText(km::txt::Untitled))
{
    setObjectName(QStringLiteral("TkmDesignerForm"));
    // Closing must only hide the window, so that ShowModal can go on after its loop ends and
    // return its result.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (fileName_.isEmpty())
        fileName_ = LoadText(km::txt::Untitled);
    // The rest of the form expects at least one page, so an empty report gets one before anything
    // is built.
    if (report_.Pages.Count() == 0)
        report_.Pages.AddPage();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new TkmPageTabs(central);
    scrollBox_ = new QScrollArea(central);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setWidgetResizable(false);
    scrollBox_->setBackgroundRole(QPalette::Dark);
    holder_ = new QWidget;
    holder_->setObjectName(QStringLiteral("PageHolder"));
    scrollBox_->setWidget(holder_);
    surface_ = new TkmDesignerPage(state_, *this, holder_);
    surface_->SetScrollBox(scrollBox_);
    // The form filters the viewport's events so that a resize re-places the page on it (see
    // eventFilter).
    scrollBox_->viewport()->installEventFilter(this);
    layout->addWidget(tabs_);
    layout->addWidget(scrollBox_, 1);
    setCentralWidget(central);

    status_ = new TkmStatusPanel(this);
    statusBar()->addWidget(status_, 1);
    // Clicking the units field cycles the measuring units and shows sizes again in the new unit.
    connect(status_, &TkmStatusPanel::unitsClicked, this, [this] {
        state_.Options.Units = km::design::NextUnits(state_.Options.Units);
        status_->SetUnits(state_.Options.Units);
        refreshStatus();
    });

    createActions();
    createMenus();
    createToolbars();
    installHandlers();
    DesignerEditors().DesignerCreated(*this);
    // Index -1 (no tabs) and re-selecting the current page are ignored, so GoToPage is not run
    // twice for one switch.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index != state_.PageIndex())
            GoToPage(index);
    });
    connect(tabs_, &TkmPageTabs::pageMoved, this, &TkmDesignerForm::movePage);
    // After a tab drag the page at the current tab is made current again, since the order of pages
    // may have changed.
    connect(tabs_, &TkmPageTabs::dragFinished, this, [this] { GoToPage(tabs_->currentIndex()); });

    QStringList families = QFontDatabase::families();
    state_.Defaults.ChooseFontName(families);
    // The default charset comes from a localised text as a number; a text that is not a number
    // gives 0.
    state_.Defaults.FontCharset = static_cast<std::uint8_t>(LoadText(km::txt::DefaultCharset).toInt());
    resize(1000, 720);
    AttachDesignerTools(*this);
}

TkmDesignerForm::~TkmDesignerForm()
{
    // The surface may be living in a dialog page's window; it is taken back before the form goes.
    closeDialogWindow();
}

void TkmDesignerForm::ShowDesigner()
{
    // Showing: commands by mode, a clean modified flag and history, page 0,
    // the select tool, the settings.
    readSettings();
    SetBandTitlesOnTabs(state_.Options.BandTitles);
    // Undo and redo are both cleared and the flag is cleared after them, so the report opens
    // unmodified with no history.
    clearHistory(true);
    SetModified(false);
    setPaletteTool(toolSelect, false);
    status_->SetUnits(state_.Options.Units);
    show();
    GoToPage(0);
    refreshTitle();
}

int TkmDesignerForm::ShowModal()
{
    // Stays mrCancel unless something else sets the result before the window closes.
    modalResult_ = mrCancel;
    QEventLoop loop;
    // loop_ is how closeEvent finds the loop to quit; it is reset once the loop has returned.
    loop_ = &loop;
    ShowDesigner();
    loop.exec();
    loop_ = nullptr;
    hide();
    return modalResult_;
}

void TkmDesignerForm::closeEvent(QCloseEvent* event)
{
    // Only the full mode asks about unsaved changes; the restricted mode always closes at once.
    if (state_.FullMode() && Modified()) {
        const QString question = LoadText(55306) + QLatin1Char(' ') + LoadText(55336) + QLatin1Char(' ') +
                                 QFileInfo(fileName_).fileName() + QLatin1Char('?');
        const int answer = Interaction().AskYesNoCancel(LoadText(km::txt::Confirm), question);
        bool saved = false;
        if (answer == mrYes) {
            try {
                // A failed save shows its error and leaves saved false, so the window stays open
                // below.
                saved = save();
            } catch (const km::Error& error) {
                Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
            }
        }
        // Cancel, or Yes with a save that failed, keeps the window open and the loop running.
        if (answer == mrCancel || (answer == mrYes && !saved)) {
            event->ignore();
            return;
        }
        if (answer == mrNo)
            modalResult_ = mrCancel;
    }
    event->accept();
    // The history is cleared and the settings and file name are stored only when the close goes
    // ahead.
    clearHistory(true);
    writeSettings();
    report_.FileName = fileName_;
    if (loop_)
        loop_->quit();
}

bool TkmDesignerForm::Modified() const { return report_.Modified != 0; }

void TkmDesignerForm::SetModified(bool modified)
{
    report_.Modified = modified ? 1 : 0;
    // Save is enabled only in the full mode and only while there are unsaved changes.
    if (QAction* save = Command(TkmCommand::Save))
        save->setEnabled(modified && state_.FullMode());
}

void TkmDesignerForm::RecordChange(TkmChangeKind kind)
{
    // The recorder is skipped when undo is turned off, but the report is still marked modified.
    if (changeRecorder_ && !state_.Options.DisableUndo)
        changeRecorder_(kind);
    SetModified(true);
}

void TkmDesignerForm::BeforeChange() { RecordChange(ckModify); }

void TkmDesignerForm::AfterChange()
{
    // Repaints the whole page and makes the toolbars and status follow the object that changed.
    surface_->Redraw();
    SelectionChanged();
}

void TkmDesignerForm::RedrawPage() { surface_->Redraw(); }

void TkmDesignerForm::SelectObject(const QString& name)
{
    TkmPage* page = state_.Page();
    // An object of the current page wins over the page-name form, so an object that happens to be
    // called "Page2" is selected, not page 2.
    if (TkmView* view = page ? page->FindObject(name) : nullptr) {
        const QRegion before = state_.Selection.Region(true);
        state_.Selection.SelectOnly(view);
        state_.Selection.UpdateLastClicked(view);
        // Repaints just the old selection plus the new object rather than the whole page.
        surface_->Redraw(before + view->ClipRegion(true));
        surface_->UpdateOverlay();
        SelectionChanged();
    } else if (name.startsWith(QLatin1String("Page"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Page names are one-based: "Page3" gives index 2; "Page" alone or "PageX" fails the
        // number and does nothing, and a number out of range is dropped by GoToPage.
        const int number = name.mid(4).toInt(&ok);
        if (ok)
            GoToPage(number - 1);
    }
}

QString TkmDesignerForm::InsertField() { return DesignerEditors().InsertField(this, report_); }

QString TkmDesignerForm::InsertExpression() { return DesignerEditors().InsertExpression(this, report_); }

void TkmDesignerForm::GoToPage(int index)
{
    // Out-of-range indexes are ignored, which the page-name form of SelectObject relies on.
    if (index < 0 || index >= report_.Pages.Count())
        return;
    state_.SetPageIndex(index);
    TkmPage* page = state_.Page();
    // Makes this report the engine's current one while its pages are being designed.
    Engine().CurrentReport = &report_;
    const bool dialog = page->PageType == ptDialog;
    // A dialog page is designed in a window of its own bounds; every other
    // page in the scroll box.
    closeDialogWindow();
    // The new window takes the surface and its actions, so shortcuts keep working there; moving or
    // resizing it marks the report modified.
    if (dialog) {
        dialogWindow_ = new TkmDialogPageWindow(*page, this);
        dialogWindow_->SetBoundsChanged([this] { SetModified(true); });
        dialogWindow_->addActions(actions());
        dialogWindow_->TakeSurface(surface_);
        surface_->SetScrollBox(nullptr);
        dialogWindow_->show();
    }
    // The palette shows the tools of this kind of page.
    for (auto it = paletteActions_.begin(); it != paletteActions_.end(); ++it) {
        const int tool = it.key();
        if (tool == toolSelect)
            continue;
        // Add-in tools are numbered from toolAddIn; any tool outside that range counts as not a
        // control, so it is visible only on report pages, and the select tool always stays
        // visible.
        const int addIn = tool - toolAddIn;
        const bool control = addIn >= 0 && addIn < AddInObjects().size() && AddInObjects().at(addIn).IsControl;
        it.value()->setVisible(dialog == control);
    }
    // A switch always returns to the select tool with the scroll box at its top-left.
    setPaletteTool(toolSelect, false);
    scrollBox_->horizontalScrollBar()->setValue(0);
    scrollBox_->verticalScrollBar()->setValue(0);
    placePage();
    RefreshTabs();
    surface_->PageChanged();
    SelectionChanged();
}

void TkmDesignerForm::closeDialogWindow()
{
    if (!dialogWindow_)
        return;
    // The surface goes back into the holder of the scroll box before the window is deleted, so it
    // is not deleted with it; the QPointer then reads null.
    surface_->setParent(holder_);
    surface_->SetScrollBox(scrollBox_);
    surface_->show();
    delete dialogWindow_;
}

void TkmDesignerForm::placePage()
{
    const TkmPage* page = state_.Page();
    if (!page)
        return;
    const QSize size = surface_->PageSize();
    if (page->PageType == ptDialog) {
        // A dialog page's surface lives in its own window, so the scroll box has nothing to
        // scroll.
        holder_->resize(0, 0);
        return;
    }
    const int client = scrollBox_->viewport()->width();
    const int position = state_.Options.PagePosition;
    // Left places the page by PagePosition with a 10-pixel margin; for example with a 800-pixel
    // viewport and a 600-pixel page, 5 gives (800-600)/2 = 100, 4 gives 800-600-11 = 189, and 3
    // gives 10. A page wider than the viewport less 11 pixels always starts at 10.
    int left = 10;
    if (client - 11 < size.width() || position == 3)
        left = 10;
    else if (position == 5)
        left = (client - size.width()) / 2;
    else
        left = client - size.width() - 11;
    surface_->setGeometry(left, 10, size.width(), size.height());
    // The holder is the page plus a 10-pixel margin all round, so the scroll bars can reach the
    // page's edges.
    holder_->resize(left + size.width() + 10, 10 + size.height() + 10);
}

bool TkmDesignerForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the font name opens the font dialog and is swallowed even while the box is
    // disabled.
    if (watched == fontName_->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        if (fontName_->isEnabled())
            chooseFont();
        return true;
    }
    // The resize is only observed, not consumed, so the viewport still handles it itself.
    if (watched == scrollBox_->viewport() && event->type() == QEvent::Resize)
        placePage();
    if (helpToolActive_ && event->type() == QEvent::MouseButtonPress) {
        // The help tool: the next click asks for help on what it hits.
        helpToolActive_ = false;
        // The help tool works once: the application-wide filter is taken off and the cursor
        // restored before the click is looked at.
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        // The help number is 400 + the control's tag, 430 + the tag for a
        // palette button; the guide has a section for each range.
        auto* widget = qobject_cast<QWidget*>(watched);
        const int tag = widget ? widget->property("kmTag").toInt() : 0;
        const bool paletteButton = widget && widget->property("kmPalette").toBool();
        // For example a palette button with tag 2 gives 432, the "objects" section; a control with
        // tag 5 gives 405, "formatting"; a widget without a tag gives 400, "window". The click
        // itself is swallowed.
        const int number = paletteButton ? 430 + tag : 400 + tag;
        showHelp(number >= 429 ? QStringLiteral("objects") : number > 400 ? QStringLiteral("formatting")
                                                                            : QStringLiteral("window"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TkmDesignerForm::refreshTitle()
{
    setWindowTitle(LoadText(km::txt::DesignerCaption) + QStringLiteral(" - ") + QFileInfo(fileName_).fileName());
}

void TkmDesignerForm::RefreshTabs() { tabs_->SetCaptions(km::design::PageTabCaptions(report_.Pages), state_.PageIndex()); }

void TkmDesignerForm::SelectionChanged()
{
    // The order matters: the toolbars and commands are brought in line before the listener hears
    // of the change.
    syncToolbars();
    UpdateCommands();
    refreshStatus();
    if (selectionListener_)
        selectionListener_();
}

QPoint TkmDesignerForm::SurfaceOrigin() const
{
    if (dialogWindow_)
        return QPoint();
    // The mapping is into the viewport, so scrolling right or down makes the coordinates negative.
    return surface_->mapTo(scrollBox_->viewport(), QPoint());
}

void TkmDesignerForm::refreshStatus()
{
    status_->SetTexts(km::design::SelectionStatus(state_.Selection, state_.Options.Units, nullptr));
    status_->SetObjectText(km::design::ObjectStatus(state_.Selection.Single()));
}

void TkmDesignerForm::StatusChanged(const km::design::StatusTexts* texts)
{
    if (texts)
        status_->SetTexts(*texts);
    else
        refreshStatus();
}

void TkmDesignerForm::ShowObjectMenu(const QPoint& globalPos)
{
    // The menu is rebuilt at each showing, so its items mirror the current enabled state of the
    // commands.
    objectMenu_->clear();
    for (const TkmCommand id : {TkmCommand::Cut, TkmCommand::Copy, TkmCommand::Paste, TkmCommand::Delete,
                                TkmCommand::SelectAll, TkmCommand::EditObject}) {
        QAction* action = objectMenu_->addAction(actions_.value(id)->icon(), LoadText(CommandInfo(id).PopupText));
        action->setEnabled(actions_.value(id)->isEnabled());
        // Items go through RunCommand, which checks the enabled state again at the time of the
        // click.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    // A single selected band adds its flag items; each toggle is recorded as a change before the
    // flag is flipped.
    if (auto* band = dynamic_cast<TkmBandView*>(state_.Selection.Single())) {
        objectMenu_->addSeparator();
        for (const TkmBandFlagInfo& item : BandMenuItems(band->BandKind())) {
            QAction* action = objectMenu_->addAction(QString::fromUtf8(item.MenuText));
            action->setCheckable(true);
            action->setChecked(band->Flags & item.Bit);
            connect(action, &QAction::triggered, this, [this, band, item] {
                RecordChange(ckModify);
                band->ToggleMenuFlag(item);
                surface_->Redraw();
            });
        }
    }
    objectMenu_->popup(globalPos);
}

void TkmDesignerForm::EditObject(bool textEditor)
{
    TkmView* view = state_.Selection.LastSelected();
    // Nothing opens without a last selected object or when that object is locked against content
    // editing.
    if (!view || (view->Restrictions & rsDontEditContents))
        return;
    TkmDesignerEditors& editors = DesignerEditors();
    // The normal editor of a sub-report opens the page it points at; its text editor still opens
    // as for any object.
    if (auto* sub = dynamic_cast<TkmSubReportView*>(view); sub && !textEditor) {
        GoToPage(sub->TargetPageIndex);
        return;
    }
    // The region before the editor is kept because the editor may move or resize the object; both
    // areas are repainted afterwards.
    const QRegion before = view->ClipRegion(true);
    bool changed = false;
    if (textEditor)
        changed = editors.EditText(this, *view);
    else if (auto* band = dynamic_cast<TkmBandView*>(view))
        changed = editors.EditBand(this, *band);
    else
        changed = editors.EditObject(this, *view);
    if (changed)
        SetModified(true);
    surface_->Redraw(before + view->ClipRegion(true));
    SelectionChanged();
}

void TkmDesignerForm::EditPage()
{
    TkmPage* page = state_.Page();
    if (!page)
        return;
    // A dialog page opens its script editor; other pages go through the page options command and
    // its enabled rule.
    if (page->PageType == ptDialog) {
        if (DesignerEditors().EditPageScript(this, *page))
            SetModified(true);
        return;
    }
    RunCommand(TkmCommand::PageOptions);
}

std::optional<int> TkmDesignerForm::ChooseBandType(bool subReportPage)
{
    // Expects a current page, since the page is passed to the editor by reference.
    return DesignerEditors().ChooseBandType(this, *state_.Page(), subReportPage);
}

void TkmDesignerForm::PagesChanged() { RefreshTabs(); }

void TkmDesignerForm::ToolChanged()
{
    if (QAction* action = paletteActions_.value(state_.Tool))
        action->setChecked(true);
}

void TkmDesignerForm::SetCommandHandler(TkmCommand id, std::function<void()> handler, std::function<bool()> enabled)
{
    handlers_[id] = std::move(handler);
    // Passing no rule removes one given before, leaving only the window's own rules.
    if (enabled)
        enablers_[id] = std::move(enabled);
    else
        enablers_.erase(id);
    UpdateCommands();
}

void TkmDesignerForm::RunCommand(TkmCommand id)
{
    const auto handler = handlers_.find(id);
    // Commands without a handler, or whose action is disabled, are silently ignored.
    if (handler == handlers_.end() || !actions_.value(id)->isEnabled())
        return;
    // A command's error reaches the user as one box; it never leaves the
    // event handler.
    try {
        handler->second();
    } catch (const km::Error& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    } catch (const std::exception& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromLocal8Bit(error.what()));
    }
}

void TkmDesignerForm::UpdateCommands()
{
    const km::design::CommandEnabling e =
        km::design::EnablingFor(km::design::SelectionKind(state_.Selection, false), state_.IsReportPage());
    for (const TkmCommandInfo& info : DesignerCommands()) {
        QAction* action = actions_.value(info.Id);
        if (!action)
            continue;
        // A command starts enabled when it has a handler and, if it is meant for the full mode
        // only, the full mode is on.
        bool on = handlers_.count(info.Id) != 0 && (!info.FullModeOnly || state_.FullMode());
        switch (info.Id) {
        case TkmCommand::Cut:
        case TkmCommand::Copy:
        case TkmCommand::Delete:
        case TkmCommand::BringToFront:
        case TkmCommand::SendToBack:
        case TkmCommand::FitToGrid: on = on && e.Arrange; break;
        case TkmCommand::EditObject: on = on && e.EditObject; break;
        case TkmCommand::Save: on = on && Modified(); break;
        case TkmCommand::Preview: on = on && !report_.IsComposite(); break;
        case TkmCommand::DeletePage: on = on && report_.Pages.Count() > 1; break;
        case TkmCommand::InsertFields: on = on && state_.IsReportPage(); break;
        default: break;
        }
        // A handler's own rule is only consulted while the command is still enabled, so it can
        // narrow but never widen the window's rules.
        if (const auto enabler = enablers_.find(info.Id); on && enabler != enablers_.end())
            on = enabler->second();
        action->setEnabled(on);
    }
    for (auto it = formatActions_.begin(); it != formatActions_.end(); ++it) {
        const int tag = it.key();
        using namespace km::design;
        // Tags of 100 and above, the range from font name to vertical alignment, font colour,
        // underline and justify follow the text state; all other tags follow the frame state.
        const bool text = tag >= 100 || (tag >= tagFontName && tag <= tagVertical) || tag == tagFontColor ||
                          tag == tagUnderline || tag == tagJustify;
        it.value()->setEnabled(text ? e.Text : e.Frame);
    }
    for (auto it = colorButtons_.begin(); it != colorButtons_.end(); ++it) {
        const int tag = it.key();
        it.value()->setEnabled(tag == km::design::tagFontColor ? e.Text : e.Frame);
    }
    fontName_->setEnabled(e.Text);
    fontSize_->setEnabled(e.Text);
    frameWidth_->setEnabled(e.Frame);
}

void TkmDesignerForm::readSettings()
{
    QSettings settings;
    state_.Options.Read(settings);
    settings.beginGroup(FormSettingsGroup(objectName()));
    // Missing position and size values keep the window's current geometry.
    const QRect bounds(settings.value(QStringLiteral("XPosition"), x()).toInt(),
                       settings.value(QStringLiteral("YPosition"), y()).toInt(),
                       settings.value(QStringLiteral("Width"), width()).toInt(),
                       settings.value(QStringLiteral("Height"), height()).toInt());
    // With no stored value the window opens maximised.
    const bool maximized = settings.value(QStringLiteral("Maximized"), true).toBool();
    settings.endGroup();
    // A stored size of 100 pixels or less in either direction is ignored.
    if (bounds.width() > 100 && bounds.height() > 100)
        setGeometry(bounds);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    applyGrayButtons();
    Command(TkmCommand::ShowGrid)->setChecked(state_.Options.GridShow);
    Command(TkmCommand::AlignToGrid)->setChecked(state_.Options.GridAlign);
}

void TkmDesignerForm::writeSettings() const
{
    QSettings settings;
    state_.Options.Write(settings);
    settings.beginGroup(FormSettingsGroup(objectName()));
    const bool maximized = isMaximized();
    // When maximised the normal geometry is stored, so the window comes back at its restored size
    // rather than the screen size.
    const QRect bounds = maximized ? normalGeometry() : geometry();
    settings.setValue(QStringLiteral("XPosition"), bounds.x());
    settings.setValue(QStringLiteral("YPosition"), bounds.y());
    settings.setValue(QStringLiteral("Width"), bounds.width());
    settings.setValue(QStringLiteral("Height"), bounds.height());
    settings.setValue(QStringLiteral("Maximized"), maximized);
    settings.endGroup();
}

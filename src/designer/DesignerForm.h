#pragma once

#include "app/Report.h"
#include "platform/Interaction.h"
#include "designer/Commands.h"
#include "designer/DesignerPage.h"
#include "designer/DesignerState.h"
#include "designer/Formatting.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>

class QActionGroup;
class QComboBox;
class QEventLoop;
class QFontComboBox;
class QMenu;
class QScrollArea;
class QToolBar;
class QToolButton;
class TkmDialogPageWindow;
class TkmPageTabs;
class TkmStatusPanel;
struct TkmEditorServices;

// The designer's main window: menus and toolbars over the page tabs and the
// work surface of the current page, with the status bar below. Opened
// modally by the report (Design) with the flag 1, or with 0 to edit one
// prepared page (restricted: no file, page, band or sub-report commands).
//
// Later parts of the designer build on it: the commands are actions made
// from the command table (Command(id)); SetCommandHandler gives a command
// its work; SetChangeRecorder receives every change before it is made
// (undo); RunEditor opens an object's editor by name.
class TkmDesignerForm : public QMainWindow, public TkmReportDesigner, private TkmSurfaceHost {
    Q_OBJECT
public:
    TkmDesignerForm(TkmReport& report, int flag, QWidget* parent = nullptr);
    ~TkmDesignerForm() override;

    // TkmReportDesigner.
    int ShowModal() override;
    // The showing steps of ShowModal without its loop: settings read, page 0
    // current, the window shown.
    void ShowDesigner();
    bool Modified() const override;
    void SetModified(bool modified) override;
    void BeforeChange() override;
    void AfterChange() override;
    void RedrawPage() override;
    void SelectObject(const QString& name) override;
    QString InsertField() override;
    QString InsertExpression() override;

    TkmReport& Report() const { return report_; }
    TkmDesignerState& State() { return state_; }
    TkmDesignerPage* Surface() const { return surface_; }
    QString FileName() const { return fileName_; }
    int CurrentPageIndex() const { return state_.PageIndex(); }

    // Makes the page current (a dialog page in its own window).
    void GoToPage(int index);
    // The toolbars, status bar and commands follow the selection.
    void SelectionChanged() override;
    // Rebuilds the page tabs' captions.
    void RefreshTabs();
    // Opens the editor of the single selected object (its text editor when
    // asked), or a sub-report's page.
    void EditObject(bool textEditor) override;
    // Opens the named editor ("MemoEditor", "PictureEditor", the editors of
    // dialog controls and components, ...) on the last selected object
    // unless it is locked against content editing; what it changes can be
    // undone.
    void RunEditor(const QString& editorName);

    QAction* Command(TkmCommand id) const { return actions_.value(id); }
    // Gives a command its work (and enables it); `enabled` says when it
    // may run, on top of the window's own rules.
    void SetCommandHandler(TkmCommand id, std::function<void()> handler, std::function<bool()> enabled = {});
    // Runs a command as its menu item or button would.
    void RunCommand(TkmCommand id);
    // Receives each change before it is made (insertions: after).
    void SetChangeRecorder(std::function<void(TkmChangeKind)> recorder) { changeRecorder_ = std::move(recorder); }
    // Called when the undo history must go: only the undo buffer (false:
    // a file opened, a new report) or undo and redo (true: pages deleted or
    // reordered, the window shown).
    void SetHistoryClearer(std::function<void(bool both)> clearer) { historyClearer_ = std::move(clearer); }
    // Brings the commands' enabled state in line.
    void UpdateCommands();
    // Hears every selection change after the toolbars and status followed
    // it (the inspector).
    void SetSelectionListener(std::function<void()> listener) { selectionListener_ = std::move(listener); }
    // The surface's top-left corner in its scroll box's visible area
    // (negative when scrolled); (0, 0) on a dialog page.
    QPoint SurfaceOrigin() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // TkmSurfaceHost.
    void RecordChange(TkmChangeKind kind) override;
    void StatusChanged(const km::design::StatusTexts* texts) override;
    void ShowObjectMenu(const QPoint& globalPos) override;
    void EditPage() override;
    std::optional<int> ChooseBandType(bool subReportPage) override;
    void PagesChanged() override;
    void ToolChanged() override;

    // Construction (DesignerForm.cpp, DesignerToolbars.cpp).
    void createActions();
    void createMenus();
    void createToolbars();
    QToolBar* createTextBar();
    QToolBar* createFrameBar();
    QToolBar* createObjectsBar();
    QToolBar* createAlignmentBar();
    QToolButton* colorButton(int tag, const QString& icon, int hint, QToolBar* bar);
    QComboBox* formatBox(QToolBar* bar, const QString& name, const QStringList& items, int hint, int tag);
    void installHandlers();
    void placePage();
    // Takes the surface back from a dialog page's window and closes it.
    void closeDialogWindow();
    void refreshTitle();
    void readSettings();
    void writeSettings() const;

    // Commands (DesignerFiles.cpp, DesignerPages.cpp).
    bool confirmChanges();
    bool save();
    bool saveAs();
    void newBlank();
    void newFromTemplate();
    void open();
    void preview();
    void addPage();
    void addDialogPage();
    void deletePage();
    void movePage(int from, int to);
    void pageOptions();
    void deleteSelection();
    void zOrder(bool toFront);
    void fitToGrid();
    void selectAll();
    void showHelp(const QString& anchor = QString());
    void showAbout();
    void developmentGuide();
    void startHelpTool();

    // Editors and the insert-database-fields tool (DesignerEditorCalls.cpp).
    bool runNamedEditor(const QString& editorName, TkmView& view);
    TkmEditorServices editorServices();
    void insertFields();

    // Formatting (DesignerToolbars.cpp).
    void applyFormat(int tag, const km::design::FormatValue& value);
    void syncToolbars();
    // Toolbar icons grey until pointed at, or in colour, as the option says.
    void applyGrayButtons();
    // The font dialog for the selected text objects.
    void chooseFont();
    void setPaletteTool(int tool, bool sticky);
    void refreshStatus();

    TkmReport& report_;
    TkmDesignerState state_;
    QString fileName_;
    bool saved_ = false;
    int modalResult_ = mrCancel;
    QEventLoop* loop_ = nullptr;
    bool syncingToolbars_ = false;
    bool helpToolActive_ = false;

    TkmPageTabs* tabs_ = nullptr;
    QScrollArea* scrollBox_ = nullptr;
    QWidget* holder_ = nullptr;
    TkmDesignerPage* surface_ = nullptr;
    TkmStatusPanel* status_ = nullptr;
    QPointer<TkmDialogPageWindow> dialogWindow_;
    QMenu* objectMenu_ = nullptr;

    QHash<TkmCommand, QAction*> actions_;
    std::map<TkmCommand, std::function<void()>> handlers_;
    std::map<TkmCommand, std::function<bool()>> enablers_;
    std::function<void(TkmChangeKind)> changeRecorder_;
    std::function<void(bool)> historyClearer_;
    std::function<void()> selectionListener_;
    void clearHistory(bool both)
    {
        if (historyClearer_)
            historyClearer_(both);
    }

    // Toolbar controls of the formatting commands, by tag.
    QHash<int, QAction*> formatActions_;
    QHash<int, QToolButton*> colorButtons_;
    QHash<int, QColor> colorBars_;
    QFontComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QComboBox* frameWidth_ = nullptr;
    QActionGroup* palette_ = nullptr;
    QHash<int, QAction*> paletteActions_;
    QList<QToolBar*> toolbars_;
};

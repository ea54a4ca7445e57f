#pragma once

#include "output/PreviewModel.h"

#include <QDialog>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;
class TkmPBox;
class TkmReport;

// The preview window: a toolbar (zoom, open, save, print, page setup,
// find, help, close), the page box with its scroll bars and page buttons,
// the status text, the zoom menu with the page commands (edit, add,
// remove), and the keys of a preview. While it shows a report it holds the
// report's prepared pages; a TkmPreview panel borrows its working area.
class TkmPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TkmPreviewForm(TkmReport& report, QWidget* parent = nullptr);
    ~TkmPreviewForm() override;

    TkmReport& Report() const { return report_; }
    TkmPreviewModel& Model() { return model_; }

    // Shows the report's pages: modally (answering the modal result) when
    // the report asks for a modal preview, else left open (0).
    int ShowReport(const QString& caption);
    void Connect();
    void Disconnect();
    void UpdateButtons();
    void ShowPages(bool reset);
    void Relayout();
    void UpdateStatus();
    int CurrentPageNo() const { return model_.CurrentPageNo(); }

    // The embedding panel: told of every page change; its wheel steps are
    // larger; its own context menu, if any, replaces the zoom menu.
    std::function<void(int pageNo)> PageChanged;
    int WheelStep = 1;
    QMenu* PanelMenu = nullptr;
    QWidget* PreviewPanel() const { return previewPanel_; }
    QWidget* Toolbar() const { return toolbar_; }
    // Whether the toolbar sits in this window (not lent to a panel).
    bool ToolbarInWindow() const;

    // The keys of the preview; true when the key was taken.
    bool HandleKey(QKeyEvent* event);
    void ScrollBy(int dx, int dy);
    void ShowContextMenu(const QPoint& globalPos);
    bool CanEditPages() const;

    // Commands.
    void ChooseZoom(int tag);
    void ShowZoomMenu();
    void GoToPage(int pageNo);
    void LoadReport();
    void SaveReport();
    void PrintReport();
    void FindText();
    bool FindNext();
    void EditPage();
    void AddPage();
    void RemovePage();
    void PageSetup();
    void Exit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QToolButton* addButton(const char* name, int glyph, int hint);
    void addSeparator(const char* name);
    void buildToolbar();
    void buildPreviewPanel();
    void buildMenu();
    void syncScrollBars();
    void checkZoomItem();
    void showStatus(int pageNo);
    // Runs a command; an error it raises is shown in an error box.
    void command(const std::function<void()>& work);
    // Prepares the report again after its printer or paper changed.
    void prepareAgain();

    TkmReport& report_;
    TkmPreviewModel model_;
    QWidget* toolbar_ = nullptr;
    QWidget* previewPanel_ = nullptr;
    TkmPBox* box_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    QLabel* label1_ = nullptr;
    QToolButton* zoomBtn_ = nullptr;
    QMenu* procMenu_ = nullptr;
    QActionGroup* zoomItems_ = nullptr;
    QAction* n4_ = nullptr;
    QAction* n5_ = nullptr;
    QAction* n6_ = nullptr;
    QAction* n7_ = nullptr;
    bool pageCommands_ = false;
    bool modal_ = false;
};

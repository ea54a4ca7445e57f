#pragma once

#include "app/Report.h"
#include "platform/Interaction.h"

#include <QMainWindow>

class QEventLoop;
class QScrollArea;
class QTabBar;
class TkmDesignerPage;

// The designer's main window: the page tabs over the work surface of the
// current page. Opened modally by the report (Design) with the flag 1, or
// with 0 to edit one prepared page.
class TkmDesignerForm : public QMainWindow, public TkmReportDesigner {
    Q_OBJECT
public:
    TkmDesignerForm(TkmReport& report, int flag, QWidget* parent = nullptr);
    ~TkmDesignerForm() override;

    int ShowModal() override;
    bool Modified() const override;
    void SetModified(bool modified) override;

    TkmReport& Report() const { return report_; }
    int CurrentPageIndex() const { return currentPage_; }
    void GoToPage(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshTitle();
    void refreshTabs();

    TkmReport& report_;
    const bool fullMode_;
    int currentPage_ = 0;
    int modalResult_ = mrCancel;
    QTabBar* tabs_;
    QScrollArea* scrollBox_;
    TkmDesignerPage* surface_;
    QEventLoop* loop_ = nullptr;
};

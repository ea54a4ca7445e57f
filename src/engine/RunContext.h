#pragma once

#include <QString>

#include <functional>
#include <vector>

class TkmEMFPages;
class TkmPageFormer;
class TkmReportDocument;
class TkmView;

// The state one preparation shares between its pages: which pass runs,
// whether the next page continues the last prepared page, and where the
// prepared pages go.
struct TkmRunContext {
    TkmReportDocument* OuterReport = nullptr;
    TkmReportDocument* CurrentReport = nullptr;

    // First pass of a two-pass preparation: nothing is written, scripts run.
    bool CountingPass = false;
    bool FinalPass = true;
    // The next template page continues the last prepared page.
    bool AppendPage = false;
    // The next report of a composite report starts on the last prepared page.
    bool NextToPrevPage = false;
    bool DialogCancelled = false;

    // Where the last formed page stopped, for a page that continues it.
    int SavedCurY = 0;
    int SavedBottomY = 0;
    bool SavedFooterPrinted = false;

    // Objects that want to hear of every text object written.
    std::vector<TkmView*> FlaggedObjects;

    // The former of another template page of the current report (for
    // sub-reports); nullptr when there is none.
    std::function<TkmPageFormer*(int pageIndex)> FormerOfPage;

    TkmEMFPages& Prepared() const;
    bool Terminated() const;
    // Progress with a page count, through the report's event or the
    // progress display.
    void ReportProgress(int count) const;
};

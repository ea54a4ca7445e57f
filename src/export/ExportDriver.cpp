// The report's export: drives a filter over the prepared pages, after the
// preparation or while it runs.

#include "export/ExportDriver.h"

#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "export/ExportFilter.h"
#include "export/ExportOutput.h"
#include "export/PageExportThread.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/View.h"
#include "platform/ScopedValue.h"
#include "platform/KmLocale.h"

#include <exception>
#include <optional>
#include <thread>

namespace {

// Connects the filter to the files of one export for the life of a scope.
class AttachedOutput {
public:
    AttachedOutput(TkmExportFilter& filter, TkmExportOutput& output) : filter_(filter) { filter.AttachOutput(&output); }
    ~AttachedOutput() { filter_.AttachOutput(nullptr); }
    AttachedOutput(const AttachedOutput&) = delete;
    AttachedOutput& operator=(const AttachedOutput&) = delete;

private:
    TkmExportFilter& filter_;
};

// One export into one file: asks the before-export event and the options,
// stages the output and drives the filter page by page.
class ExportRun {
public:
    ExportRun(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName)
        : report_(report), filter_(filter), currentFilter_(report.CurrentFilter, &filter)
    {
        filter.FileName = fileName;
    }

    // The before-export event and the options dialog; false when either
    // called the export off. Then the output is staged.
    bool Start()
    {
        bool bContinue = true;
        if (filter_.OnBeforeExport)
            filter_.OnBeforeExport(filter_.FileName, bContinue);
        if (!bContinue || filter_.AskOptions() != mrOk)
            return false;
        output_.emplace(filter_.FileName, filter_.WritesMainFile());
        attached_.emplace(filter_, *output_);
        return true;
    }

    void ExportPage(int index)
    {
        filter_.BeginExportPage();
        report_.PreparedPages.ExportPage(index, filter_);
        filter_.EndExportPage();
    }

    // A page taken out of the store; on any thread, touching only the page
    // and the filter.
    void ExportTaken(TkmTakenPage& page)
    {
        filter_.BeginExportPage();
        TkmEMFPages::ExportTakenPage(page, filter_);
        filter_.EndExportPage();
    }

    // Puts the files in place and tells the filter and the after-export event.
    void Finish()
    {
        output_->Commit();
        filter_.ExportFinished();
        if (filter_.OnAfterExport)
            filter_.OnAfterExport(filter_.FileName);
    }

private:
    TkmReportDocument& report_;
    TkmExportFilter& filter_;
    const km::ScopedValue<TkmExportFilter*> currentFilter_;
    std::optional<TkmExportOutput> output_;
    std::optional<AttachedOutput> attached_;
};

// Whether the pages of the report can be exported on a second thread while
// it is prepared: the filter says its pages need nothing else, there is a
// second core, and the report pages hold only the built-in kinds of
// objects, whose reading and export touch nothing shared.
bool exportsOnSecondThread(const TkmReportDocument& report, const TkmExportFilter& filter)
{
    if (!filter.ExportsOnOwnThread() || std::thread::hardware_concurrency() < 2)
        return false;
    for (int i = 0; i < report.Pages.Count(); ++i) {
        const TkmPage& page = *report.Pages.Pages(i);
        if (page.PageType == ptDialog)
            continue;
        for (const TkmView* view : page.ObjectList()) {
            if (view->ObjKind == okAddIn)
                return false;
        }
    }
    return true;
}

// Exports the pages the preparation finishes, as it finishes them: at once,
// or on a second thread while the next pages are formed. An error of the
// filter stops the preparation and is kept to be raised afterwards.
class PagesAsFormed : public TkmPageSink {
public:
    PagesAsFormed(TkmReportDocument& report, ExportRun& run, const TkmPageRange& pages, bool ownThread)
        : report_(report), run_(run), pages_(pages)
    {
        if (ownThread) {
            // A few pages ahead are enough to keep both threads busy.
            constexpr std::size_t kPagesAhead = 4;
            thread_.emplace([&run](TkmTakenPage& page) { run.ExportTaken(page); }, kPagesAhead);
        }
        report.PreparedPages.SetSink(this);
    }
    ~PagesAsFormed() override { report_.PreparedPages.SetSink(nullptr); }
    PagesAsFormed(const PagesAsFormed&) = delete;
    PagesAsFormed& operator=(const PagesAsFormed&) = delete;

    void PageFinished(int index) override
    {
        if (failure_ || !pages_.Contains(index + 1))
            return;
        if (thread_) {
            if (!thread_->Put(report_.PreparedPages.TakePage(index)))
                report_.Terminated = true;
            return;
        }
        try {
            // Filters find the pages through the report being exported.
            const km::ScopedValue<TkmReportDocument*> current(Engine().CurrentReport, &report_);
            run_.ExportPage(index);
        } catch (...) {
            failure_ = std::current_exception();
            report_.Terminated = true;
        }
    }

    // Raises the error of a failed export of a page.
    void RaiseFailure()
    {
        if (thread_ && thread_->Failed())
            thread_->Finish();
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // Waits until every page handed on is exported; raises as RaiseFailure.
    void Finish()
    {
        if (thread_)
            thread_->Finish();
        RaiseFailure();
    }

private:
    TkmReportDocument& report_;
    ExportRun& run_;
    const TkmPageRange& pages_;
    std::exception_ptr failure_;
    // Declared last: destroyed (the pages still waiting dropped, the thread
    // ended) before anything it reaches.
    std::optional<TkmPageExportThread> thread_;
};

}  // namespace

namespace km {

bool ExportPrepared(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName,
                    const TkmPageRange& pages)
{
    const TkmRunModeScope build(rmBuild);
    ExportRun run(report, filter, fileName);
    if (!run.Start())
        return false;
    TkmEngineState& engine = Engine();
    const km::ScopedValue<TkmReportDocument*> currentReport(engine.CurrentReport, &report);
    const int total = report.PreparedPages.Count();
    const km::ScopedValue<int> totalPages(engine.TotalPages, total);
    report.Terminated = false;

    const QString label = LoadText(km::txt::ProcessingPage) + QStringLiteral("  ");
    auto progress = [&](int pageNumber, bool withTotal) {
        if (!report.ShowProgress)
            return;
        QString text = label + QString::number(pageNumber);
        if (withTotal)
            text += QLatin1Char(' ') + LoadText(km::txt::Of) + QLatin1Char(' ') + QString::number(total);
        Interaction().SetProgressText(text);
    };
    auto pageLoop = [&]() -> int {
        progress(1, false);
        Interaction().ProcessPendingEvents(report.Terminated);
        for (const int pageNumber : pages.Pages(total)) {
            if (report.Terminated)
                return mrCancel;
            run.ExportPage(pageNumber - 1);
            progress(pageNumber, true);
            Interaction().ProcessPendingEvents(report.Terminated);
        }
        if (report.Terminated)
            return mrCancel;
        filter.EndExportDoc();
        return mrOk;
    };

    filter.BeginExportDoc();
    int result = mrOk;
    if (report.ShowProgress) {
        QString caption = LoadText(km::txt::PreparingReport);
        if (!report.Title.isEmpty())
            caption += QStringLiteral(" - ") + report.Title;
        result = Interaction().RunProgress(caption, pageLoop, report.Terminated);
    } else {
        result = pageLoop();
    }
    if (result != mrOk || report.Terminated)
        return false;
    run.Finish();
    return true;
}

bool ExportWhilePreparing(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName,
                          const TkmPageRange& pages, const std::function<bool()>& prepare)
{
    ExportRun run(report, filter, fileName);
    if (!run.Start())
        return false;
    {
        const TkmRunModeScope build(rmBuild);
        const km::ScopedValue<TkmReportDocument*> currentReport(Engine().CurrentReport, &report);
        filter.BeginExportDoc();
    }
    bool prepared = false;
    {
        PagesAsFormed sink(report, run, pages, exportsOnSecondThread(report, filter));
        prepared = prepare();
        sink.RaiseFailure();
        if (!prepared || report.Terminated)
            return false;
        // The last pages are finished with the preparation.
        report.PreparedPages.FinishPagesBefore(report.PreparedPages.Count());
        sink.Finish();
    }
    const TkmRunModeScope build(rmBuild);
    const km::ScopedValue<TkmReportDocument*> currentReport(Engine().CurrentReport, &report);
    filter.EndExportDoc();
    run.Finish();
    return true;
}

}  // namespace km

// The report's export: drives a filter over the prepared pages, after the
// preparation or while it runs.

#include "export/ExportDriver.h"

#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "export/ExportFilter.h"
#include "export/ExportOutput.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/ScopedValue.h"
#include "platform/KmLocale.h"

#include <exception>
#include <optional>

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

// Exports the pages the preparation finishes, as it finishes them. An error
// of the filter stops the preparation and is kept to be raised afterwards.
class PagesAsFormed : public TkmPageSink {
public:
    PagesAsFormed(TkmReportDocument& report, ExportRun& run, const TkmPageRange& pages)
        : report_(report), run_(run), pages_(pages)
    {
        report.PreparedPages.SetSink(this);
    }
    ~PagesAsFormed() override { report_.PreparedPages.SetSink(nullptr); }
    PagesAsFormed(const PagesAsFormed&) = delete;
    PagesAsFormed& operator=(const PagesAsFormed&) = delete;

    void PageFinished(int index) override
    {
        if (failure_ || !pages_.Contains(index + 1))
            return;
        try {
            // Filters find the pages through the report being exported.
            const km::ScopedValue<TkmReportDocument*> current(Engine().CurrentReport, &report_);
            run_.ExportPage(index);
        } catch (...) {
            failure_ = std::current_exception();
            report_.Terminated = true;
        }
    }

    void RaiseFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    TkmReportDocument& report_;
    ExportRun& run_;
    const TkmPageRange& pages_;
    std::exception_ptr failure_;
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
        const PagesAsFormed sink(report, run, pages);
        prepared = prepare();
        sink.RaiseFailure();
        if (!prepared || report.Terminated)
            return false;
        // The last pages are finished with the preparation.
        report.PreparedPages.FinishPagesBefore(report.PreparedPages.Count());
        sink.RaiseFailure();
    }
    const TkmRunModeScope build(rmBuild);
    const km::ScopedValue<TkmReportDocument*> currentReport(Engine().CurrentReport, &report);
    filter.EndExportDoc();
    run.Finish();
    return true;
}

}  // namespace km

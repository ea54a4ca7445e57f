// The report's export: drives a filter over the prepared pages.

#include "export/ExportDriver.h"

#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "export/ExportFilter.h"
#include "export/ExportOutput.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/ScopedValue.h"
#include "platform/KmLocale.h"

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

}  // namespace

namespace km {

bool ExportPrepared(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName,
                    const TkmPageRange& pages)
{
    const TkmRunModeScope build(rmBuild);
    const km::ScopedValue<TkmExportFilter*> currentFilter(report.CurrentFilter, &filter);
    filter.FileName = fileName;
    bool bContinue = true;
    if (filter.OnBeforeExport)
        filter.OnBeforeExport(filter.FileName, bContinue);
    if (!bContinue || filter.AskOptions() != mrOk)
        return false;

    TkmExportOutput output(filter.FileName, filter.WritesMainFile());
    const AttachedOutput attached(filter, output);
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
            filter.BeginExportPage();
            report.PreparedPages.ExportPage(pageNumber - 1, filter);
            progress(pageNumber, true);
            Interaction().ProcessPendingEvents(report.Terminated);
            filter.EndExportPage();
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
    output.Commit();
    filter.ExportFinished();
    if (filter.OnAfterExport)
        filter.OnAfterExport(filter.FileName);
    return true;
}

}  // namespace km

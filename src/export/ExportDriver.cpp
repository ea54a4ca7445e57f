// The report's export: drives a filter over the prepared pages.

#include "app/Interaction.h"
#include "app/Report.h"
#include "export/ExportFilter.h"
#include "export/ExportOutput.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/ScopedValue.h"
#include "script/KmLocale.h"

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

bool TkmReport::ExportPrepared(TkmExportFilter& filter, const QString& fileName)
{
    return ExportPrepared(filter, fileName, TkmPageRange());
}

bool TkmReport::ExportPrepared(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages)
{
    const TkmRunModeScope build(rmBuild);
    const km::ScopedValue<TkmExportFilter*> current(CurrentFilter, &filter);
    filter.FileName = fileName;
    bool bContinue = true;
    if (filter.OnBeforeExport)
        filter.OnBeforeExport(filter.FileName, bContinue);
    if (!bContinue || filter.AskOptions() != mrOk)
        return false;

    TkmExportOutput output(filter.FileName, filter.WritesMainFile());
    const AttachedOutput attached(filter, output);
    TkmEngineState& engine = Engine();
    const km::ScopedValue<TkmReport*> report(engine.CurrentReport, this);
    const int total = PreparedPages.Count();
    const km::ScopedValue<int> totalPages(engine.TotalPages, total);
    Terminated = false;

    const QString label = LoadText(55205) + QStringLiteral("  ");
    auto progress = [&](int pageNumber, bool withTotal) {
        if (!ShowProgress)
            return;
        QString text = label + QString::number(pageNumber);
        if (withTotal)
            text += QLatin1Char(' ') + LoadText(55199) + QLatin1Char(' ') + QString::number(total);
        Interaction().SetProgressText(text);
    };
    auto pageLoop = [&]() -> int {
        progress(1, false);
        Interaction().ProcessPendingEvents(*this);
        for (const int pageNumber : pages.Pages(total)) {
            if (Terminated)
                return mrCancel;
            filter.BeginExportPage();
            PreparedPages.ExportPage(pageNumber - 1, filter);
            progress(pageNumber, true);
            Interaction().ProcessPendingEvents(*this);
            filter.EndExportPage();
        }
        if (Terminated)
            return mrCancel;
        filter.EndExportDoc();
        return mrOk;
    };

    filter.BeginExportDoc();
    int result = mrOk;
    if (ShowProgress) {
        QString caption = LoadText(55203);
        if (!Title.isEmpty())
            caption += QStringLiteral(" - ") + Title;
        result = Interaction().RunProgress(*this, caption, pageLoop);
    } else {
        result = pageLoop();
    }
    if (result != mrOk || Terminated)
        return false;
    output.Commit();
    filter.ExportFinished();
    if (filter.OnAfterExport)
        filter.OnAfterExport(filter.FileName);
    return true;
}

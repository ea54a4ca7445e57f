/*
 * Turns a report template into prepared pages and serves the page variables that scripts read
 * during that run. Prepare keeps a copy of each template, calls build, puts the templates back,
 * and maps the error, cancel and result state to a TkmPrepareResult. build picks a single pass, or
 * a counting pass followed by a final pass, with or without a progress window. runPass hands
 * composite reports to buildComposite and others to buildPages; buildPages keeps one TkmPageFormer
 * per page in formers_ across both passes, runs the dialog pages, and lets formPages form the
 * report pages. While it lives, the object is the scripts' FormingPage, and Value, Assign and
 * Request act on the former of the current band or the page being formed.
 */
#include "engine/Preparation.h"

#include "platform/Interaction.h"
#include "formats/ReportDocument.h"
#include "engine/ReportUtils.h"
#include "data/KmDataset.h"
#include "engine/PageFormer.h"
#include "model/Control.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/ScopedValue.h"
#include "script/Interpreter.h"
#include "platform/KmLocale.h"
#include "engine/ValueResolver.h"

#include <QBuffer>

namespace {


// The template of a report, kept in memory while the report is prepared and
// put back afterwards.
class SavedTemplate {
public:
    // The report is written to an in-memory buffer at construction. Restore reads that copy back,
    // undoing whatever the run changed in the template since.
    explicit SavedTemplate(TkmReportDocument& report) : report_(report)
    {
        buffer_.open(QIODevice::ReadWrite);
        report_.SaveToStream(buffer_);
    }
    void Restore()
    {
        buffer_.seek(0);
        report_.LoadFromStream(buffer_);
    }

private:
    TkmReportDocument& report_;
    QBuffer buffer_;
};

// True for controls that are not non-visual ones; one such control on a dialog page makes
// startDialogPage show a window.
bool isVisualControl(const TkmView* view)
{
    return dynamic_cast<const TkmControl*>(view) && !dynamic_cast<const TkmNonVisualControl*>(view);
}

}  // namespace

TkmPreparation::TkmPreparation(TkmReportDocument& report) : report_(report)
{
    run_.OuterReport = &report;
    run_.CurrentReport = &report;
    // Scripts reach page formers by index within the current report. If that report has no
    // formers, or the index is out of range, the result is nullptr.
    run_.FormerOfPage = [this](int index) -> TkmPageFormer* {
        auto it = formers_.find(run_.CurrentReport);
        if (it == formers_.end() || index < 0 || index >= static_cast<int>(it->second.size()))
            return nullptr;
        return it->second[static_cast<size_t>(index)].get();
    };
    // The previous FormingPage is kept so the destructor can put it back.
    previousFormingPage_ = km::script::Globals().FormingPage;
    km::script::Globals().FormingPage = this;
}

TkmPreparation::~TkmPreparation()
{
    km::script::Globals().FormingPage = previousFormingPage_;
    // Current band pointers are cleared because they may refer into formers this object owned.
    Engine().CurrentBand = nullptr;
    km::script::Globals().Aggregator.CurrentBand = nullptr;
}

TkmPrepareResult TkmPreparation::Prepare()
{
    TkmEngineState& engine = Engine();
    report_.SelectPrinter(report_.PrinterName);
    engine.RunMode = rmBuild;
    engine.CurrentPage = nullptr;
    engine.CurrentBand = nullptr;
    engine.OuterReport = &report_;
    engine.CurrentReport = &report_;
    // Aligned views take their places before the template is kept.
    report_.Pages.PrepareAlignedViews();
    for (TkmReportDocument* r : report_.ComposedReports())
        r->Pages.PrepareAlignedViews();
    doublePass_ = report_.DoublePassReport;
    // A single pass knows no page count; nothing is left from an earlier run.
    engine.TotalPages = 0;
    // doublePassReport_ starts at 1 for a double-pass report, so the first build makes the
    // counting pass; runPass sets it to 0 before building the final pass.
    doublePassReport_ = doublePass_ ? 1 : 0;
    report_.DoublePass = doublePass_;
    km::script::InstallReportEvaluation(report_);

    std::vector<std::pair<TkmReportDocument*, std::unique_ptr<SavedTemplate>>> saved;
    // Each composed report keeps its own template copy and gets its OnBeginDoc before the
    // composite's own.
    if (report_.IsComposite()) {
        const QList<TkmReportDocument*> reports = report_.ComposedReports();
        for (TkmReportDocument* r : reports)
            saved.emplace_back(r, std::make_unique<SavedTemplate>(*r));
        for (TkmReportDocument* r : reports) {
            if (r->OnBeginDoc)
                r->OnBeginDoc();
        }
    } else {
        saved.emplace_back(&report_, std::make_unique<SavedTemplate>(report_));
    }
    if (report_.OnBeginDoc)
        report_.OnBeginDoc();

    bool result = false;
    try {
        result = build(report_);
    } catch (const std::exception& error) {
        ReportError(error);
    }
    // Formers are released before OnEndDoc, whatever build returned.
    formers_.clear();
    if (report_.OnEndDoc)
        report_.OnEndDoc();
    // The error state is copied here and set again after the templates are restored and evaluation
    // is reinstalled, so the caller sees the run's error.
    const bool failed = engine.ErrorFlag;
    const QString errorText = engine.ErrorText;

    engine.CurrentBand = nullptr;
    km::script::Globals().Aggregator.CurrentBand = nullptr;
    for (auto& [r, stream] : saved) {
        if (report_.IsComposite() && r->OnEndDoc)
            r->OnEndDoc();
        stream->Restore();
    }
    engine.RunMode = rmBuild;
    engine.CurrentReport = &report_;
    engine.OuterReport = &report_;
    km::script::InstallReportEvaluation(report_);
    report_.FinalPass = false;

    // A failed run shows the error and discards its pages; a cancelled dialog discards them too.
    // Failure ranks before cancelling, and build returning false also gives Cancelled.
    if (failed) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), errorText);
        report_.PreparedPages.Clear();
        engine.ErrorFlag = true;
        engine.ErrorText = errorText;
    } else if (run_.DialogCancelled) {
        report_.PreparedPages.Clear();
    }
    run_.CountingPass = false;
    engine.CurrentBand = nullptr;
    if (failed)
        return TkmPrepareResult::Failed;
    if (run_.DialogCancelled || !result)
        return TkmPrepareResult::Cancelled;
    return TkmPrepareResult::Prepared;
}

bool TkmPreparation::build(TkmReportDocument& report)
{
    TkmEngineState& engine = Engine();
    report.Terminated = false;
    run_.AppendPage = false;
    run_.CountingPass = false;
    // The defaults are for a final pass; the counting pass below switches them off.
    run_.FinalPass = true;
    report.FinalPass = true;
    engine.PageNo = 0;
    report.PreparedPages.Clear();
    QString caption = LoadText(km::txt::PreparingReport);
    if (!report.Title.isEmpty())
        caption += QStringLiteral(" - ") + report.Title;
    const bool window = report.ShowProgress && !report.OnProgress;
    auto work = [this, &report] { return runPass(report); };

    // This is the first of two passes, which only counts pages. runPass calls build again for the
    // final pass, so without a window this one call makes both passes; with a window, both run
    // inside RunProgress.
    if (doublePassReport_ > 0) {
        run_.CountingPass = true;
        run_.FinalPass = false;
        report.FinalPass = false;
        if (!window) {
            runPass(report);
            return !report.Terminated;
        }
        report.ProgressPrefix = LoadText(km::txt::FirstPassPrefix);
        Interaction().SetProgressText(report.ProgressPrefix + QStringLiteral("  1"));
        return Interaction().RunProgress(caption, work, report.Terminated) != mrCancel;
    }
    if (!window) {
        doublePassReport_ = doublePass_ ? -1 : 0;
        runPass(report);
        return true;
    }
    report.ProgressPrefix = LoadText(km::txt::ProcessingPage);
    Interaction().SetProgressText(report.ProgressPrefix + QStringLiteral("  1"));
    // A final pass with a window is the nested call made from runPass while the counting pass's
    // RunProgress is open. It therefore runs directly instead of opening a second window.
    if (doublePass_) {
        doublePassReport_ = -1;
        runPass(report);
        return true;
    }
    engine.TotalPages = 0;
    return Interaction().RunProgress(caption, work, report.Terminated) != mrCancel;
}

int TkmPreparation::runPass(TkmReportDocument& report)
{
    if (report.IsComposite())
        buildComposite(report);
    else
        buildPages(report);
    if (run_.FinalPass)
        return report.Terminated ? mrCancel : mrOk;
    // End of the first of two passes: the second knows the page count.
    Engine().TotalPages = report.PreparedPages.Count();
    // With doublePassReport_ at 0, the nested build makes a final pass. A run stopped in either
    // pass leaves no pages and returns mrCancel.
    doublePassReport_ = 0;
    int result = mrOk;
    if (!report.Terminated)
        build(report);
    if (report.Terminated) {
        report.PreparedPages.Clear();
        result = mrCancel;
    }
    doublePassReport_ = -1;
    return result;
}

void TkmPreparation::buildPages(TkmReportDocument& report)
{
    TkmEngineState& engine = Engine();
    Interaction().ProcessPendingEvents(report_.Terminated);
    report.BuiltHere = true;
    engine.RunMode = rmBuild;
    run_.CurrentReport = &report;
    engine.CurrentReport = &report;
    if (&report != &report_) {
        // Each report of a composite answers with its own dictionary and events.
        const double date = km::script::Globals().StartDate;
        const double time = km::script::Globals().StartTime;
        km::script::InstallReportEvaluation(report);
        km::script::Globals().StartDate = date;
        km::script::Globals().StartTime = time;
        report.Terminated = false;
    }
    report.Dictionary.ClearCache();
    engine.ErrorFlag = false;

    // A multiple report forms all its pages once per record of its dataset.
    const bool multiple = report.Dataset && report.ReportType == rtMultiple;
    std::vector<std::unique_ptr<TkmPageFormer>>& formers = formers_[&report];
    try {
        if (multiple) {
            report.Dataset->Init();
            report.Dataset->First();
        }
        // New formers are made in the counting pass or when none exist. In the final pass of two,
        // the counting pass's formers and their bands are reused, and dialog pages are not shown
        // again.
        const bool firstPass = !run_.FinalPass || formers.empty();
        if (firstPass) {
            run_.FlaggedObjects.clear();
            formers.clear();
            for (int i = 0; i < report.Pages.Count(); ++i)
                formers.push_back(std::make_unique<TkmPageFormer>(*report.Pages[i], run_));
            run_.DialogCancelled = false;
        }
        // Dialog pages run in page order until one is cancelled, which then skips forming.
        for (int i = 0; i < report.Pages.Count() && !run_.DialogCancelled; ++i) {
            TkmPage& page = *report.Pages[i];
            if (page.PageType == ptDialog && firstPass)
                startDialogPage(page);
        }
        if (!run_.DialogCancelled)
            formPages(report, formers, multiple);
    } catch (const std::exception& error) {
        ReportError(error);
    }
    // EndPage runs even after an exception, report pages before dialog pages; in a counting pass
    // it keeps the bands for the final one.
    for (TkmPageType type : {ptReport, ptDialog}) {
        for (const auto& former : formers) {
            if (former->Page.PageType == type)
                former->EndPage();
        }
    }
    if (multiple)
        report.Dataset->Exit();
    forming_ = nullptr;
}

void TkmPreparation::formPages(TkmReportDocument& report, std::vector<std::unique_ptr<TkmPageFormer>>& formers,
                               bool multiple)
{
    TkmEngineState& engine = Engine();
    // firstPass is read from the first former's Started before StartPage runs. When it is set,
    // each report page collects its aggregates with forming_ pointing at it.
    const bool firstPass = !formers.empty() && !formers.front()->Started;
    for (const auto& former : formers) {
        if (former->Page.PageType == ptReport)
            former->StartPage();
    }
    if (firstPass) {
        for (const auto& former : formers) {
            if (former->Page.PageType == ptReport) {
                forming_ = former.get();
                former->CollectAggregates();
            }
        }
    }
    const int count = static_cast<int>(formers.size());
    // A multiple report makes one round per dataset record, any other report a single round; a
    // stop request ends both loops.
    for (;;) {
        run_.ReportProgress(engine.PageNo + 1);
        for (int j = 0; j < count && !run_.Terminated(); ++j) {
            TkmPageFormer& former = *formers[static_cast<size_t>(j)];
            TkmPage& page = former.Page;
            engine.CurrentPage = &page;
            forming_ = &former;
            // Invisible pages only run their script; dialog pages and pages marked Skip are not
            // formed.
            if (!page.Visible) {
                former.RunPageScript();
                continue;
            }
            if (page.PageType != ptReport || former.Skip)
                continue;
            former.Mode = 0;
            former.FormPage();
            run_.AppendPage = false;
            const bool last = j == count - 1;
            // The following page prints onto this one when it is marked PrintToPrevPage. For the
            // last page, it does so when the next composed report continues here and a multiple
            // report's dataset is at Eof. PageNo is then lowered by one for the next FormPage;
            // otherwise numbering resumes after the prepared pages.
            if ((last && run_.NextToPrevPage && (!multiple || report.Dataset->Eof()))
                || (!last && formers[static_cast<size_t>(j + 1)]->Page.PrintToPrevPage)) {
                run_.AppendPage = true;
                --engine.PageNo;
            } else {
                engine.PageNo = report_.PreparedPages.Count();
                run_.ReportProgress(engine.PageNo);
            }
        }
        run_.ReportProgress(engine.PageNo);
        if (multiple)
            report.Dataset->Next();
        if (run_.Terminated() || !multiple || report.Dataset->Eof())
            break;
    }
}

void TkmPreparation::startDialogPage(TkmPage& page)
{
    TkmEngineState& engine = Engine();
    engine.CurrentPage = &page;
    bool visual = false;
    TkmReportDocument* report = run_.CurrentReport;
    // Each object is tied to the page, and data components of non-visual controls pass through
    // OnCustomizeObject. Any visual control makes the page a window.
    for (TkmView* view : page.ObjectList()) {
        view->OwnerPage = &page;
        if (auto* component = dynamic_cast<TkmNonVisualControl*>(view);
            component && component->DataComponent && report->OnCustomizeObject)
            report->OnCustomizeObject(component->DataComponent);
        visual = visual || isVisualControl(view);
    }
    // The script runs through a temporary former. dialogResult_ is reset first, and the return
    // value is whatever a MODALRESULT assignment stored while the script ran.
    auto runScript = [this, &page]() -> int {
        dialogResult_ = 0;
        TkmPageFormer former(page, run_);
        former.RunPageScript();
        return dialogResult_;
    };
    // An invisible page, or one without visual controls, only runs its script. A window closed
    // with mrCancel marks the run cancelled.
    if (visual && page.Visible) {
        const int result = Interaction().ShowDialogPage(page, runScript);
        run_.DialogCancelled = result == mrCancel;
    } else {
        runScript();
    }
}

bool TkmPreparation::samePaper(const TkmPage& a, const TkmPage& b) const
{
    // Only pages of equal orientation and paper size let the next report start on this one's last
    // page.
    return a.Orientation == b.Orientation && a.PaperSize == b.PaperSize;
}

void TkmPreparation::buildComposite(TkmReportDocument& composite)
{
    TkmEngineState& engine = Engine();
    const QList<TkmReportDocument*> reports = composite.ComposedReports();
    composite.BuiltHere = true;
    engine.PageNo = 0;
    TkmDataset* dataset = composite.Dataset;
    if (dataset) {
        dataset->Init();
        dataset->First();
    }
    for (;;) {
        for (int i = 0; i < reports.size(); ++i) {
            TkmReportDocument& r = *reports[i];
            // With a driving dataset, each report's template is saved per record and restored
            // after building, so every record starts from the unchanged template.
            std::unique_ptr<SavedTemplate> saved;
            if (dataset)
                saved = std::make_unique<SavedTemplate>(r);
            run_.NextToPrevPage = false;
            // The next report continues on this one's last page only when its first page has
            // PrintToPrevPage and both pages use the same paper.
            if (i + 1 < reports.size()) {
                const TkmReportDocument& next = *reports[i + 1];
                if (next.Pages.Count() > 0 && next.Pages[0]->PrintToPrevPage && r.Pages.Count() > 0) {
                    const TkmPage& nextFirst = *next.Pages[0];
                    run_.NextToPrevPage = samePaper(*r.Pages[r.Pages.Count() - 1], nextFirst);
                }
            }
            buildPages(r);
            // Bands made in the first of two passes serve the second, unless
            // the template they point into is put back now.
            if (run_.FinalPass || saved)
                formers_.erase(&r);
            if (saved)
                saved->Restore();
            engine.RunMode = rmBuild;
            // The continuation flag passes to the next report's first page as AppendPage, then is
            // cleared.
            run_.AppendPage = run_.NextToPrevPage;
            run_.NextToPrevPage = false;
            // A stop in any report stops the whole composite, including the record loop.
            if (composite.Terminated || r.Terminated) {
                composite.Terminated = true;
                break;
            }
        }
        if (dataset)
            dataset->Next();
        if (composite.Terminated || !dataset || dataset->Eof())
            break;
    }
    if (dataset)
        dataset->Exit();
    run_.CurrentReport = &composite;
    engine.CurrentReport = &composite;
}

TkmPageFormer* TkmPreparation::currentFormer() const
{
    // The former owning the current band wins, then the page being formed; outside forming both
    // are null.
    if (TkmBand* band = Engine().CurrentBand)
        return &band->Page;
    return forming_;
}

std::optional<km::Variant> TkmPreparation::Value(const QString& upperName)
{
    // Names arrive in upper case; an unknown name, or no former, gives nullopt. FREESPACE is
    // BottomY - CurY, e.g. 940 - 400 = 540.
    TkmPageFormer* page = currentFormer();
    if (!page)
        return std::nullopt;
    if (upperName == QLatin1String("CURY"))
        return km::Variant(page->CurY);
    if (upperName == QLatin1String("FREESPACE"))
        return km::Variant(page->BottomY - page->CurY);
    if (upperName == QLatin1String("PAGEHEIGHT"))
        return km::Variant(page->BottomY);
    if (upperName == QLatin1String("PAGEWIDTH"))
        return km::Variant(page->RightLimit());
    if (upperName == QLatin1String("COLUMN#"))
        return km::Variant(page->ColumnPos);
    if (upperName == QLatin1String("CURRENT#"))
        return km::Variant(page->CurrentPos);
    if (upperName == QLatin1String("LINE#") || upperName == QLatin1String("LINETHROUGH#")) {
        // With no current band both counters read 0. A band without a dataset takes the counters
        // of the band its former holds for that type, when there is one.
        TkmBand* band = Engine().CurrentBand;
        if (!band)
            return km::Variant(0);
        if (!band->DataSet && page->Band(band->Type))
            band = page->Band(band->Type);
        return km::Variant(upperName == QLatin1String("LINE#") ? band->LineNo : band->LineThrough);
    }
    return std::nullopt;
}

bool TkmPreparation::Assign(const QString& upperName, const km::Variant& value)
{
    if (upperName == QLatin1String("MODALRESULT")) {
        dialogResult_ = value.toInt();
        // A click script closes the window of the dialog page it runs on.
        if (const TkmPage* page = Engine().CurrentPage; page && page->PageType == ptDialog)
            Interaction().SetDialogResult(dialogResult_);
        return true;
    }
    // Besides MODALRESULT, only CURY is taken, and it needs a former. Moving CurY while the
    // current band has pending page or column requests sets KeepY on it.
    if (upperName != QLatin1String("CURY"))
        return false;
    TkmPageFormer* page = currentFormer();
    if (!page)
        return false;
    page->CurY = value.toInt();
    if (TkmBand* band = Engine().CurrentBand; band && (band->NewPageRequests > 0 || band->NewColumnRequests > 0))
        band->KeepY = true;
    return true;
}

void TkmPreparation::Request(const QString& upperName, const QString& argument)
{
    // NEWPAGE and NEWCOLUMN only count requests on the current band and are ignored when there is
    // none. SHOWBAND draws the named band at once on the current former; other names do nothing.
    TkmBand* band = Engine().CurrentBand;
    if (upperName == QLatin1String("NEWPAGE")) {
        if (band)
            ++band->NewPageRequests;
    } else if (upperName == QLatin1String("NEWCOLUMN")) {
        if (band)
            ++band->NewColumnRequests;
    } else if (upperName == QLatin1String("SHOWBAND")) {
        if (TkmPageFormer* page = currentFormer())
            page->ShowBandByName(argument);
    }
}

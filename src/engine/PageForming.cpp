// Forming a report page: title and headers, the master/detail/sub-detail
// loops with their groups, page and column breaks, footers and summary.

#include "engine/PageFormer.h"

#include "formats/ReportDocument.h"
#include "engine/ReportUtils.h"
#include "data/KmDataset.h"
#include "engine/RunContext.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "platform/ScopedValue.h"
#include "platform/Error.h"
#include "script/Globals.h"
#include "script/Interpreter.h"

namespace {

// Band types by nesting level, read as kDataTypes[level - 1]: level 1 is master, 2 detail, 3
// sub-detail, matching the levels 1 to 3 that FormPage and dataLoop walk.
constexpr TkmBandType kDataTypes[] = {btMasterData, btDetailData, btSubDetailData};

// The report's end-of-page event, and the outer report's when it is another.
void fireEndPage(const TkmRunContext& run, int pageNo)
{
    if (run.CurrentReport && run.CurrentReport->OnEndPage)
        run.CurrentReport->OnEndPage(pageNo);
    if (run.OuterReport && run.OuterReport != run.CurrentReport && run.OuterReport->OnEndPage)
        run.OuterReport->OnEndPage(pageNo);
}

}  // namespace

TkmPageFormer::TkmPageFormer(TkmPage& page, TkmRunContext& run) : Page(page), Run(run) {}

TkmPageFormer::~TkmPageFormer()
{
    // When the engine's current band belongs to this former, it is cleared, so the engine holds no
    // band of a former that is being destroyed.
    if (Engine().CurrentBand && &Engine().CurrentBand->Page == this)
        makeCurrent(nullptr);
}

int TkmPageFormer::LeftMargin() const { return Page.LeftMargin(); }
int TkmPageFormer::TopMargin() const { return Page.TopMargin(); }
int TkmPageFormer::RightLimit() const { return Page.RightLimit(); }

// This is the room below the body: the page's bottom limit less the page footer's height when the
// footer has a view, e.g. 1000 - 60 = 940. With no footer, or a footer without a view, the page
// limit stands.
int TkmPageFormer::BottomLimit() const
{
    const TkmBand* footer = bands_[btPageFooter];
    return Page.BottomLimit() - (footer && footer->View ? footer->Height : 0);
}

void TkmPageFormer::StartPage()
{
    // In the final pass of a double-pass run, Started is still set from the counting pass, whose
    // EndPage kept the bands, so only their datasets are rewound. Otherwise the bands are built
    // anew and both position counters restart at 1.
    if (Run.FinalPass && Started) {
        // Final pass of two: the bands of the first pass are used again.
        for (TkmBand* first : bands_) {
            if (first && first->DataSet)
                first->DataSet->First();
        }
    } else {
        buildBands();
        CurrentPos = 1;
        ColumnPos = 1;
    }
    Started = true;
}

void TkmPageFormer::EndPage()
{
    if (!Run.FinalPass)
        return;  // the bands serve the next pass
    // The current band is cleared before ownedBands_ is emptied, so the engine never points into a
    // band being let go. In a counting pass this block is skipped and Started stays set for
    // StartPage.
    if (Started) {
        pending_.clear();
        Records.clear();
        PrevBand = nullptr;
        LastBand = nullptr;
        if (Engine().CurrentBand && &Engine().CurrentBand->Page == this)
            makeCurrent(nullptr);
        bands_.fill(nullptr);
        ownedBands_.clear();
    }
    Started = false;
}

void TkmPageFormer::FormPage()
{
    TkmEngineState& engine = Engine();
    TkmReportDocument* report = Run.CurrentReport;
    // The master slot is read without a null check, so buildBands must have filled it.
    TkmBand* master = bands_[btMasterData];
    // Without PrintIfEmpty, a missing or empty master dataset ends the page with no output. If
    // this page was to continue the previous one, PageNo is raised again, which undoes the
    // decrement formPages made when it set AppendPage.
    if (!report->PrintIfEmpty) {
        if (master->DataSet)
            master->DataSet->First();
        if (!master->DataSet || master->DataSet->Eof()) {
            if (Run.AppendPage)
                ++engine.PageNo;
            return;
        }
    }
    NoRepeatHeader = false;
    if (Mode == 0)
        formReportPage();
    const int pageBefore = engine.PageNo;
    if (!report->OnManualBuild) {
        pending_.clear();
        deepestLevel_ = 1;
        // deepestLevel_ is the highest level whose band has a view. For example, views on master
        // and detail only give 2, so dataLoop recurses no deeper than the detail level.
        for (int level = 1; level <= 3; ++level) {
            if (bands_[kDataTypes[level - 1]]->View)
                deepestLevel_ = level;
        }
        dataLoop(1);
    }
    if (Mode == 0) {
        if (report->OnManualBuild) {
            report->OnManualBuild(Page);
        } else {
            // With NoRepeatHeader set, a page or column break caused by the column footer or
            // summary repeats no group or data headers, and NewPage prints no second column
            // footer.
            NoRepeatHeader = true;
            ShowBand(bands_[btColumnFooter]);
            TkmBand* columnFooter = bands_[btColumnFooter];
            {
                // The column footer's Height reads 0 only while the summary is shown; it is
                // restored at the closing brace.
                const km::ScopedValue<int> noFooter(columnFooter->Height, 0);
                ShowBand(bands_[btReportSummary]);
            }
            NoRepeatHeader = false;
        }
        // This state is kept for a following page that prints onto this one. When the body ended
        // in a later column, the saved position is the bottom limit. If BottomY is that limit too,
        // formReportPage finds SavedCurY equal to SavedBottomY and starts a fresh page instead of
        // appending.
        Run.SavedCurY = CurColumn > 0 ? BottomLimit() : CurY;
        Run.SavedBottomY = BottomY;
        Run.SavedFooterPrinted = false;
        CurColumn = 0;
        ColumnX = LeftMargin();
        if (!report->OnManualBuild) {
            TkmBand* footer = bands_[btPageFooter];
            // Footers print here on the first page when marked for it, or whenever marked for the
            // last page. For this call the Flags also carry bfOnFirstPage, since ShowPageFooters
            // tests OnFirstPage() on page 0. SavedFooterPrinted tells an appended page that this
            // footer is already out.
            if ((engine.PageNo == 0 && footer->OnFirstPage()) || footer->OnLastPage()) {
                const km::ScopedValue<std::uint16_t> onFirst(footer->Flags, footer->Flags | bfOnFirstPage);
                Run.SavedFooterPrinted = footer->View != nullptr;
                ShowPageFooters();
            }
        }
        fireEndPage(Run, engine.PageNo);
        // The next page number is one past the one held after the title and headers, overriding
        // the count ShowPageFooters left; formPages may replace it again.
        engine.PageNo = pageBefore + 1;
    }
    PrevBand = nullptr;
}

void TkmPageFormer::formReportPage()
{
    TkmEngineState& engine = Engine();
    TkmReportDocument* report = Run.CurrentReport;
    RunPageScript();
    TkmEMFPages& prepared = Run.Prepared();
    // A page to be appended to one whose saved position already equals its saved bottom has no
    // room left. The append is dropped and numbering resumes after the prepared pages.
    if (Run.AppendPage && Run.SavedCurY == Run.SavedBottomY) {
        Run.AppendPage = false;
        engine.PageNo = prepared.Count();
    }
    // The footer counts as printed only when continuing a page whose footer was already shown. In
    // that case the body keeps that page's saved bottom; otherwise it ends above this page's own
    // footer.
    footerPrinted_ = Run.AppendPage && Run.SavedFooterPrinted;
    BottomY = footerPrinted_ ? Run.SavedBottomY : BottomLimit();
    CurColumn = 0;
    ColumnX = LeftMargin();
    if (Run.AppendPage) {
        CurY = Run.SavedCurY;
        // bodyPlaced_ is set when the previous content already reached below the top margin.
        bodyPlaced_ = CurY > TopMargin();
    } else {
        bodyPlaced_ = false;
        prepared.AddPage(Page);
        // Every prepared page except the new one is finished.
        prepared.FinishPagesBefore(prepared.Count() - 1);
        CurY = TopMargin();
        ShowBand(bands_[btOverlay]);
        ShowBand(bands_[btNone]);
    }
    const int p = engine.PageNo;
    if (!report->OnManualBuild)
        ShowBand(bands_[btReportTitle]);
    // Page and column headers follow only if showing the title left PageNo unchanged, as a NewPage
    // inside it would move it through ShowPageFooters. A page header also needs IsPresent and
    // OnFirstPage.
    if (engine.PageNo == p) {
        TkmBand* header = bands_[btPageHeader];
        if (header->IsPresent() && header->OnFirstPage())
            ShowBand(header);
        ShowBand(bands_[btColumnHeader]);
    }
}

void TkmPageFormer::RunPageScript()
{
    if (Page.Script.isEmpty())
        return;
    Engine().CurrentObject = nullptr;
    try {
        QStringList compiled;
        QStringList errors;
        km::script::TkmInterpretator& interpreter = km::script::Globals().SharedInterpreter();
        interpreter.CompileScript(Page.Script, compiled, errors);
        // The first compile error is thrown so the catch reports it like a run-time error, and the
        // script is not run.
        if (!errors.isEmpty())
            throw km::Error(errors.first());
        interpreter.RunScript(compiled);
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TkmPageFormer::push(TkmBand* band)
{
    // Null bands are ignored, so callers can push optional headers and footers unchecked.
    if (band)
        pending_.push_back(band);
}

void TkmPageFormer::flush()
{
    std::vector<TkmBand*> bands;
    // Swapping empties pending_ before any band is drawn, so bands pushed while drawing go to a
    // fresh list and this loop runs over a fixed one. Bands that are not IsPresent are dropped.
    bands.swap(pending_);
    for (TkmBand* band : bands) {
        if (band->IsPresent())
            ShowBand(band);
    }
}

// Walks the records of every band at one nesting level and recurses for the next level. Bands are
// queued with push and drawn by flush only once something below them prints, so headers of records
// without detail can be held back.
void TkmPageFormer::dataLoop(int level)
{
    for (TkmBand* b = bands_[kDataTypes[level - 1]]; b; b = b->Next) {
        if (!b->DataSet)
            continue;
        TkmDataset& data = *b->DataSet;
        data.First();
        // When recording, a First action is logged instead of resetting the band's counters.
        if (recording_) {
            Records.push_back({b, RecordAction::First});
        } else {
            b->ResetLineNo(1);
            b->LineThrough = 1;
        }
        for (TkmBand* g = b->FirstGroup; g; g = g->NextGroup) {
            g->ResetLineNo(0);
            g->LineThrough = 0;
        }
        // A band with no records shows neither header nor footer.
        if (data.Eof())
            continue;
        // Group headers and the data header are queued, not drawn; they reach the page with the
        // first flush.
        for (TkmBand* g = b->FirstGroup; g; g = g->NextGroup) {
            ++g->LineNo;
            ++g->LineThrough;
            push(g);
        }
        push(b->Header);
        if (b->Footer)
            resetAggregates(*b->Footer);
        while (!data.Eof() && !Run.Terminated()) {
            push(b);
            // A band marked PrintIfSubsetEmpty is drawn at once, together with everything queued
            // before it.
            if (b->PrintIfSubsetEmpty)
                flush();
            bool shown = true;
            if (level < deepestLevel_) {
                dataLoop(level + 1);
                // Entries still queued after the next level mean no detail reached the page. With
                // PrintIfSubsetEmpty the band is drawn anyway; otherwise the entry pushed last is
                // removed and the record does not count.
                if (!pending_.empty()) {
                    if (b->PrintIfSubsetEmpty) {
                        flush();
                    } else {
                        pending_.pop_back();
                        shown = false;
                    }
                }
            } else {
                flush();
            }
            // Advancing before groupBreak lets group conditions be evaluated on the next record.
            data.Next();
            groupBreak(*b);
            if (recording_) {
                Records.push_back({b, RecordAction::Next});
            } else if (shown) {
                // Only shown records advance CurrentPos and the line counters. A band marked
                // FormNewPage breaks the page between records, but not after the last.
                ++CurrentPos;
                ++b->LineThrough;
                ++b->LineNo;
                if (!data.Eof() && b->FormNewPage && b->Visible)
                    NewPage();
            }
        }
        // If queued entries remain, the last one is removed and the footer is withheld; otherwise
        // the footer ends this band's records.
        if (!pending_.empty())
            pending_.pop_back();
        else
            ShowBand(b->Footer);
    }
}

bool TkmPageFormer::groupBreak(TkmBand& b)
{
    TkmDataset& data = *b.DataSet;
    km::script::TkmParser& parser = km::script::Globals().SharedParser;
    for (TkmBand* g = b.FirstGroup; g; g = g->NextGroup) {
        // A group breaks at the end of the data, or when its LastValue is unassigned or empty.
        // Otherwise its Condition is evaluated with the group current and compared with LastValue;
        // an evaluation error is reported and counts as no break.
        bool breaks = data.Eof() || g->LastValue.isUnassigned() || g->LastValue.toString().isEmpty();
        if (!breaks) {
            try {
                makeCurrent(g);
                breaks = !parser.EvaluatePostfix(g->Condition).equals(g->LastValue);
            } catch (const std::exception& error) {
                ReportError(error);
                return false;
            }
        }
        if (!breaks)
            continue;
        bool priorFailed = false;
        // Stepping back one record lets the footers show the group's last record; if Prior throws,
        // they see the next one.
        if (!data.Eof()) {
            try {
                data.Prior();
            } catch (const std::exception&) {
                priorFailed = true;  // the footers then see the next record
            }
        }
        // Footers close from the innermost group out to g, then g's own. With groups G1 outer and
        // G2 inner, a G1 break queues G2's footer, then G1's, and flushes them.
        for (TkmBand* inner = b.LastGroup; inner && inner != g; inner = inner->PrevGroup) {
            push(inner->Footer);
            inner->ResetLineNo(0);
            if (inner->Footer)
                inner->Footer->ResetLineNo(0);
        }
        push(g->Footer);
        flush();
        // At the end of the data no headers are queued.
        if (data.Eof())
            return true;
        if (!priorFailed)
            data.Next();
        if (g->FormNewPage && g->Visible)
            NewPage();
        // Headers of g and every inner group are queued for the next record, and the data band's
        // line count restarts. Only the first breaking group is handled per call.
        for (TkmBand* h = g; h; h = h->NextGroup) {
            ++h->LineNo;
            ++h->LineThrough;
            push(h);
        }
        b.ResetLineNo(0);
        return true;
    }
    return false;
}

void TkmPageFormer::NewColumn(TkmBand* band)
{
    // With columns left on the page, this column closes and the next opens ColumnWidth + ColumnGap
    // further right at ColumnTopY; e.g. width 300 and gap 20 move ColumnX from 50 to 370. In the
    // last column a page break follows instead.
    if (CurColumn < Page.Columns - 1) {
        ShowBand(bands_[btColumnFooter]);
        ++CurColumn;
        bodyPlaced_ = false;
        ColumnX += Page.ColumnWidth + Page.ColumnGap;
        CurY = ColumnTopY;
        ShowBand(bands_[btColumnHeader]);
    } else {
        NewPage();
    }
    if (!NoRepeatHeader) {
        // Group headers up to the given band that are marked RepeatHeader are shown again, with
        // Repeating held true while they draw. The data band's own header follows if it repeats.
        for (TkmBand* g = bands_[btGroupHeader]; g && g != band; g = g->Next) {
            if (g->View && g->RepeatHeader()) {
                const km::ScopedValue<bool> repeating(g->Repeating, true);
                ShowBand(g);
            }
        }
    }
    if (band && band->IsDataBand() && band->Header && band->Header->RepeatHeader())
        ShowBand(band->Header);
}

void TkmPageFormer::NewPage()
{
    TkmEngineState& engine = Engine();
    Run.ReportProgress(engine.PageNo + 1);
    // A new page begins in the first page column; band columns keep their
    // offset within it.
    const int pageColumnOffset = CurColumn * (Page.ColumnWidth + Page.ColumnGap);
    // The offset is taken before ShowPageFooters resets CurColumn to 0; e.g. column 2 of width 300
    // with gap 20 gives 640. ShowPageFooters puts ColumnX back, so it is shifted afterwards.
    if (!NoRepeatHeader)
        ShowBand(bands_[btColumnFooter]);
    ShowPageFooters();
    ColumnX -= pageColumnOffset;
    // The new page gets the full bottom limit, and no footer or body is on it yet.
    BottomY = BottomLimit();
    Run.Prepared().AddPage(Page);
    // Footers are on every page before the new one: they are finished.
    Run.Prepared().FinishPagesBefore(Run.Prepared().Count() - 1);
    Run.AppendPage = false;
    footerPrinted_ = false;
    bodyPlaced_ = false;
    ShowBand(bands_[btOverlay]);
    CurY = TopMargin();
    ShowBand(bands_[btPageHeader]);
    ShowBand(bands_[btColumnHeader]);
}

void TkmPageFormer::ShowPageFooters()
{
    TkmEngineState& engine = Engine();
    // Footers are drawn in column 0 from the left margin; the caller's ColumnX is put back at the
    // end.
    const int columnX = ColumnX;
    CurColumn = 0;
    ColumnX = LeftMargin();
    TkmBand* footer = bands_[btPageFooter];
    const int count = Run.Prepared().Count();
    // A footer is drawn for each page number from PageNo up to the prepared count; e.g. PageNo 2
    // with 4 pages prepared draws two. footerPrinted_ skips only the first of them. Page 0 is
    // skipped unless the footer is marked for the first page, and PageNo always ends at the count.
    if (engine.PageNo > 0 || footer->OnFirstPage()) {
        while (engine.PageNo < count) {
            if (!footerPrinted_) {
                fireEndPage(Run, engine.PageNo);
                ShowBand(footer);
            }
            footerPrinted_ = false;
            ++engine.PageNo;
        }
    }
    engine.PageNo = Run.Prepared().Count();
    ColumnX = columnX;
}

void TkmPageFormer::ShowBand(TkmBand* band)
{
    if (!band)
        return;
    // While recording, the band is logged as a Show action instead of drawn.
    if (recording_)
        Records.push_back({band, RecordAction::Show});
    else
        Draw(*band);
}

void TkmPageFormer::ShowBandByName(const QString& name)
{
    // The first band whose view name matches, ignoring case, is drawn directly, bypassing the
    // recording check in ShowBand.
    for (TkmBand* first : bands_) {
        for (TkmBand* band = first; band; band = band->Next) {
            if (band->View && band->View->Name.compare(name, Qt::CaseInsensitive) == 0) {
                Draw(*band);
                return;
            }
        }
    }
}

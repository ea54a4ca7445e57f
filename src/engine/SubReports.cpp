// Sub-reports: a band that holds sub-report views forms their pages in
// recording mode, then plays the recorded bands back side by side below the
// band, continuing on new pages until every sub-report is finished.

#include "engine/PageFormer.h"

#include "data/KmDataset.h"
#include "engine/RunContext.h"
#include "formats/PreparedPages.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/View.h"
#include "platform/ScopedValue.h"

#include <algorithm>

namespace {

// The template page a sub-report view shows; -1 for any other view.
int targetPageOf(const TkmView& view)
{
    return view.ObjKind == okSubReport ? view.SubReportPage() : -1;
}

}  // namespace

// Negative SubIndex counts as 0; a view whose page has no former, or whose former is this one, is
// skipped, so a page never plays itself.
std::vector<TkmPageFormer*> TkmPageFormer::subPagesOf(const TkmBand& band) const
{
    std::vector<TkmPageFormer*> pages;
    for (size_t i = static_cast<size_t>(std::max(0, band.SubIndex)); i < band.Objects.size(); ++i) {
        const TkmView& view = *band.Objects[i];
        if (view.ObjKind != okSubReport || !view.Visible || !Run.FormerOfPage)
            continue;
        if (TkmPageFormer* page = Run.FormerOfPage(targetPageOf(view)); page && page != this)
            pages.push_back(page);
    }
    return pages;
}

// If playing added no prepared page, CurY moves at least past the band's own height: a band of
// Height 40 at CurY 100 leaves CurY no lower than 140.
bool TkmPageFormer::runSubReportsFrom(TkmBand& band, int index)
{
    band.SubIndex = index;
    const int y1 = CurY + (band.Height < 1 ? 0 : band.Height);
    const int pages = Run.Prepared().Count();
    startSubReports(band);
    runSubReports(band);
    if (Run.Prepared().Count() == pages)
        CurY = std::max(CurY, y1);
    return true;
}

void TkmPageFormer::startSubReports(TkmBand& band)
{
    for (size_t i = static_cast<size_t>(band.SubIndex); i < band.Objects.size(); ++i) {
        const TkmView& view = *band.Objects[i];
        if (view.ObjKind != okSubReport || !view.Visible || !Run.FormerOfPage)
            continue;
        TkmPageFormer* sub = Run.FormerOfPage(targetPageOf(view));
        if (!sub || sub == this)
            continue;
        // Records is emptied and FormPage runs with recording_ set, filling the steps playRecords
        // replays later; the scoped value restores recording_ afterwards.
        sub->Mode = 1;
        sub->Records.clear();
        {
            const km::ScopedValue<bool> recording(sub->recording_, true);
            sub->FormPage();
        }
        // Playback is placed relative to the host: the view's top below the band, its left past
        // the host column, the host's margins, and a single column.
        sub->CurY = view.Top + band.Y;
        sub->BottomY = BottomY;
        sub->ColumnX = ColumnX + view.Left;
        sub->Page.LeftMarginValue = Page.LeftMarginValue;
        sub->Page.TopMarginValue = Page.TopMarginValue;
        sub->Page.RightMarginValue = Page.RightMarginValue;
        sub->Page.BottomMarginValue = Page.BottomMarginValue;
        sub->Page.UseMargins = Page.UseMargins;
        sub->Page.Columns = 1;
        sub->PlayFrom = 0;
        sub->SubFinished = false;
    }
    LastBand = nullptr;
}

bool TkmPageFormer::runSubReports(TkmBand& band)
{
    const std::vector<TkmPageFormer*> subPages = subPagesOf(band);
    // After the first round each unfinished sub-report resumes at the host's CurY and BottomY,
    // which NewPage has set for the new page.
    bool again = false;
    do {
        if (again) {
            for (TkmPageFormer* sub : subPages) {
                sub->CurY = CurY;
                sub->BottomY = BottomY;
            }
        }
        again = true;
        band.SubDone = true;
        band.SubMaxY = CurY;
        for (TkmPageFormer* sub : subPages) {
            if (sub->SubFinished)
                continue;
            // True means the sub-report stopped before its last record and needs another round.
            if (sub->playRecords()) {
                band.SubDone = false;
            } else {
                sub->SubFinished = true;
                band.SubMaxY = std::max(band.SubMaxY, sub->CurY);
            }
        }
        if (band.SubDone)
            break;
        if (Mode == 1) {
            // This page is itself played for a sub-report: its player goes on.
            LastBand = &band;
            return true;
        }
        band.SkipScript = true;
        NewPage();
    } while (!Run.Terminated());
    for (TkmPageFormer* sub : subPages)
        sub->Records.clear();
    // The host advances by the band's calculated height or down to the lowest point a finished
    // sub-report reached, whichever is greater.
    CurY += std::max(band.CalcHeight, band.SubMaxY - CurY);
    LastBand = nullptr;
    return false;
}

bool TkmPageFormer::playRecords()
{
    // PlayFrom survives between calls, and a Show step that returns true is not advanced past, so
    // the next round replays that same step first.
    while (PlayFrom < static_cast<int>(Records.size())) {
        const Record record = Records[static_cast<size_t>(PlayFrom)];
        TkmBand& band = *record.Band;
        switch (record.Action) {
        case RecordAction::Show:
            // A pending LastBand means this sub-report is itself hosting unfinished sub-reports;
            // they are continued in place of this Show step, which then counts as done once they
            // finish.
            if (LastBand) {
                if (runSubReports(*LastBand))
                    return true;
            } else if (Draw(band)) {
                return true;
            }
            break;
        // First rewinds the band's dataset and restarts line numbering at 1; Next moves the
        // dataset on and advances the position and line counters, repeating what the recording
        // pass did.
        case RecordAction::First:
            if (band.DataSet)
                band.DataSet->First();
            band.ResetLineNo(1);
            break;
        case RecordAction::Next:
            if (band.DataSet)
                band.DataSet->Next();
            ++CurrentPos;
            ++band.LineThrough;
            ++band.LineNo;
            break;
        }
        ++PlayFrom;
        if (Run.Terminated())
            break;
    }
    return false;
}

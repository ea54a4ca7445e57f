// Showing one band: its script, break requests, fitting, stretching, band
// columns, its views and its aggregates.

#include "engine/PageFormer.h"

#include "formats/ReportDocument.h"
#include "engine/ReportUtils.h"
#include "data/KmDataset.h"
#include "engine/RunContext.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/ScopedValue.h"
#include "script/Globals.h"

#include <algorithm>

namespace {

// Objects that move with the current position: everything but the fixed
// bands and the column footer.
bool isUntested(TkmBandType type)
{
    // True for the bands whose height drawVisible does not test against the space left on the
    // page.
    return type == btPageFooter || type == btOverlay || type == btColumnFooter || type == btNone;
}

// Bands that do not count as content when deciding whether a page is still
// empty.
bool isPageFurniture(TkmBandType type)
{
    // drawBody marks the page as holding content only after drawing a band that is not one of
    // these.
    return type == btPageHeader || type == btColumnHeader || type == btOverlay || type == btNone
           || type == btPageFooter || type == btColumnFooter;
}

}  // namespace

// With a null band, CurrentPage keeps its previous value.
void TkmPageFormer::makeCurrent(TkmBand* band)
{
    Engine().CurrentBand = band;
    km::script::Globals().Aggregator.CurrentBand = band;
    km::script::Globals().Aggregator.ColumnPos = ColumnPos;
    if (band)
        Engine().CurrentPage = &band->Page.Page;
}

void TkmPageFormer::runBandScript(TkmBand& band)
{
    // A band with no script, or an engine with no script runner, skips this step.
    if (band.Script.isEmpty() || !Engine().RunObjectScript)
        return;
    try {
        Engine().RunObjectScript(band.Script);
    } catch (const std::exception& error) {
        // A script error is reported and the band is still drawn.
        ReportError(error);
    }
}

// Stays true until drawBody has drawn a band that is not page furniture.
bool TkmPageFormer::pageIsEmpty() const { return !bodyPlaced_; }

bool TkmPageFormer::Draw(TkmBand& band)
{
    // Bands shown from inside this one (headers and footers of a page
    // break) leave this band current again when they are done.
    TkmBand* const outer = Engine().CurrentBand;
    TkmView* const outerObject = Engine().CurrentObject;
    // The result is false when the report was terminated, and true when the band moved to a new
    // page or column, was deferred, or left sub-reports unfinished.
    const bool result = drawBand(band);
    makeCurrent(outer);
    Engine().CurrentObject = outerObject;
    return result;
}

bool TkmPageFormer::drawBand(TkmBand& band)
{
    TkmReportDocument* report = Run.CurrentReport;
    // Breaked is restored after this showing, so a split chosen below applies to this showing
    // only.
    const bool savedBreaked = band.Breaked;
    makeCurrent(&band);
    Engine().CurrentObject = band.View;
    // Each showing starts with no height and no break requests, so only requests made by this
    // showing's script are acted on below.
    band.CalcHeight = -1;
    band.NewPageRequests = 0;
    band.NewColumnRequests = 0;
    if (report->OnBeginBand)
        report->OnBeginBand(&band);

    // Band columns lift CurY after each record; when a different present band follows mid-row, X
    // returns to the row start and CurY moves below the row.
    if (PrevBand && PrevBand != &band && PrevBand->IsPresent() && PrevBand->ColumnNo > 1) {
        // A row of band columns is closed.
        ColumnX = PrevBand->ColumnStartX;
        CurY += PrevBand->Height;
        PrevBand = nullptr;
    }

    band.KeepY = false;
    // SkipScript suppresses the script for one showing only, since it is cleared right after.
    if (!band.SkipScript)
        runBandScript(band);
    band.SkipScript = false;
    const int y0 = CurY;
    if (report->Terminated)
        return false;

    // Each page request becomes a column request made from the last column of the page.
    for (int i = 0; i < band.NewPageRequests; ++i) {
        CurColumn = Page.Columns - 1;
        NewColumn(&band);
    }
    for (int i = 0; i < band.NewColumnRequests; ++i)
        NewColumn(&band);
    // KeepY puts the band back at the position it had after its script, undoing the moves of the
    // requested breaks.
    if (band.KeepY)
        CurY = y0;

    bool result = false;
    if (band.Visible) {
        // drawVisible returns false only for a deferred band; then neither aggregates are reset
        // nor OnEndBand is called.
        if (!drawVisible(band, result)) {
            band.Breaked = savedBreaked;
            return true;
        }
    } else {
        // An invisible band draws its child only with PrintChildIfInvisible, and a data band still
        // counts its row as not shown.
        if (band.ChildBand && band.PrintChildIfInvisible)
            Draw(*band.ChildBand);
        if (band.IsDataBand())
            accumulateRow(band, false);
    }

    if (!band.Repeating) {
        // A page footer resets its aggregates only on the last prepared page: with PageNo 2 that
        // needs exactly 3 prepared pages.
        if (band.Type != btPageFooter || Run.Prepared().Count() == Engine().PageNo + 1)
            resetAggregates(band);
    }
    if (report->OnEndBand)
        report->OnEndBand(&band);
    band.Breaked = savedBreaked;
    return result;
}

bool TkmPageFormer::drawVisible(TkmBand& band, bool& result)
{
    if (band.Type == btColumnHeader)
        ColumnTopY = CurY;
    else if (band.Type == btPageFooter)
        band.Y = BottomY;
    if (band.IsPresent()) {
        // The calculated height is never less than the design height.
        band.CalcHeight = std::max(band.CalcHeight, band.Height);
        if (!isUntested(band.Type)) {
            const int h = calcBandHeight(band);
            if (CurY + h > BottomY && !band.Breaked) {
                // Whether the band would fit on a page with nothing above it, measured from the
                // top margin to BottomY.
                const bool fitsEmptyPage = BottomY - TopMargin() >= h;
                if (!fitsEmptyPage && pageIsEmpty()) {
                    // Taller than any page: split from here.
                    band.Breaked = true;
                } else if (Mode == 1 && !band.Deferred) {
                    // The page holding the sub-report continues it on its next page.
                    band.Deferred = true;
                    return false;
                } else if (Mode == 1) {
                    // It did not fit on a fresh page either: split rather than defer again.
                    band.Breaked = true;
                } else {
                    // Asking for a height of 10000 makes the fit test fail, so a new column or
                    // page is started; if the band still does not fit there, it is split.
                    checkPageBreak(band, CurY, 10000);
                    result = true;
                    if (CurY + calcBandHeight(band) > BottomY)
                        band.Breaked = true;
                }
            }
        }
    }
    // Deferral lasts one showing; SubDone left false after drawing means sub-reports are
    // unfinished, which makes the result true.
    band.Deferred = false;
    band.SubDone = true;
    // A data band followed by a band without its own dataset draws that whole chain together,
    // matching the summed height in calcBandHeight.
    if (band.IsDataBand() && band.DataSet && band.Next && !band.Next->DataSet) {
        for (TkmBand* b = &band; b; b = b->Next)
            drawBody(*b);
    } else {
        drawBody(band);
        if (band.ChildBand)
            Draw(*band.ChildBand);
        // FormNewPage starts a page after the band and its child, but not for data bands or group
        // headers.
        if (!band.IsDataBand() && band.Type != btGroupHeader && band.FormNewPage && band.Visible)
            NewPage();
    }
    result = result || !band.SubDone;
    return true;
}

int TkmPageFormer::calcBandHeight(TkmBand& band)
{
    int h = 0;
    // The height of such a data band is the sum over its chain; a band that is not stretched keeps
    // its design height.
    if (band.IsDataBand() && band.Next && !band.Next->DataSet) {
        for (TkmBand* b = &band; b; b = b->Next)
            h += columnsHeight(*b);
    } else {
        h = band.Stretched ? columnsHeight(band) : band.Height;
    }
    band.CalcHeight = std::max(band.CalcHeight, h);
    return h;
}

int TkmPageFormer::columnsHeight(TkmBand& band)
{
    int result = 0;
    // A band with cross-tab cells is measured once per column of the cross dataset, and the
    // tallest column wins; ColumnPos counts from 1.
    if (band.HoldsCrossCells && band.Type != btPageFooter) {
        TkmReportDocument* report = Run.CurrentReport;
        ColumnPos = 1;
        if (report->OnBeginColumn)
            report->OnBeginColumn(&band);
        result = band.Height;
        const TkmBand* crossData = bands_[btCrossData];
        // The columns come from the cross data band's dataset, or else the band's own cross
        // dataset, but only when the cross data band has a view.
        TkmDataset* columns = crossData->View ? (crossData->DataSet ? crossData->DataSet : band.CrossDataSet) : nullptr;
        if (columns) {
            columns->First();
            while (!columns->Eof()) {
                // The width OnPrintColumn may set is not used when measuring.
                int scratchWidth = 0;
                if (report->OnPrintColumn)
                    report->OnPrintColumn(ColumnPos, scratchWidth);
                const int h = stretchedHeight(band, true);
                band.CalcHeight = h;
                result = std::max(result, h);
                ++ColumnPos;
                columns->Next();
                if (Run.Terminated())
                    break;
            }
        }
    } else {
        result = stretchedHeight(band, false);
    }
    band.CalcHeight = std::max(band.CalcHeight, result);
    return result;
}

int TkmPageFormer::stretchedHeight(TkmBand& band, bool all)
{
    makeCurrent(&band);
    // Each stretchable view asks for its Top plus its measured height; the band grows to the
    // largest, never below its design height.
    int h = band.Height;
    for (TkmView* view : band.Objects) {
        auto* stretchable = dynamic_cast<TkmStretcheable*>(view);
        // Outside cross mode, views owned by another band (cross cells) are not measured.
        if (!stretchable || (!all && view->OwnerBand != &band))
            continue;
        // Height is put back after measuring, whatever MeasureHeight does to it.
        const km::ScopedValue<int> height(view->Height, view->Height);
        try {
            Engine().CurrentObject = view;
            h = std::max(h, view->Top + stretchable->MeasureHeight());
        } catch (const std::exception& error) {
            ReportError(error);
        }
        if (all)
            stretchable->StretchPass = 0;
    }
    return h;
}

bool TkmPageFormer::checkPageBreak(TkmBand& band, int y, int h, bool testOnly)
{
    if (band.Type == btColumnFooter)
        return false;
    const TkmBand* columnFooter = bands_[btColumnFooter];
    const int footerHeight = columnFooter && columnFooter->View ? columnFooter->Height : 0;
    // The band fits when it and the column footer end at or above BottomY: BottomY 1000, y 900, h
    // 80, footer 30 gives 1010, so a break is needed.
    if (BottomY >= y + h + footerHeight)
        return false;
    // With testOnly the break is only reported, not made.
    if (!testOnly)
        NewColumn(&band);
    return true;
}

bool TkmPageFormer::drawBody(TkmBand& band)
{
    if (!band.IsPresent())
        return false;
    // A band that is not fixed is drawn at the current position; its own Y is put back at the end.
    const int savedY = band.Y;
    if (!band.IsFixed())
        band.Y = CurY;
    bool subReports = false;
    if (band.Stretched) {
        // Stretched views are lengthened to reach the band's calculated bottom (h 200, Top 50
        // gives 150) and restored after drawing.
        int h = band.CalcHeight;
        std::vector<std::pair<TkmView*, int>> heights;
        for (TkmView* view : band.Objects) {
            if (dynamic_cast<TkmStretcheable*>(view) && (view->Flags & flStretched) && view->Height > 0) {
                heights.emplace_back(view, view->Height);
                view->Height = h - view->Top;
            }
        }
        band.DrawnHeight = h;
        if (!band.Breaked && !band.IsFixed()) {
            // The fit test may move to a new column or page, so Y is read again.
            checkPageBreak(band, band.Y, h);
            band.Y = CurY;
        }
        if (band.Breaked) {
            drawSplit(band);
            // drawSplit already advances CurY by the drawn height, so nothing more is added here.
            h = 0;
        } else {
            subReports = drawViews(band);
            if (band.HoldsCrossCells)
                drawCross(band);
        }
        for (const auto& [view, height] : heights)
            view->Height = height;
        // When sub-reports ran, CurY is not advanced here.
        if (!subReports && !band.IsFixed())
            CurY += h;
    } else {
        if (!band.IsFixed() && !band.Breaked) {
            checkPageBreak(band, band.Y, band.Height);
            band.Y = CurY;
        }
        if (band.Breaked) {
            band.DrawnHeight = band.CalcHeight;
            drawSplit(band);
        } else {
            subReports = drawViews(band);
            if (band.HoldsCrossCells)
                drawCross(band);
            if (!band.IsFixed() && !subReports)
                CurY += band.Height;
        }
    }
    if (!isPageFurniture(band.Type))
        bodyPlaced_ = true;

    // Band columns: records side by side, then the next row.
    if (PrevBand != &band)
        band.ColumnNo = 1;
    PrevBand = &band;
    // Only bands with several columns and NewColumnAfter 1 go across: with 3 columns, width 100,
    // gap 10 and start 20, the second record goes to X 130 and CurY is lifted by CalcHeight; after
    // the third, ColumnNo passes 3 and X returns to 20.
    if (band.View && band.View->Columns > 1 && band.View->NewColumnAfter == 1) {
        if (band.ColumnNo == 1)
            band.ColumnStartX = ColumnX;
        ++band.ColumnNo;
        if (band.ColumnNo > band.View->Columns) {
            ColumnX = band.ColumnStartX;
            band.ColumnNo = 1;
        } else {
            ColumnX = (band.View->ColumnWidth + band.View->ColumnGap) * (band.ColumnNo - 1) + band.ColumnStartX;
            CurY -= band.CalcHeight;
        }
    }
    band.Y = savedY;
    if (band.IsDataBand())
        accumulateRow(band, true);
    return subReports;
}

bool TkmPageFormer::drawViews(TkmBand& band)
{
    for (size_t i = 0; i < band.Objects.size(); ++i) {
        TkmView& view = *band.Objects[i];
        // The first visible sub-report owned by the band hands over to runSubReportsFrom, and
        // later objects are not drawn in this loop.
        if (view.ObjKind == okSubReport) {
            if (view.Visible && view.OwnerBand == &band)
                return runSubReportsFrom(band, static_cast<int>(i));
            continue;
        }
        drawObject(band, view);
        if (Run.Terminated())
            break;
    }
    return false;
}

void TkmPageFormer::drawObject(TkmBand& band, TkmView& view)
{
    // Cross cells owned by another band are skipped.
    if (view.OwnerBand != &band)
        return;
    Engine().CurrentPage = &Page;
    makeCurrent(&band);
    try {
        // In the counting pass, unless the band is split, only the view's script runs; a memo
        // whose StretchPass is not zero skips it.
        if (!Run.CountingPass || band.Breaked) {
            writeView(band, view, ColumnX - LeftMargin(), band.Y);
        } else {
            Engine().CurrentObject = &view;
            auto* memo = dynamic_cast<TkmMemoView*>(&view);
            if (!(memo && memo->StretchPass != 0) && Engine().RunObjectScript && !view.Script.isEmpty())
                Engine().RunObjectScript(view.Script);
        }
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TkmPageFormer::writeView(TkmBand& band, TkmView& view, int dx, int dy)
{
    TkmEMFPages& prepared = Run.Prepared();
    // The view is shifted to the page position for the write and moved back when the scoped values
    // end.
    const km::ScopedValue<int> left(view.Left, view.Left + dx);
    const km::ScopedValue<int> top(view.Top, view.Top + dy);
    auto* memo = dynamic_cast<TkmMemoView*>(&view);
    // Hooks are notified only for memos with StretchPass below 2, not for the pieces drawSplit
    // marks with 2.
    const bool notify = memo && memo->StretchPass < 2;
    Engine().CurrentObject = &view;
    if (!splitting_) {
        const bool cross = band.Type >= btCrossHeader && band.Type <= btCrossFooter;
        Engine().PrintingBand =
            TkmEngineState::BandArea{dy, std::max(band.Height, band.CalcHeight), band.Width, cross};
    }
    const int pageNo = Engine().PageNo;
    // A view is written only when the current page index lies within the prepared pages.
    if (prepared.Count() > 0 && pageNo >= 0 && pageNo < prepared.Count())
        prepared.WriteObject(pageNo, view);
    Engine().PrintingBand.reset();
    if (notify) {
        TkmView* current = Engine().CurrentObject;
        for (TkmView* flagged : Run.FlaggedObjects)
            flagged->NotifyHook(current);
    }
}

void TkmPageFormer::accumulateRow(TkmBand& band, bool visible)
{
    km::script::TkmAggregator& aggregator = km::script::Globals().Aggregator;
    aggregator.ColumnPos = ColumnPos;
    try {
        aggregator.AccumulateRow(band, visible);
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TkmPageFormer::resetAggregates(TkmBand& band)
{
    // Group headers do not reset aggregates; they store each condition's current value along their
    // chain, and the first error stops the rest.
    if (band.Type != btGroupHeader) {
        km::script::Globals().Aggregator.ResetAggregates(band);
        return;
    }
    km::script::TkmParser& parser = km::script::Globals().SharedParser;
    for (TkmBand* g = &band; g; g = g->Next) {
        if (!g->View)
            continue;
        try {
            makeCurrent(g);
            g->LastValue = parser.EvaluatePostfix(g->Condition);
        } catch (const std::exception& error) {
            ReportError(error);
            return;
        }
    }
}

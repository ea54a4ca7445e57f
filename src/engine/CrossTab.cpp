// Cross-tab columns: a row band that holds cells of the cross bands prints
// one cell per record of the column dataset, moving right and onto further
// pages when the row is wider than the page.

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

#include <algorithm>

void TkmPageFormer::drawCross(TkmBand& band)
{
    // Page footers print no cross cells.
    if (band.Type == btPageFooter)
        return;
    TkmReportDocument* report = Run.CurrentReport;
    TkmEngineState& engine = Engine();
    ColumnPos = 1;
    int x = 0;
    // The starting page number is restored at the end, so columns that overflowed onto later pages
    // do not move the rows that follow.
    const int p0 = engine.PageNo;
    if (report->OnBeginColumn)
        report->OnBeginColumn(&band);

    // Columns start right of the cross header, or at the cross data band's X when no header is
    // present.
    if (TkmBand* header = bands_[btCrossHeader]; header->IsPresent()) {
        runBandScript(*header);
        drawCrossCell(*header, band, header->X);
        x = header->X + header->Width;
    }
    if (TkmBand* data = bands_[btCrossData]; data->IsPresent()) {
        if (x == 0)
            x = data->X;
        // The cross data band's own dataset wins over the one the row got from an assignment.
        TkmDataset* columns = data->DataSet ? data->DataSet : band.CrossDataSet;
        std::unique_ptr<TkmDataset> counted;
        if (columns) {
            columns->First();
            if (band.Type == btMasterFooter && columns->Eof()) {
                // The footer prints as many columns as the widest row had.
                counted = std::make_unique<TkmUserDataset>();
                counted->RangeEnd = reCount;
                counted->RangeEndCount = data->MaxColumns;
                columns = counted.get();
                columns->First();
            }
            while (!columns->Eof()) {
                engine.CurrentObject = data->View;
                int width = data->Width;
                if (report->OnPrintColumn)
                    report->OnPrintColumn(ColumnPos, width);
                // A width changed by OnPrintColumn applies while this column is drawn.
                const km::ScopedValue<int> columnWidth(data->Width, width);
                runBandScript(*data);
                crossPageBreak(x, data->Width, p0, band);
                drawCrossCell(*data, band, x);
                accumulateRow(*data, true);
                if (band.IsDataBand())
                    accumulateRow(band, true);
                x += data->Width;
                ++ColumnPos;
                columns->Next();
                if (Run.Terminated())
                    break;
            }
            // The widest row's column count is kept for a master footer whose column dataset is
            // empty.
            data->MaxColumns = std::max(data->MaxColumns, columns->RecordNo());
        }
    }
    if (TkmBand* footer = bands_[btCrossFooter]; footer->IsPresent()) {
        if (x == 0)
            x = footer->X;
        runBandScript(*footer);
        crossPageBreak(x, footer->Width, p0, band);
        drawCrossCell(*footer, band, x);
        resetAggregates(*footer);
    }
    engine.PageNo = p0;
}

void TkmPageFormer::crossPageBreak(int& x, int width, int firstPageNo, TkmBand& row)
{
    // RightLimit 1000, x 900 and width 200 give 1100, so the cell moves to the left margin of the
    // next page.
    if (x + width <= RightLimit())
        return;
    TkmEngineState& engine = Engine();
    x = LeftMargin();
    ++engine.PageNo;
    // A page is added only when a row first reaches it; later rows reuse it and draw at their own
    // row.Y.
    if (engine.PageNo >= Run.Prepared().Count()) {
        Run.Prepared().AddPage(Page);
        ShowBand(bands_[btOverlay]);
        const km::ScopedValue<int> top(CurY, TopMargin());
        TkmBand* header = bands_[btPageHeader];
        // The page header is left out only when the row started on the first page and the header
        // does not print there.
        if (firstPageNo != 0 || header->OnFirstPage())
            ShowBand(header);
    }
    Run.ReportProgress(engine.PageNo + 1);
    TkmBand* crossHeader = bands_[btCrossHeader];
    if (crossHeader->IsPresent() && crossHeader->RepeatHeader()) {
        drawCrossCell(*crossHeader, row, LeftMargin());
        x += crossHeader->Width;
    }
}

void TkmPageFormer::drawCrossCell(TkmBand& cross, TkmBand& row, int x)
{
    makeCurrent(&cross);
    cross.LineNo = row.LineNo;
    cross.LineThrough = row.LineThrough;
    if (cross.Type == btCrossData)
        cross.Aggregates.Link = &row;
    try {
        for (TkmView* view : cross.Objects) {
            // Only cross objects also listed in this row, the cells lying on it, are drawn.
            if (std::find(row.Objects.begin(), row.Objects.end(), view) == row.Objects.end())
                continue;
            if (Run.CountingPass) {
                Engine().CurrentObject = view;
                if (Engine().RunObjectScript && !view->Script.isEmpty())
                    Engine().RunObjectScript(view->Script);
                continue;
            }
            // Left is relative to the cross band and Top to the row band, so x and row.Y place the
            // cell.
            writeView(cross, *view, x, row.Y);
        }
    } catch (const std::exception& error) {
        ReportError(error);
    }
    // Runs after a reported error too, so the row is current again.
    makeCurrent(&row);
}

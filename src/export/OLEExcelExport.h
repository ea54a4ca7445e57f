#pragma once

#include "export/ExportFilter.h"
#include "export/PageRange.h"
#include "export/SheetGrid.h"
#include "export/SheetObject.h"
#include "export/SheetPageSetup.h"

#include <vector>

class TkmSheetCells;
class TkmXlsxBook;

// The spreadsheet export: every object of the exported pages keeps its
// place in a cell grid built from the edges of all objects (pages stacked
// below one another), text objects become cells with their font, alignment,
// frame and fill, spanning merged cells; other objects become pictures. The
// sheet is written as an .xlsx workbook.
class TkmOLEExcelExport : public TkmExportFilter {
public:
    TkmOLEExcelExport();
    QString ClassName() const override { return QStringLiteral("TkmOLEExcelExport"); }
    bool TakesPagesAsFormed() const override { return true; }

    // Published properties.
    bool CellsMerged = true;
    bool CellsWrapWords = true;
    bool CellsFillColor = true;
    bool CellsBorders = true;
    bool CellsAlign = true;
    bool PageBreaks = true;
    bool CellsFontName = true;
    bool CellsFontSize = true;
    bool CellsFontStyle = true;
    bool CellsFontColor = true;
    bool ExportPictures = true;
    bool OpenExcelAfterExport = false;
    double LeftMargin = 0;
    double TopMargin = 0;

    double ScaleX = 1;
    double ScaleY = 1;
    // Pages begun, and the pages to export.
    int PageNo = 0;
    TkmPageRange PageRange;
    // Where exported pages end on the stacked sheet.
    std::vector<int> PageBottoms;
    std::vector<TkmSheetObject> Objects;
    TkmSheetGrid Grid;
    std::vector<TObjPos> Placements;
    int PageOffset = 0;
    int FirstRow = 0;
    int PictureCount = 0;

    bool AcceptPageRange(const TkmPageRange& range) override;
    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void EndExportPage() override;
    void EndExportDoc() override;
    // With "OpenExcelAfterExport" the finished workbook is shown.
    void ExportFinished() override;

private:
    bool PageInRange() const { return PageRange.Contains(PageNo); }
    // Page set-up of the last exported page, row heights with page breaks,
    // column widths.
    void SetUpSheet(TkmXlsxBook& book) const;
    // The cells and pictures of every placed object; false when the report
    // was asked to stop.
    bool FillCells(TkmSheetCells& cells, TkmXlsxBook& book);
    void FillText(TkmSheetCells& cells, size_t index);
    void PlacePicture(TkmXlsxBook& book, const TObjPos& position);
    void Progress(const QString& text) const;

    // Paper, orientation and margins of the last exported page.
    TkmSheetPageSetup pageSetup_;
    // Whether every object lay within the width of its page.
    bool oneWide_ = true;
};

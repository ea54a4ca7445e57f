/*
 * Turns the exported pages into one .xlsx sheet. Each page's objects are collected with their tops
 * moved down by the bottom of the grid so far, so the pages stack below one another, and every
 * object's edges are added to the grid. The calls must come in order: BeginExportDoc resets the
 * state, BeginExportPage takes the page set-up, ExportObject collects objects and EndExportPage
 * records where the page ends. EndExportDoc then places each object in grid cells, sizes the rows
 * and columns, sets the page breaks, fills text cells or inserts pictures, and writes the workbook
 * bytes to OutStream.
 */
#include "export/OLEExcelExport.h"

#include "platform/Interaction.h"
#include "formats/ReportDocument.h"
#include "export/ExportRegistry.h"
#include "export/SheetCells.h"
#include "export/SheetValue.h"
#include "export/XlsxBook.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/View.h"
#include "platform/Error.h"
#include "platform/ImageDecoder.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QTime>

#include <algorithm>
#include <climits>

namespace {

// Widest column a sheet takes, in characters.
constexpr double kMaxColumnWidth = 255;

// Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
std::uint32_t rgbOf(km::Color color)
{
    const QColor c = km::toQColor(color);
    return (static_cast<std::uint32_t>(c.red()) << 16) | (static_cast<std::uint32_t>(c.green()) << 8) |
           static_cast<std::uint32_t>(c.blue());
}

// Maps each frame side bit to the matching cell border bit and drops all other frame bits.
std::uint8_t bordersOf(std::uint16_t frameTyp)
{
    return static_cast<std::uint8_t>(((frameTyp & fbLeft) ? cbLeft : 0) | ((frameTyp & fbRight) ? cbRight : 0) |
                                     ((frameTyp & fbTop) ? cbTop : 0) | ((frameTyp & fbBottom) ? cbBottom : 0));
}

TkmCellHAlign horizontalOf(std::uint32_t alignment)
{
    // Only the horizontal bits are compared, so left alignment and any unknown value both give
    // Left.
    switch (alignment & taHorizontalMask) {
    case taRight: return TkmCellHAlign::Right;
    case taCenter: return TkmCellHAlign::Center;
    case taJustify: return TkmCellHAlign::Justify;
    default: return TkmCellHAlign::Left;
    }
}

TkmCellVAlign verticalOf(std::uint32_t alignment)
{
    // Bottom is tested before centre, so a word with both bits set gives Bottom; with neither it
    // gives Top.
    if (alignment & taVBottom)
        return TkmCellVAlign::Bottom;
    if (alignment & taVCenter)
        return TkmCellVAlign::Center;
    return TkmCellVAlign::Top;
}

TkmCellRange rangeOf(const TObjPos& p)
{
    // Last row and column are inclusive: Row 3 with RowSpan 2 gives rows 3 to 4.
    return {p.Row, p.Column, p.Row + p.RowSpan - 1, p.Column + p.ColumnSpan - 1};
}

QByteArray pngOf(QImage image)
{
    // 96 dots per inch: a sheet shows a pixel as three quarters of a point.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return km::EncodeImage(image, "PNG");
}

}  // namespace

TkmOLEExcelExport::TkmOLEExcelExport()
{
    // Registers each option under its name so that it can be set by name; ScaleX, ScaleY and the
    // state fields are not registered.
    Published.Add(QStringLiteral("CellsMerged"), CellsMerged);
    Published.Add(QStringLiteral("CellsWrapWords"), CellsWrapWords);
    Published.Add(QStringLiteral("CellsFillColor"), CellsFillColor);
    Published.Add(QStringLiteral("CellsBorders"), CellsBorders);
    Published.Add(QStringLiteral("CellsAlign"), CellsAlign);
    Published.Add(QStringLiteral("PageBreaks"), PageBreaks);
    Published.Add(QStringLiteral("CellsFontName"), CellsFontName);
    Published.Add(QStringLiteral("CellsFontSize"), CellsFontSize);
    Published.Add(QStringLiteral("CellsFontStyle"), CellsFontStyle);
    Published.Add(QStringLiteral("CellsFontColor"), CellsFontColor);
    Published.Add(QStringLiteral("ExportPictures"), ExportPictures);
    Published.Add(QStringLiteral("OpenExcelAfterExport"), OpenExcelAfterExport);
    Published.AddReal(QStringLiteral("LeftMargin"), LeftMargin);
    Published.AddReal(QStringLiteral("TopMargin"), TopMargin);
    AddExportFormat(this, QStringLiteral("Excel file OLE (*.xlsx)"), QStringLiteral("*.xlsx"));
}

bool TkmOLEExcelExport::AcceptPageRange(const TkmPageRange& range)
{
    // Every range is accepted; pages outside it are still counted but not exported.
    PageRange = range;
    return true;
}

void TkmOLEExcelExport::BeginExportDoc()
{
    PageNo = 0;
    PageBottoms.clear();
    Objects.clear();
    // The grid is rebuilt with the current ScaleY, so ScaleY must be set before the document
    // begins.
    Grid = TkmSheetGrid(ScaleY);
    Placements.clear();
    PageOffset = 0;
    FirstRow = 0;
    PictureCount = 0;
    pageSetup_ = {};
    // Stays true until an object sticks out of its page's width.
    oneWide_ = true;
}

void TkmOLEExcelExport::BeginExportPage()
{
    // Counts every page, including those out of range, so that PageInRange tests the real page
    // number.
    ++PageNo;
    const TkmPreparedPage* page = PreparedPage(PageNo);
    if (!PageInRange() || !page)
        return;
    // Only in-range pages with a prepared page replace the set-up, so the sheet uses the last such
    // page's paper and margins.
    pageSetup_ = TkmSheetPageSetup::Of(*page);
}

void TkmOLEExcelExport::ExportObject(int x, int y, TkmView& view)
{
    if (!PageInRange())
        return;
    // With pictures turned off, only memo views are collected.
    if (!ExportPictures && !dynamic_cast<TkmMemoView*>(&view))
        return;
    // Clamped so that a tall stack of pages cannot overflow int.
    const int top = static_cast<int>(std::clamp<std::int64_t>(std::int64_t(y) + PageOffset, INT_MIN, INT_MAX));
    std::optional<TkmSheetObject> object = SheetObjectOf(view, x, top);
    if (!object)
        return;
    // For example, x 500 and width 300 on a page 700 wide end at 800 > 700, which turns off
    // one-page-wide scaling for the whole sheet.
    oneWide_ = oneWide_ && x >= 0 && std::int64_t(x) + view.Width <= pageSetup_.PageWidth;
    Grid.AddObject(object->Left, object->Top, object->Width, object->Height);
    Objects.push_back(std::move(*object));
}

void TkmOLEExcelExport::EndExportPage()
{
    // Set for out-of-range pages too, so the next page starts below everything collected so far;
    // PageBottoms only records the exported pages.
    PageOffset = Grid.Bottom();
    if (PageInRange())
        PageBottoms.push_back(Grid.Bottom());
}

void TkmOLEExcelExport::Progress(const QString& text) const
{
    // Only shown while a current report asks for progress.
    if (const TkmReportDocument* report = Engine().CurrentReport; report && report->ShowProgress)
        Interaction().SetProgressText(text);
}

void TkmOLEExcelExport::SetUpSheet(TkmXlsxBook& book) const
{
    book.SetLandscape(pageSetup_.Landscape);
    book.SetPaper(pageSetup_.PaperCode);
    const std::array<double, 4>& margins = pageSetup_.Margins;
    book.SetMargins(margins[0], margins[1], margins[2], margins[3]);
    const std::vector<int>& rows = Grid.RowEdges();
    std::vector<int> breaks;
    size_t nextBottom = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        Progress(QStringLiteral("Prepare Y pos: ") + QString::number(i));
        // Report units to points: edges 0 and 26 at ScaleY 1 give a row 20 points high, capped at
        // the grid's row limit.
        const double points = (rows[i] - double(rows[i - 1])) * ScaleY / 1.3;
        book.SetRowHeight(static_cast<int>(i - 1) + FirstRow, std::min<double>(points, TkmSheetGrid::kMaxRowPoints));
        // Pages without objects end where the one before them ended.
        bool pageEnds = false;
        // Page bottoms up to this edge are consumed in order, and a break is set only when one
        // falls exactly on it; duplicate bottoms give one break.
        while (nextBottom < PageBottoms.size() && PageBottoms[nextBottom] <= rows[i])
            pageEnds |= PageBottoms[nextBottom++] == rows[i];
        if (PageBreaks && pageEnds)
            breaks.push_back(static_cast<int>(i) + FirstRow);
    }
    book.SetPageBreaks(breaks);
    const std::vector<int>& columns = Grid.ColumnEdges();
    double sheetWidth = 0;
    for (size_t i = 1; i < columns.size(); ++i) {
        Progress(QStringLiteral("Prepare X pos: ") + QString::number(i));
        // Report units to characters: 80 units at ScaleX 1 give a width of 10, capped at 255.
        const double characters = std::min((columns[i] - double(columns[i - 1])) * ScaleX / 8, kMaxColumnWidth);
        book.SetColumnWidth(static_cast<int>(i - 1), characters);
        // The widths in points are summed so that the print scale can fit the whole sheet onto one
        // page width.
        sheetWidth += TkmXlsxBook::ColumnPoints(characters);
    }
    // The report was one page wide: so is the sheet.
    if (oneWide_)
        book.SetPrintScale(pageSetup_.ScaleFor(sheetWidth));
}

void TkmOLEExcelExport::FillText(TkmSheetCells& cells, size_t index)
{
    TObjPos& position = Placements[index];
    const TkmSheetObject& object = Objects[static_cast<size_t>(position.Index)];
    const TkmCellRange range = rangeOf(position);
    // The text goes into the first cell of the object's range; the other cells of the range only
    // get the style.
    cells.SetText(range.FirstRow, range.FirstColumn, object.Text);
    // What a sheet application makes of the text typed into it.
    const km::FormatSettings& settings = km::FormatSettings::current();
    QString numberFormat;
    if (const std::optional<TkmSheetValue> value =
            TkmSheetValue::Of(object.Text, settings.decimalSeparator, settings.thousandSeparator, settings)) {
        cells.SetNumber(range.FirstRow, range.FirstColumn, value->Number);
        numberFormat = value->Format;
    } else if (ReadsAsDecimal(object.Text)) {
        // Text that would read as a decimal without being stored as a number gets the text format
        // "@", so the sheet keeps it as typed.
        numberFormat = QStringLiteral("@");
    }
    // The number format is set on the first cell only.
    if (!numberFormat.isEmpty())
        cells.Change({range.FirstRow, range.FirstColumn, range.FirstRow, range.FirstColumn},
                     [&numberFormat](TkmCellStyle& s) { s.NumberFormat = numberFormat; });
    if (CellsBorders)
        cells.Frame(range, bordersOf(object.FrameTyp));
    const km::Font& font = object.Font;
    const std::uint32_t alignment = object.Alignment;
    cells.Change(range, [&](TkmCellStyle& s) {
        // Wrapping is only ever turned on here, never off.
        s.Wrap = s.Wrap || CellsWrapWords;
        if (CellsFillColor && object.FillColor != km::kNoColor)
            s.Fill = rgbOf(object.FillColor);
        if (alignment & taRotated)
            s.Rotated = true;
        if (CellsFontStyle) {
            s.Bold = (font.style & km::fsBold) != 0;
            s.Italic = (font.style & km::fsItalic) != 0;
            s.Underline = (font.style & km::fsUnderline) != 0;
        }
        if (CellsFontSize)
            s.FontSize = font.size;
        if (CellsFontName && !font.name.isEmpty())
            s.FontName = font.name;
        if (CellsAlign) {
            s.HAlign = horizontalOf(alignment);
            s.VAlign = verticalOf(alignment);
        }
        if (CellsFontColor)
            s.FontColor = rgbOf(font.color);
    });
    // Without merging, or for a one-cell object, the range is left unmerged.
    if (!CellsMerged || (position.ColumnSpan == 1 && position.RowSpan == 1))
        return;
    // ShrinkSpan may change the span stored in Placements[index]; position refers to that element,
    // so the range is read again afterwards.
    TkmSheetGrid::ShrinkSpan(Placements, index);
    const TkmCellRange merged = rangeOf(position);
    // Nothing more is done when the span shrank to a single cell or the merge was refused.
    if ((merged.LastRow == merged.FirstRow && merged.LastColumn == merged.FirstColumn) || !cells.Merge(merged))
        return;
    // A merged range shows the format of its first cell, frame sides
    // included: it takes the sides that fell on the range's edges.
    std::uint8_t sides = 0;
    // The frame sides of all cells are first gathered and then given to every cell, so the first
    // cell carries all of them.
    cells.Change(merged, [&sides](TkmCellStyle& s) { sides |= s.Borders; });
    cells.Change(merged, [sides](TkmCellStyle& s) { s.Borders = sides; });
}

void TkmOLEExcelExport::PlacePicture(TkmXlsxBook& book, const TObjPos& position)
{
    const TkmSheetObject& object = Objects[static_cast<size_t>(position.Index)];
    // Counts the pictures placed in the sheet.
    ++PictureCount;
    // The picture is width / 1.5 by height / 1.5 points; the bitmap is shown
    // at three quarters of a point per pixel.
    const double scaleX = object.Width / 1.5 / 0.75 / object.Picture.width();
    const double scaleY = object.Height / 1.5 / 0.75 / object.Picture.height();
    // The scales are kept at 0.01 or more.
    book.InsertPicture(position.Row, position.Column, pngOf(object.Picture), std::max(scaleX, 0.01),
                       std::max(scaleY, 0.01));
}

bool TkmOLEExcelExport::FillCells(TkmSheetCells& cells, TkmXlsxBook& book)
{
    TkmReportDocument* report = Engine().CurrentReport;
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < Placements.size(); ++i) {
        if (report && report->ShowProgress) {
            // Elapsed time times the objects left, divided by the objects done: 2000 ms after 10
            // of 50 objects gives 8000 ms, shown as 00:00:08.
            const qint64 remaining =
                i == 0 ? 0 : clock.elapsed() * static_cast<qint64>(Placements.size() - i) / static_cast<qint64>(i);
            Progress(QStringLiteral("Objects: %1 - Remained time: %2")
                         .arg(i + 1)
                         .arg(QTime(0, 0).addMSecs(static_cast<int>(std::min<qint64>(remaining, 86399999)))
                                  .toString(QStringLiteral("hh:mm:ss"))));
        }
        // Text objects become cells; any other object becomes a picture, and only when
        // ExportPictures is set.
        if (Objects[static_cast<size_t>(Placements[i].Index)].IsText())
            FillText(cells, i);
        else if (ExportPictures)
            PlacePicture(book, Placements[i]);
        if (report) {
            // Pending events are handled after each object so that a stop request can set
            // Terminated; then the export ends without writing the book.
            Interaction().ProcessPendingEvents(report->Terminated);
            if (report->Terminated)
                return false;
        }
    }
    return true;
}

void TkmOLEExcelExport::ExportFinished()
{
    if (OpenExcelAfterExport)
        Interaction().OpenDocument(FileName);
}

void TkmOLEExcelExport::EndExportDoc()
{
    // The grid is finished before any object is placed in it.
    Grid.Finish();
    // Objects are sorted first, so Placements index into the sorted list; an object the grid
    // cannot place gets no cells.
    SortSheetObjects(Objects);
    Placements.clear();
    for (size_t i = 0; i < Objects.size(); ++i) {
        const TkmSheetObject& o = Objects[i];
        TObjPos position;
        position.Index = static_cast<int>(i);
        if (Grid.Place(o.Left, o.Top, o.Width, o.Height, position))
            Placements.push_back(position);
    }
    Progress(QStringLiteral("Please wait ..."));
    TkmXlsxBook book;
    SetUpSheet(book);
    TkmSheetCells cells;
    if (!FillCells(cells, book))
        return;
    book.WriteCells(cells);
    // Later rows are offset by this amount in SetUpSheet.
    FirstRow += Grid.RowCount();
    const QByteArray bytes = book.Close();
    // A short write is an error; without a stream the bytes are discarded.
    if (OutStream && OutStream->write(bytes) != bytes.size())
        throw km::Error(QStringLiteral("Cannot write %1").arg(FileName));
}

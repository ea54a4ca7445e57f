/*
 * Lays out the text objects of the insert-database-fields tool on a page and, when asked, the
 * bands that make them repeat. InsertFieldBlock walks the fields once and, for each one, places an
 * optional bold caption and a data object through InsertObject with the shared new-object
 * defaults. It then scales a row that is too wide into the printable width and finally adds a
 * page-header band and a master-data band sized to the block. The helpers below wrap InsertObject
 * for one text or one band, and they snap widths measured in the default font to the grid.
 */
#include "designer/FieldBlock.h"

#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace km::design {

namespace {

// Datasets do not tell how many characters a field shows; this is the width
// of a field whose display width is unknown.
constexpr int kDefaultDisplayWidth = 6;
// How far below the captions of a row its data objects lie.
constexpr int kRowGap = 72;

// Rounds a width down to a multiple of the grid, but never below one grid step; a grid of zero or
// less counts as 1 for the modulo. Example with grid 4: 37.8 becomes 37, then 37 - 1 = 36; 2
// becomes max(4, 0) = 4.
int cutToGrid(double width, int grid)
{
    const int w = static_cast<int>(width);
    return std::max(grid, w - w % std::max(grid, 1));
}

// Used so that a page already holding a page header does not get a second one.
bool hasBand(const TkmPage& page, int type)
{
    for (const TkmView* v : page.ObjectList())
        if (const auto* band = dynamic_cast<const TkmBandView*>(v); band && band->BandKind() == type)
            return true;
    return false;
}

// The rectangle is a single point at (x, y), so InsertObject and the defaults decide the size. The
// result is treated as a text object because the text tool is used, and its lines are replaced by
// the one text.
TkmMemoView* addText(TkmPages& pages, TkmPage& page, int x, int y, const QString& text, const FieldBlock& block,
                     const TkmNewObjectDefaults& defaults)
{
    Insertion in;
    in.Tool = toolText;
    in.Rect = TkmRect{x, y, x, y};
    in.Grid = block.Grid;
    auto* memo = static_cast<TkmMemoView*>(InsertObject(pages, page, in, defaults));
    memo->Memo = QStringList{text};
    return memo;
}

// The band spans the whole surface width from top down by height.
TkmBandView* addBand(TkmPages& pages, TkmPage& page, int type, int top, int height, const FieldBlock& block,
                     const TkmNewObjectDefaults& defaults)
{
    Insertion in;
    in.Tool = toolBand;
    in.BandType = type;
    in.Rect = TkmRect{0, top, block.SurfaceWidth, top + height};
    in.SurfaceWidth = block.SurfaceWidth;
    in.Grid = block.Grid;
    return static_cast<TkmBandView*>(InsertObject(pages, page, in, defaults));
}

}  // namespace

// Example: dataset Orders and field Name give [Orders."Name"].
QString FieldReferenceText(const QString& dataset, const QString& field)
{
    return QLatin1Char('[') + dataset + QStringLiteral(".\"") + field + QStringLiteral("\"]");
}

std::vector<TkmView*> InsertFieldBlock(TkmPages& pages, TkmPage& page, const FieldBlock& block,
                                       const TkmNewObjectDefaults& defaults)
{
    // Filled in creation order, which is the order the caller gets back.
    std::vector<TkmView*> created;
    const int left = page.LeftMargin();
    const int top = page.TopMargin();
    km::Font font;
    font.name = defaults.FontName;
    font.size = defaults.FontSize;
    km::Font bold = font;
    bold.style = km::fsBold;
    const QFontMetricsF plainMetrics(font.toQFont());
    const QFontMetricsF boldMetrics(bold.toQFont());
    // Every data object gets the same width: six '=' characters in the plain default font, cut to
    // the grid. Example: an advance of 7.3 gives 43.8, then 43, then 40 with grid 4.
    const int dataWidth = cutToGrid(kDefaultDisplayWidth * plainMetrics.horizontalAdvance(QLatin1Char('=')), block.Grid);

    std::vector<std::pair<TkmMemoView*, TkmMemoView*>> columns;  // caption (or none), data
    int x = left;
    int y = top;
    for (qsizetype i = 0; i < block.Fields.size(); ++i) {
        const QString& field = block.Fields[i];
        // A missing or empty caption falls back to the field's own name.
        const QString caption = i < block.Captions.size() && !block.Captions[i].isEmpty() ? block.Captions[i] : field;
        TkmMemoView* header = nullptr;
        int dataX = x;
        int dataY = y;
        if (block.Headers) {
            header = addText(pages, page, x, y, caption, block, defaults);
            header->Font.style = static_cast<std::uint8_t>(header->Font.style | km::fsBold);
            // The bold caption plus three spaces, cut to the grid, leaves room before the next
            // object.
            header->Width = cutToGrid(boldMetrics.horizontalAdvance(caption + QStringLiteral("   ")), block.Grid);
            created.push_back(header);
            // In a row the data sits kRowGap below its caption; in a column it sits to the right
            // of the caption, with two grid steps between them.
            if (block.Horizontal)
                dataY = y + kRowGap;
            else
                dataX = x + header->Width + 2 * block.Grid;
        }
        TkmMemoView* data = addText(pages, page, dataX, dataY, FieldReferenceText(block.Dataset, field), block, defaults);
        data->Width = dataWidth;
        created.push_back(data);
        columns.emplace_back(header, data);
        // Moves the cursor on: in a row, right by the data width plus one grid step; in a column,
        // down by the data height plus one grid step.
        if (block.Horizontal)
            x += block.Grid + data->Width;
        else
            y += block.Grid + data->Height;
    }
    // With no fields nothing is created, and no bands are added either.
    if (columns.empty())
        return created;

    // A row wider than the printable width is scaled down into it.
    const int printable = page.RightLimit() - left;
    const TkmMemoView* lastData = columns.back().second;
    const int rightEdge = lastData->Left + lastData->Width;
    if (block.Horizontal && printable > 0 && rightEdge > printable) {
        // f is how many times the last right edge exceeds the printable width. Example: edge 1000
        // and printable 800 give f = 1.25, so an offset of 200 from the margin becomes 160 and a
        // width of 40 becomes 32. Each caption moves to its data's left edge and is narrowed to at
        // most the data's width.
        const double f = static_cast<double>(rightEdge) / printable;
        for (auto& [header, data] : columns) {
            data->Left = left + static_cast<int>(std::lround((data->Left - left) / f));
            data->Width = static_cast<int>(std::lround(data->Width / f));
            if (header) {
                header->Left = data->Left;
                header->Width = std::min(header->Width, data->Width);
            }
        }
    }

    if (block.Bands) {
        // The band height reaches the bottom of the last object (the last caption when there are
        // headers, otherwise the last data object), measured from the top margin.
        const TkmView* last = block.Headers ? static_cast<TkmView*>(columns.back().first) : columns.back().second;
        const int height = last->Top + last->Height - top;
        int masterTop = top;
        // With captions in a row, the captions belong in a page header and the master-data band
        // starts kRowGap lower, at the data row, so only the data repeats per record.
        if (block.Headers && block.Horizontal) {
            if (!hasBand(page, btPageHeader))
                created.push_back(addBand(pages, page, btPageHeader, top, height, block, defaults));
            masterTop = top + kRowGap;
        }
        TkmBandView* master = addBand(pages, page, btMasterData, masterTop, height, block, defaults);
        // The master-data band keeps its data source in DisplayFormatText.
        master->DisplayFormatText = block.DataSource;
        created.push_back(master);
    }
    return created;
}

}  // namespace km::design

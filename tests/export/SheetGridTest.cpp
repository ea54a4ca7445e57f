/*
 * Checks how sheet export lays objects on a grid: column and row edges taken from object boxes,
 * and tall empty gaps cut into rows of bounded height. It also covers the cells and spans an
 * object is placed in, shrinking a merged span so later objects keep their cells, and clamping of
 * extreme coordinates. Each grid is filled with AddObject, and Finish is called before edges are
 * read or Place is asked. The last test covers the cell text and decimal check.
 */
#include "export/SheetGrid.h"
#include "export/SheetObject.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>

namespace {

// An object's rectangle in pixels, in the order AddObject takes it.
struct Box {
    int left, top, width, height;
};

struct GridCase {
    const char* name;
    double scaleY;
    std::vector<Box> boxes;
    std::vector<int> columns;
    std::vector<int> rows;
};

// gtest prints this when a case fails, instead of the raw bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

std::vector<GridCase> gridCases()
{
    // Each box adds its left and right as column edges and its top and bottom as row edges. In the
    // tall case the gap from 10 to 1310 is cut every 531 pixels, at 541 and 1072, leaving 238 up
    // to 1310. At scale 0.5 one cut row spans 1063 pixels, from 10 to 1073. A gap of exactly 531
    // stays whole. Above the first object the cut counts from 0, though 0 itself is no edge.
    return {
        {"edges sorted without duplicates", 1, {{100, 50, 100, 20}, {0, 50, 100, 20}}, {0, 100, 200}, {50, 70}},
        // 1300 pixels (1000 points) below everything: rows of 531, 531 and 238.
        {"tall gap cut into rows of 409 points", 1, {{0, 0, 10, 10}, {0, 1310, 10, 10}}, {0, 10},
         {0, 10, 541, 1072, 1310, 1320}},
        {"gap at half scale", 0.5, {{0, 0, 10, 10}, {0, 1410, 10, 10}}, {0, 10}, {0, 10, 1073, 1410, 1420}},
        {"gap just within one row", 1, {{0, 0, 10, 10}, {0, 541, 10, 10}}, {0, 10}, {0, 10, 541, 551}},
        {"first object far down", 1, {{5, 600, 10, 10}}, {5, 15}, {531, 600, 610}},
    };
}

class SheetGridCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(SheetGridCases, Edges)
{
    const GridCase& c = GetParam();
    TkmSheetGrid grid(c.scaleY);
    for (const Box& b : c.boxes)
        grid.AddObject(b.left, b.top, b.width, b.height);
    grid.Finish();
    EXPECT_EQ(grid.ColumnEdges(), c.columns);
    EXPECT_EQ(grid.RowEdges(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Grid, SheetGridCases, ::testing::ValuesIn(gridCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so spaces become '_'.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

struct PlaceCase {
    const char* name;
    std::vector<Box> others;
    Box box;
    // Only the first four fields are compared; the fifth is not checked.
    TObjPos expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlaceCase> placeCases()
{
    // Column edges at 0, 50, 85, 90, 95, 200.
    const std::vector<Box> columns = {{0, 0, 50, 10}, {50, 0, 35, 10}, {85, 0, 5, 10}, {90, 0, 5, 10}, {95, 0, 105, 10}};
    // The edges are 0, 50, 85, 90, 95, 100 and 200. A box from 0 to 100 spans to 90, the first
    // edge at least its width less 10 past its left, which makes three columns. The box at 95 adds
    // its own edge at 595, the first one past 585, so it spans 95 to 200 and 200 to 595. The
    // 5-wide box still gets one column.
    return {
        // 100 wide from 0: spans up to the first edge at least 90 to its right.
        {"span reaches width less 10", columns, {0, 0, 100, 10}, {0, 0, 3, 1, 0}},
        {"narrow object keeps one column", columns, {50, 0, 5, 10}, {1, 0, 1, 1, 0}},
        {"span ends at its own right edge", columns, {95, 0, 500, 10}, {4, 0, 2, 1, 0}},
        {"rows like columns", {{0, 0, 10, 20}, {0, 20, 10, 20}, {0, 40, 10, 20}}, {0, 0, 10, 60}, {0, 0, 1, 3, 0}},
    };
}

class SheetPlaceCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SheetPlaceCases, Placement)
{
    const PlaceCase& c = GetParam();
    TkmSheetGrid grid;
    for (const Box& b : c.others)
        grid.AddObject(b.left, b.top, b.width, b.height);
    // The placed box is added too, so its own edges are in the grid before Place is asked.
    grid.AddObject(c.box.left, c.box.top, c.box.width, c.box.height);
    grid.Finish();
    TObjPos p;
    // Place fills p and returns whether the object could be put on the sheet.
    ASSERT_TRUE(grid.Place(c.box.left, c.box.top, c.box.width, c.box.height, p));
    EXPECT_EQ(p.Column, c.expected.Column);
    EXPECT_EQ(p.Row, c.expected.Row);
    EXPECT_EQ(p.ColumnSpan, c.expected.ColumnSpan);
    EXPECT_EQ(p.RowSpan, c.expected.RowSpan);
}

INSTANTIATE_TEST_SUITE_P(Grid, SheetPlaceCases, ::testing::ValuesIn(placeCases()));

struct ShrinkCase {
    const char* name;
    std::vector<TObjPos> positions;
    TObjPos expected;  // of the first
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

std::vector<ShrinkCase> shrinkCases()
{
    // The first span is cut only where a later object starts inside it. One starting on the span's
    // top row cuts it to 2 columns and 1 row, and one lower down cuts the rows to 2. One to the
    // right of the span, or on the same first cell, leaves it as it was.
    return {
        {"nothing in the way", {{0, 0, 3, 2, 0}, {0, 2, 1, 1, 1}}, {0, 0, 3, 2, 0}},
        {"later object on the same row", {{0, 0, 3, 2, 0}, {2, 0, 1, 1, 1}}, {0, 0, 2, 1, 0}},
        {"later object further down", {{0, 0, 3, 3, 0}, {1, 2, 1, 1, 1}}, {0, 0, 3, 2, 0}},
        {"later object below but beside", {{0, 0, 3, 3, 0}, {3, 1, 1, 1, 1}}, {0, 0, 3, 3, 0}},
        {"same first cell leaves the span", {{0, 0, 2, 2, 0}, {0, 0, 1, 1, 1}}, {0, 0, 2, 2, 0}},
    };
}

class SheetShrinkCases : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(SheetShrinkCases, MergedSpan)
{
    std::vector<TObjPos> positions = GetParam().positions;
    // 0 selects which position's span is shrunk against the positions after it.
    TkmSheetGrid::ShrinkSpan(positions, 0);
    EXPECT_EQ(positions[0].ColumnSpan, GetParam().expected.ColumnSpan);
    EXPECT_EQ(positions[0].RowSpan, GetParam().expected.RowSpan);
}

INSTANTIATE_TEST_SUITE_P(Grid, SheetShrinkCases, ::testing::ValuesIn(shrinkCases()));

TEST(SheetGrid, HugePositionsStayWithinTheSheet)
{
    // Coordinates at the int limits must neither overflow nor push the row and column counts past
    // a sheet's maximum.
    TkmSheetGrid grid;
    grid.AddObject(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    grid.AddObject(0, INT_MAX - 5, 10, INT_MAX);
    grid.AddObject(INT_MAX, 0, INT_MAX, 10);
    grid.Finish();
    EXPECT_LE(grid.RowCount(), TkmSheetGrid::kMaxRows);
    EXPECT_LE(grid.ColumnCount(), TkmSheetGrid::kMaxColumns);
    TObjPos p;
    EXPECT_TRUE(grid.Place(INT_MIN, INT_MIN, INT_MAX, INT_MAX, p));
    EXPECT_FALSE(grid.Place(0, INT_MAX - 5, 10, INT_MAX, p));  // past the last row of a sheet
}

struct TextCase {
    const char* name;
    QStringList lines;
    QString cell;
    bool decimal;
};

// SheetCellText joins lines with '\n', drops \x01 and '\r', and trims trailing line feeds.
// ReadsAsDecimal holds for 3.14 but not for a second point, no point, or letters around the point.
TEST(SheetObject, CellTextAndDecimals)
{
    const std::vector<TextCase> cases = {
        {"joined by line feeds", {"a", "b"}, "a\nb", false},
        {"paragraph marks and returns gone", {QStringLiteral("a\x01\r"), "b"}, "a\nb", false},
        {"trailing line feeds cut", {"x", "", ""}, "x", false},
        {"three point one four stays text", {"3.14"}, "3.14", true},
        {"a date is no decimal", {"1.5.2024"}, "1.5.2024", false},
        {"no point", {"314"}, "314", false},
        {"words with a point", {"a.b"}, "a.b", false},
    };
    for (const TextCase& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetCellText(c.lines), c.cell);
        EXPECT_EQ(ReadsAsDecimal(c.cell), c.decimal);
    }
}

}  // namespace

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where one object sits in the cell grid: its first column and row
// (0-based sheet indexes), how many columns and rows it covers, and which
// object it is.
struct TObjPos {
    int Column = 0;
    int Row = 0;
    int ColumnSpan = 1;
    int RowSpan = 1;
    int Index = 0;
};

// The cell grid of a spreadsheet export: every left and right edge of an
// object is a column edge, every top and bottom a row edge (pixels; pages
// are stacked below one another). Gaps taller than the highest row a sheet
// allows are cut into rows of at most that height. Edges beyond the sheet's
// limits are dropped, so no position, however large, makes the grid grow
// past a sheet.
class TkmSheetGrid {
public:
    // Rows and columns a worksheet holds.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // Highest row in points.
    static constexpr int kMaxRowPoints = 409;

    explicit TkmSheetGrid(double scaleY = 1) : scaleY_(scaleY) {}

    // An object at (left, top) of the stacked pages, `top` already moved
    // down by the page offset.
    void AddObject(int left, int top, int width, int height);
    // Largest bottom edge so far.
    int Bottom() const { return bottom_; }

    // Sorts the edges and drops duplicates and what lies past the sheet.
    void Finish();
    const std::vector<int>& ColumnEdges() const { return columns_; }
    const std::vector<int>& RowEdges() const { return rows_; }
    int ColumnCount() const { return columns_.empty() ? 0 : static_cast<int>(columns_.size()) - 1; }
    int RowCount() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }

    // The cells of an object (after Finish): it starts at the column of its
    // left edge and covers columns until their width reaches its own width
    // less 10 pixels; rows likewise. False when it starts outside the sheet.
    bool Place(int left, int top, int width, int height, TObjPos& position) const;

    // Shrinks a merged span so that it does not cover the first cell of any
    // later object: a later object on the same first row limits the columns
    // and makes the span one row high; one further down limits the rows.
    // `positions` are in object order (by top, then left).
    static void ShrinkSpan(std::vector<TObjPos>& positions, size_t index);

private:
    static void addEdge(std::vector<int>& edges, std::int64_t edge);

    double scaleY_;
    int bottom_ = 0;
    std::vector<int> columns_;
    std::vector<int> rows_;
};

/*
 * Builds a spreadsheet cell grid from object rectangles. AddObject collects column and row edges
 * and fills tall vertical gaps with extra row edges. Finish sorts the edges, removes duplicates
 * and caps them at the sheet limits. Place then finds an object's first cell and spans by binary
 * search, so it needs Finish to have run. ShrinkSpan trims the spans of positions sorted by top so
 * that no merge covers a later object's first cell.
 */
#include "export/SheetGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Index of the edge and how many edges it takes to cover `size` less 10.
void cover(const std::vector<int>& edges, int start, int size, int limit, int& index, int& span)
{
    // The first edge not below start; Place later checks that this edge equals start.
    index = static_cast<int>(std::lower_bound(edges.begin(), edges.end(), start) - edges.begin());
    const int last = static_cast<int>(edges.size()) - 1;
    span = 1;
    const std::int64_t wanted = static_cast<std::int64_t>(size) - 10;
    // Worked example: with edges 0, 50, 100, 150, start 0 and size 105, wanted is 95. Edge 50 < 95
    // gives span 2; edge 100 is not below 95, so the span stays 2.
    while (index + span < last && static_cast<std::int64_t>(edges[index + span]) - start < wanted)
        ++span;
    // Keeps the span inside the sheet's limit, and at least 1 even when index is already at or
    // past the limit.
    span = std::max(1, std::min(span, limit - index));
}

}  // namespace

void TkmSheetGrid::addEdge(std::vector<int>& edges, std::int64_t edge)
{
    edges.push_back(static_cast<int>(std::clamp<std::int64_t>(edge, INT_MIN, INT_MAX)));
}

void TkmSheetGrid::AddObject(int left, int top, int width, int height)
{
    addEdge(columns_, left);
    addEdge(columns_, static_cast<std::int64_t>(left) + width);
    const std::int64_t bottom = static_cast<std::int64_t>(top) + height;
    addEdge(rows_, top);
    addEdge(rows_, bottom);
    // Gap between the lowest bottom so far and this top, scaled into the unit that kMaxRowPoints
    // is given in.
    const double gapPoints = (static_cast<double>(top) - bottom_) * scaleY_ / 1.3;
    if (gapPoints > kMaxRowPoints) {
        // Past a full sheet of such rows every further edge is dropped anyway.
        const auto count = static_cast<std::int64_t>(std::min(gapPoints / kMaxRowPoints, double(kMaxRows)));
        const auto spacing = static_cast<std::int64_t>(531.7 / scaleY_);
        for (std::int64_t k = 1; k <= count; ++k)
            addEdge(rows_, bottom_ + spacing * k);
    }
    // Keeps the largest bottom seen, clamped back into int range.
    bottom_ = static_cast<int>(std::clamp<std::int64_t>(std::max<std::int64_t>(bottom_, bottom), INT_MIN, INT_MAX));
}

void TkmSheetGrid::Finish()
{
    for (auto [edges, limit] : {std::pair{&columns_, kMaxColumns}, std::pair{&rows_, kMaxRows}}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
        // limit + 1 edges bound limit cells; after sorting, the smallest edges are the ones kept.
        if (edges->size() > static_cast<size_t>(limit) + 1)
            edges->resize(static_cast<size_t>(limit) + 1);
    }
}

bool TkmSheetGrid::Place(int left, int top, int width, int height, TObjPos& position) const
{
    if (columns_.size() < 2 || rows_.size() < 2)
        return false;
    cover(columns_, left, width, kMaxColumns, position.Column, position.ColumnSpan);
    cover(rows_, top, height, kMaxRows, position.Row, position.RowSpan);
    // An edge dropped past the sheet's end leaves no cell to start in.
    const auto found = [](const std::vector<int>& edges, int index, int edge) {
        return static_cast<size_t>(index) < edges.size() && edges[static_cast<size_t>(index)] == edge;
    };
    // Succeeds only when the object's left and top are grid edges themselves and start inside the
    // sheet.
    return position.Column < kMaxColumns && position.Row < kMaxRows && found(columns_, position.Column, left) &&
           found(rows_, position.Row, top);
}

void TkmSheetGrid::ShrinkSpan(std::vector<TObjPos>& positions, size_t index)
{
    TObjPos& own = positions[index];
    for (size_t j = index + 1; j < positions.size(); ++j) {
        const TObjPos& later = positions[j];
        if (later.Row >= own.Row + own.RowSpan)
            break;  // objects come by top: none further on can lie inside
        if (later.Column < own.Column || later.Column >= own.Column + own.ColumnSpan)
            continue;
        if (later.Row == own.Row) {
            if (later.Column > own.Column) {
                // Worked example: own at column 2 with span 4, and a later object on the same row
                // at column 4, gives span 2 and one row.
                own.ColumnSpan = later.Column - own.Column;
                own.RowSpan = 1;
            }
        } else if (later.Row > own.Row) {
            own.RowSpan = later.Row - own.Row;
        }
    }
}

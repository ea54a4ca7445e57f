/*
 * Lays report text out as rows of character cells. AppendBlanks and AppendText build a line, and
 * Merge lays that line over a row, filling only cells that are still blank. PlaceFrame writes
 * frame codes into a row. A frame code joins with any frame code already in its cell and otherwise
 * clears the whole wide character it lands on. A wide character is a lead cell followed by
 * continuation cells, and both methods keep such a character whole or blank it entirely.
 */
#include "export/CharGrid.h"

#include "export/TextEncoding.h"

#include <algorithm>

void TkmCharGrid::AppendBlanks(Row& line, int count)
{
    const int room = kMaxColumns - static_cast<int>(line.size());
    // The count is clamped to the room left, so a line of 9998 cells asked for 5 blanks gets 2. A
    // line already longer than kMaxColumns gets none.
    line.insert(line.end(), static_cast<size_t>(std::clamp(count, 0, std::max(0, room))), kBlank);
}

void TkmCharGrid::AppendText(Row& line, const QString& text, const TkmTextEncoding& encoding)
{
    for (const char32_t c : text.toUcs4()) {
        line.push_back(c);
        // A character two cells wide is followed by one continuation cell; a one-cell character
        // gets none.
        line.insert(line.end(), static_cast<size_t>(encoding.CellWidth(c) - 1), kContinuation);
    }
}

void TkmCharGrid::EnsureRows(int count)
{
    if (count > RowCount())
        rows_.resize(static_cast<size_t>(count));
}

bool TkmCharGrid::HoldsText(int row) const
{
    const Row& cells = RowAt(row);
    return std::any_of(cells.begin(), cells.end(), [](Cell c) { return c != kBlank && !IsFrame(c); });
}

void TkmCharGrid::BreakWideCharacter(Row& row, size_t index)
{
    size_t lead = index;
    // Walks back over continuation cells to the character's lead cell.
    while (lead > 0 && IsContinuation(row[lead]))
        --lead;
    if (lead == index && (index + 1 >= row.size() || !IsContinuation(row[index + 1])))
        return;  // a character of one cell
    row[lead] = kBlank;
    for (size_t i = lead + 1; i < row.size() && IsContinuation(row[i]); ++i)
        row[i] = kBlank;
}

void TkmCharGrid::PlaceFrame(int row, int column, int code)
{
    if (column < 1 || column > kMaxColumns || row < 0 || row >= RowCount())
        return;
    Row& cells = rows_[static_cast<size_t>(row)];
    const auto index = static_cast<size_t>(column - 1);
    if (cells.size() <= index)
        cells.resize(index + 1, kBlank);
    Cell& cell = cells[index];
    if (IsFrame(cell)) {
        // Directions join by OR: a cell holding 5 (up and down) that receives 2 (right) becomes 7.
        cell = kFrameBase + static_cast<Cell>(FrameCode(cell) | code);
        return;
    }
    BreakWideCharacter(cells, index);
    cell = kFrameBase + static_cast<Cell>(code);
}

void TkmCharGrid::Merge(int row, const Row& line)
{
    // A row past the end is ignored; a row exactly one past the end is appended as given.
    if (row < 0 || row > RowCount())
        return;
    if (row == RowCount()) {
        rows_.push_back(line);
        return;
    }
    Row& cells = rows_[static_cast<size_t>(row)];
    if (cells.size() < line.size())
        cells.resize(line.size(), kBlank);
    for (size_t i = 0; i < line.size();) {
        size_t end = i + 1;
        while (end < line.size() && IsContinuation(line[end]))
            ++end;
        // A character and its continuations are copied only if every target cell is blank. Frame
        // cells are not blank, so a frame already placed keeps its cell against merged text.
        if (std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(i), cells.begin() + static_cast<std::ptrdiff_t>(end),
                        [](Cell c) { return c == kBlank; }))
            std::copy(line.begin() + static_cast<std::ptrdiff_t>(i), line.begin() + static_cast<std::ptrdiff_t>(end),
                      cells.begin() + static_cast<std::ptrdiff_t>(i));
        i = end;
    }
}

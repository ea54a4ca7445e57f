/*
 * Fills a map of cells keyed by (row, column). SetText and SetNumber each set one field and leave
 * the style alone, and Frame ORs border bits into the edge cells of a range through Change. Merge
 * records merged rectangles in two sets of packed keys: one with every merged cell, and one with
 * every merged cell except each merge's first, which IsMergedAway reads.
 */
#include "export/SheetCells.h"

void TkmSheetCells::SetText(int row, int column, const QString& text) { cells_[{row, column}].Text = text; }

void TkmSheetCells::SetNumber(int row, int column, double number) { cells_[{row, column}].Number = number; }

void TkmSheetCells::Frame(const TkmCellRange& range, std::uint8_t sides)
{
    // Each side is masked and ORed, so a one-column range can get left and right on the same cells
    // without clearing bits set earlier.
    Change({range.FirstRow, range.FirstColumn, range.LastRow, range.FirstColumn},
           [sides](TkmCellStyle& s) { s.Borders |= sides & cbLeft; });
    Change({range.FirstRow, range.LastColumn, range.LastRow, range.LastColumn},
           [sides](TkmCellStyle& s) { s.Borders |= sides & cbRight; });
    Change({range.FirstRow, range.FirstColumn, range.FirstRow, range.LastColumn},
           [sides](TkmCellStyle& s) { s.Borders |= sides & cbTop; });
    Change({range.LastRow, range.FirstColumn, range.LastRow, range.LastColumn},
           [sides](TkmCellStyle& s) { s.Borders |= sides & cbBottom; });
}

bool TkmSheetCells::Merge(const TkmCellRange& range)
{
    // The whole range is checked before anything is inserted, so a refused merge marks no cell.
    for (int r = range.FirstRow; r <= range.LastRow; ++r)
        for (int c = range.FirstColumn; c <= range.LastColumn; ++c)
            if (merged_.count(key(r, c)))
                return false;
    for (int r = range.FirstRow; r <= range.LastRow; ++r) {
        for (int c = range.FirstColumn; c <= range.LastColumn; ++c) {
            merged_.insert(key(r, c));
            // The top-left cell keeps its content; the rest count as merged away.
            if (r != range.FirstRow || c != range.FirstColumn)
                hidden_.insert(key(r, c));
        }
    }
    merges_.push_back(range);
    return true;
}

bool TkmSheetCells::IsMergedAway(int row, int column) const { return hidden_.count(key(row, column)) != 0; }

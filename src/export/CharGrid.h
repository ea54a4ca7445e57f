#pragma once

#include <QString>

#include <vector>

class TkmTextEncoding;

// A page of text laid out in character cells. Characters as wide as two
// cells fill the second one with a continuation mark. Frame lines are held
// as codes of direction bits (up 1, right 2, down 4, left 8) that join where
// lines meet, kept apart from any character of the report's text.
class TkmCharGrid {
public:
    using Cell = char32_t;
    using Row = std::vector<Cell>;

    static constexpr Cell kBlank = U' ';
    // Columns beyond this are never made, whatever a position says.
    static constexpr int kMaxColumns = 10000;

    static bool IsFrame(Cell c) { return c >= kFrameBase && c < kFrameBase + 16; }
    static bool IsContinuation(Cell c) { return c == kContinuation; }
    static int FrameCode(Cell c) { return static_cast<int>(c - kFrameBase); }

    // Appends blanks (at most up to kMaxColumns) and the cells of a text.
    static void AppendBlanks(Row& line, int count);
    static void AppendText(Row& line, const QString& text, const TkmTextEncoding& encoding);

    void Clear() { rows_.clear(); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const Row& RowAt(int row) const { return rows_.at(static_cast<size_t>(row)); }
    void AppendRow() { rows_.emplace_back(); }
    void InsertRowAtTop() { rows_.insert(rows_.begin(), Row()); }
    void EnsureRows(int count);
    // Whether the row holds a character that is neither blank nor frame.
    bool HoldsText(int row) const;
    // Puts a frame code at a column counted from 1 (nothing outside
    // 1..kMaxColumns); an existing frame code joins it, anything else is
    // replaced.
    void PlaceFrame(int row, int column, int code);
    // Every blank cell of the row takes the line's character at the same
    // place (a wide character only where all its cells are blank); a row
    // one past the last is appended.
    void Merge(int row, const Row& line);

private:
    static constexpr Cell kFrameBase = 0x110000;
    static constexpr Cell kContinuation = 0x110010;

    // Blanks the other cells of a wide character cut at the column index.
    static void BreakWideCharacter(Row& row, size_t index);

    std::vector<Row> rows_;
};

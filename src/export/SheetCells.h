#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

// Horizontal and vertical alignment of a cell as a sheet knows them.
enum class TkmCellHAlign : std::uint8_t { General, Left, Right, Center, Justify };
enum class TkmCellVAlign : std::uint8_t { Bottom, Top, Center };

// Cell border sides.
enum TkmCellBorder : std::uint8_t { cbLeft = 1, cbRight = 2, cbTop = 4, cbBottom = 8 };

// The formatting of one cell. Unset optionals keep the sheet's default.
struct TkmCellStyle {
    bool Wrap = false;
    QString NumberFormat;     // the sheet's format code; empty: general, "@": text
    bool Rotated = false;     // text turned by 90 degrees
    std::uint8_t Borders = 0;
    std::optional<std::uint32_t> Fill;  // 0xRRGGBB
    std::optional<bool> Bold, Italic, Underline;
    std::optional<int> FontSize;
    std::optional<QString> FontName;
    std::optional<std::uint32_t> FontColor;  // 0xRRGGBB
    std::optional<TkmCellHAlign> HAlign;
    std::optional<TkmCellVAlign> VAlign;

    bool operator==(const TkmCellStyle&) const = default;
    bool IsDefault() const { return *this == TkmCellStyle(); }
};

// A rectangle of cells, 0-based, last row and column included.
struct TkmCellRange {
    int FirstRow = 0, FirstColumn = 0, LastRow = 0, LastColumn = 0;
};

// The cells of a sheet being filled: texts, styles set range by range (a
// setting changes only its own property of the cells, as a sheet does), and
// merged ranges. A merge that would overlap an earlier one is not made, and
// its cells stay single, since a sheet with overlapping merges is damaged.
class TkmSheetCells {
public:
    struct Cell {
        std::optional<QString> Text;
        // A number (or date serial) the cell holds instead of its text.
        std::optional<double> Number;
        TkmCellStyle Style;
    };
    using Key = std::pair<int, int>;  // row, column

    void SetText(int row, int column, const QString& text);
    void SetNumber(int row, int column, double number);
    // Applies `change` to the style of every cell of the range.
    template <typename Changer>
    void Change(const TkmCellRange& range, Changer change)
    {
        for (int r = range.FirstRow; r <= range.LastRow; ++r)
            for (int c = range.FirstColumn; c <= range.LastColumn; ++c)
                change(cells_[{r, c}].Style);
    }
    // Frame sides around the range: the left side on its first column, and
    // so on.
    void Frame(const TkmCellRange& range, std::uint8_t sides);
    // Merges the range unless it overlaps a merged range; answers whether it did.
    bool Merge(const TkmCellRange& range);

    const std::map<Key, Cell>& Cells() const { return cells_; }
    const std::vector<TkmCellRange>& Merges() const { return merges_; }
    // Whether the cell belongs to a merge without being its first cell.
    bool IsMergedAway(int row, int column) const;

private:
    static std::uint64_t key(int row, int column)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(column);
    }

    std::map<Key, Cell> cells_;
    std::vector<TkmCellRange> merges_;
    std::unordered_set<std::uint64_t> merged_;  // every cell of a merge
    std::unordered_set<std::uint64_t> hidden_;  // merged cells but the first
};

#pragma once

#include <QString>

#include <utility>
#include <vector>

// The pages a print job takes, from a page list text such as "1,3,5-12":
// blanks are ignored, entries are separated by commas, an entry is a page
// number or a span "from-to"; a list ending in "-" runs to the last page
// ("5-"). A span given backwards ("7-5") names no page, and numbers beyond
// the report name no page either. An empty text means every page.
//
// (The export filters read their page ranges by rules of their own, see
// TkmPageRange.)
class TkmPageList {
public:
    TkmPageList() = default;
    // Raises km::ConversionError for an entry that is not a number.
    static TkmPageList Parse(const QString& text, int pageCount);

    // No list was given: every page.
    bool IsAll() const { return all_; }
    // Whether page `pageNumber` (from 1) is printed.
    bool Contains(int pageNumber) const;

private:
    bool all_ = true;
    std::vector<std::pair<int, int>> spans_;
};

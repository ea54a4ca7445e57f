#pragma once

#include <QString>

#include <utility>
#include <vector>

// The pages an export takes, from a range text such as "1,3,5-12": blanks
// are ignored, entries are separated by commas, an entry is a page number
// or two numbers joined by a minus sign (in either order). An empty text
// means every page. Numbers count from 1; pages that do not exist are
// simply not there, however large the numbers.
class TkmPageRange {
public:
    TkmPageRange() = default;
    // Raises km::Error for text that is not such a list.
    static TkmPageRange Parse(const QString& text);

    // Every page.
    bool IsAll() const { return all_; }
    bool Contains(int pageNumber) const;
    // The page numbers of a report of `pageCount` pages, in increasing order.
    std::vector<int> Pages(int pageCount) const;

private:
    bool all_ = true;
    std::vector<std::pair<int, int>> spans_;
};

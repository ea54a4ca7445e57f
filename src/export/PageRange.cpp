/*
 * Parses a comma-separated page list into inclusive spans, then answers per page; Pages runs
 * 1..pageCount through Contains, so its result is sorted and overlapping spans never repeat a
 * page.
 */
#include "export/PageRange.h"

#include "platform/Error.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// An empty bound fails to convert, so "-3" or "5-" raises the error; numbers past INT_MAX are
// clamped and simply name no real page.
int pageNumber(const QString& text, const QString& whole)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 1 || text.startsWith(QLatin1Char('+')))
        throw km::Error(QStringLiteral("Invalid page range \"%1\": \"%2\" is not a page number").arg(whole, text));
    return static_cast<int>(std::min<qlonglong>(n, INT_MAX));
}

}  // namespace

TkmPageRange TkmPageRange::Parse(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    TkmPageRange range;
    for (const QString& entry : compact.split(QLatin1Char(','))) {
        if (entry.isEmpty())
            continue;
        // Only the first dash splits, so "1-2-3" leaves "2-3" as the right bound, which fails.
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const int n = pageNumber(entry, text);
            range.spans_.emplace_back(n, n);
        } else {
            const int a = pageNumber(entry.left(dash), text);
            const int b = pageNumber(entry.mid(dash + 1), text);
            // Bounds are put in order, so "12-5" stores the span (5, 12).
            range.spans_.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // Text of only blanks and commas yields no spans and so means every page.
    range.all_ = range.spans_.empty();
    return range;
}

bool TkmPageRange::Contains(int pageNumber) const
{
    if (all_)
        return true;
    return std::any_of(spans_.begin(), spans_.end(),
                       [pageNumber](const auto& s) { return pageNumber >= s.first && pageNumber <= s.second; });
}

std::vector<int> TkmPageRange::Pages(int pageCount) const
{
    std::vector<int> pages;
    for (int n = 1; n <= pageCount; ++n) {
        if (Contains(n))
            pages.push_back(n);
    }
    return pages;
}

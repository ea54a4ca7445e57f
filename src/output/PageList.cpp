/*
 * Turns a page list text into page spans clamped to the report and answers whether a page is in
 * them; an empty text leaves the list covering every page.
 */
#include "output/PageList.h"

#include "platform/Error.h"

#include <algorithm>

namespace {

int number(const QString& text, const QString& whole)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // An empty entry as in "1,,3", a signed "+3" or any non-number raises the conversion error,
    // which names the whole list.
    if (!ok || text.startsWith(QLatin1Char('+')))
        throw km::ConversionError(QStringLiteral("'%1' in the page list \"%2\" is not a page number").arg(text, whole));
    return n;
}

}  // namespace

TkmPageList TkmPageList::Parse(const QString& text, int pageCount)
{
    QString list = text;
    list.remove(QLatin1Char(' '));
    TkmPageList pages;
    if (list.isEmpty())
        return pages;
    pages.all_ = false;
    // A trailing '-' runs to pageCount: with 12 pages, "5-" becomes "5-12".
    if (list.endsWith(QLatin1Char('-')))
        list += QString::number(pageCount);
    // The added comma lets the last entry close through the same branch as the others.
    list += QLatin1Char(',');
    qsizetype start = 0;
    bool span = false;
    int from = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (c == QLatin1Char(',')) {
            const int n = number(list.mid(start, i - start), text);
            // Pages beyond the report are not there, however the list names them.
            const int first = std::max(span ? from : n, 1);
            const int last = std::min(n, pageCount);
            if (first <= last)
                pages.spans_.emplace_back(first, last);
            start = i + 1;
            span = false;
        } else if (c == QLatin1Char('-')) {
            from = number(list.mid(start, i - start), text);
            start = i + 1;
            span = true;
        }
    }
    return pages;
}

bool TkmPageList::Contains(int pageNumber) const
{
    if (all_)
        return true;
    return std::any_of(spans_.begin(), spans_.end(),
                       [pageNumber](const auto& s) { return pageNumber >= s.first && pageNumber <= s.second; });
}

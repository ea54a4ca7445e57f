/*
 * Splits at the last dot outside double quotes by toggling a flag at each quote, so Orders."a.b"
 * gives Orders and a.b.
 */
#include "data/FieldReference.h"

namespace km {

std::optional<std::pair<QString, QString>> SplitFieldReference(const QString& text)
{
    bool inQuotes = false;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (text.at(i) == QLatin1Char('.') && !inQuotes)
            dot = i;
    }
    if (dot < 0)
        return std::nullopt;
    QString field = text.mid(dot + 1);
    // Quotes are removed only when the field part starts and ends with one; the dataset part keeps
    // its quotes.
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        field = field.mid(1, field.size() - 2);
    return std::make_pair(text.left(dot), field);
}

}  // namespace km

/*
 * Translates a date format in the program's notation into Qt's notation, one character at a time.
 * Year, month and day letters of either case become y, M and d, other letters become quoted
 * literals, and all else passes through. Text quoted with ' or " is copied inside Qt single
 * quotes.
 */
#include "gui/DateFormats.h"

QString QtDateFormat(const QString& format)
{
    QString out;
    bool quoted = false;
    QChar quote;
    for (const QChar c : format) {
        if (quoted) {
            if (c == quote) {
                quoted = false;
                out += QLatin1Char('\'');
            } else if (c == QLatin1Char('\'')) {
                // A single quote inside a double-quoted run is doubled, which is Qt's escape for a
                // literal quote.
                out += QStringLiteral("''");
            } else {
                out += c;
            }
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quoted = true;
            quote = c;
            out += QLatin1Char('\'');
        } else if (c == QLatin1Char('m') || c == QLatin1Char('M')) {
            out += QLatin1Char('M');
        } else if (c == QLatin1Char('y') || c == QLatin1Char('Y')) {
            out += QLatin1Char('y');
        } else if (c == QLatin1Char('d') || c == QLatin1Char('D')) {
            out += QLatin1Char('d');
        } else if (c.isLetter()) {
            // Other letters (eras, times) mean nothing in a date: shown as
            // they are.
            out += QLatin1Char('\'') + c + QLatin1Char('\'');
        } else {
            out += c;
        }
    }
    // A quote left open is still closed, so Qt sees balanced quotes; e.g. yyyy 'at becomes yyyy
    // 'at'.
    if (quoted)
        out += QLatin1Char('\'');
    return out;
}

#pragma once

#include <QString>

namespace kmtest {

// A postfix text with its operator codes spelled out ("{NEG}", "{AND}"...),
// so that expected texts in tables stay readable.
inline QString showPostfix(const QString& postfix)
{
    static const char* const names[] = {"",   ">=",  "<=", "<>",  "OR",   "AND", "INT",   "FRAC",
                                        "8",  "NEG", "POS", "STR", "NOT", "MOD", "ROUND"};
    QString out;
    for (const QChar c : postfix) {
        if (c.unicode() >= 1 && c.unicode() <= 14)
            out += QLatin1Char('{') + QLatin1String(names[c.unicode()]) + QLatin1Char('}');
        else
            out += c;
    }
    return out;
}

}  // namespace kmtest

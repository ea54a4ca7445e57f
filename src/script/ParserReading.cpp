// The reading helpers of TkmParser: identifiers, bracketed names, quoted
// literals and argument lists.

#include "script/Parser.h"

#include "platform/Error.h"

namespace km::script {

namespace {

// Comma, semicolon and "]" are not delimiters, so "1,5" reads as one token, and a ";" stays in the
// identifier for the caller to cut.
bool isIdentifierDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u'\r':
    case u' ':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'<':
    case u'=':
    case u'>':
    case u'[': return true;
    default: return false;
    }
}

}  // namespace

QString TkmParser::ReadIdentifier(QStringView text, qsizetype& pos)
{
    const qsizetype n = text.size();
    // Only leading characters up to code 32 are skipped; the result is empty when pos then stands
    // on a delimiter.
    while (pos < n && text[pos].unicode() <= 32)
        ++pos;
    const qsizetype start = pos;
    bool insideDoubleQuotes = false;
    while (pos < n) {
        const QChar c = text[pos];
        // Double quotes stay in the result and suspend the delimiter checks, so a double-quoted
        // part such as "A B" is read whole with its quotes.
        if (c == QLatin1Char('"'))
            insideDoubleQuotes = !insideDoubleQuotes;
        else if (!insideDoubleQuotes && isIdentifierDelimiter(c))
            break;
        ++pos;
    }
    return text.mid(start, pos - start).toString();
}

QString TkmParser::ReadBracketedName(QStringView text, qsizetype& startPos, qsizetype& endPos)
{
    const qsizetype n = text.size();
    endPos = startPos;
    // Past the end or not on "[", both positions stay at startPos.
    if (startPos >= n || text[startPos] != QLatin1Char('['))
        return QString();
    int depth = 0;
    bool inDouble = false;
    bool inSingle = false;
    qsizetype i = startPos;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // Each quote kind toggles only outside the other, so a single quote inside double quotes
        // is plain text.
        if (c == QLatin1Char('"') && !inSingle) {
            inDouble = !inDouble;
        } else if (c == QLatin1Char('\'') && !inDouble) {
            inSingle = !inSingle;
        } else if (!inDouble && !inSingle) {
            // Nesting is counted: "[a[b]c]" gives "a[b]c".
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']') && --depth == 0)
                break;
        }
    }
    endPos = i;  // the matching "]", or the end of the text when there is none
    // Without a closing bracket the result runs to the end of the text.
    return text.mid(startPos + 1, endPos - startPos - 1).toString();
}

QString TkmParser::ReadQuotedString(QStringView text, qsizetype& pos)
{
    const qsizetype n = text.size();
    const qsizetype start = pos;
    ++pos;  // the opening quote
    while (pos < n) {
        if (text[pos] == QLatin1Char('\'')) {
            // A doubled quote belongs to the literal: from "'it''s' x" the result is "'it''s'" and
            // pos ends at 7.
            if (pos + 1 < n && text[pos + 1] == QLatin1Char('\'')) {
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        // An unclosed literal runs to the end of the text.
        ++pos;
    }
    return text.mid(start, pos - start).toString();
}

ArgumentTexts TkmParser::ReadArguments(QStringView text, qsizetype& pos)
{
    // Only parentheses and single quotes are tracked. A fourth and later
    // argument stay part of the third argument's text.
    ArgumentTexts args;
    const qsizetype n = text.size();
    // depth starts at 1 for the "(" at pos, which is taken as given, not checked.
    int depth = 1;
    int commas = 0;
    bool inQuotes = false;
    qsizetype argStart = pos + 1;
    for (qsizetype i = pos + 1; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            continue;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0) {
                // The last argument goes to slot min(commas, 2): "F(a, (b,c), d)" gives "a", "
                // (b,c)" and " d", with blanks kept.
                args[static_cast<std::size_t>(std::min(commas, 2))] = text.mid(argStart, i - argStart).toString();
                pos = i + 1;
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1 && commas < 2) {
            args[static_cast<std::size_t>(commas)] = text.mid(argStart, i - argStart).toString();
            ++commas;
            argStart = i + 1;
        }
    }
    // Reaching the end means the call's "(" was never closed.
    throw Error(QStringLiteral("Missing \")\" in \"%1\"").arg(text.toString()));
}

}  // namespace km::script

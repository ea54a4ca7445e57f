/*
 * Implements the text helpers declared beside it: XML escaping, hex conversion of device bytes and
 * of code-page text, splitting on ";", locale-aware number parsing and line splitting. Most
 * functions work on their arguments alone. StreamToHex moves the device position and then puts it
 * back. HexEncode, HexDecode and ToFloat read the process's current code page or format settings.
 * HexDecode and ToFloat raise ConversionError on malformed input instead of returning a partial
 * value.
 */
#include "stream/TextUtils.h"

#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "platform/Variant.h"

namespace km {

QString EscapeXml(const QString& text)
{
    QString out;
    // The input size is only a lower bound, because each escaped character grows by several
    // characters.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n': case '\r': case '"': case '<': case '>': case '&':
            // Each escaped character becomes a decimal reference; for example "<" (code 60)
            // becomes "&#60;".
            out += QStringLiteral("&#") + QString::number(c.unicode()) + QLatin1Char(';');
            break;
        default:
            // Other control characters cannot appear in an XML document at
            // all, not even as references; they are left out.
            if (c.unicode() >= 0x20 || c.unicode() == '\t')
                out += c;
        }
    }
    return out;
}

QString StreamToHex(QIODevice& device)
{
    // The position is saved and restored so the caller's reading or writing place is unchanged;
    // seek(0) makes the dump cover the whole content, not just what follows the current position.
    const qint64 saved = device.pos();
    device.seek(0);
    const QString hex = QString::fromLatin1(device.readAll().toHex().toUpper());
    device.seek(saved);
    return hex;
}

QString HexEncode(const QString& text)
{
    // The bytes come from the current code page, so the digits for non-ASCII characters depend on
    // it.
    return QString::fromLatin1(TextCodec::current().encode(text).toHex().toUpper());
}

QString HexDecode(const QString& text)
{
    // Both checks run before any decoding, so a bad text raises instead of reaching fromHex.
    if (text.size() % 2 != 0)
        throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal text").arg(text));
    for (const QChar c : text) {
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            throw ConversionError(QStringLiteral("'%1' is not a valid hexadecimal text").arg(text));
    }
    return TextCodec::current().decode(QByteArray::fromHex(text.toLatin1()));
}

QString StripQuotes(const QString& text)
{
    // Requiring more than two characters keeps a bare pair of quotes, or a lone quote, as it is.
    if (text.size() > 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString NextItem(const QString& text, qsizetype& position)
{
    // For "a;b" at position 0, end is 1, the item is "a" and position becomes 2; the next call
    // finds no ";", returns "b" and sets position to 3, the size.
    const qsizetype end = text.indexOf(QLatin1Char(';'), position);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString item = text.mid(position, stop - position);
    position = end < 0 ? text.size() : end + 1;
    return item;
}

QStringList SplitItems(const QString& text)
{
    QStringList items;
    qsizetype pos = 0;
    // The loop stops once position reaches the end, so "a;" gives just "a", "a;;c" keeps an empty
    // middle item, and an empty text gives an empty list.
    while (pos < text.size())
        items << NextItem(text, pos);
    return items;
}

double ToFloat(const QString& text)
{
    const QChar sep = FormatSettings::current().decimalSeparator;
    QString t = text;
    // Both "," and "." become the separator, so "1,5" and "1.5" parse alike; surrounding spaces
    // are trimmed below.
    t.replace(QLatin1Char(','), sep).replace(QLatin1Char('.'), sep);
    double value = 0;
    if (!parseFloat(t.trimmed(), sep, value))
        throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QString RepeatChar(QChar c, qsizetype n) { return n > 0 ? QString(n, c) : QString(); }

QString JoinLines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    // An empty text gives no lines, not one empty line.
    if (text.isEmpty())
        return lines;
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(from, i - from);
        // A CR directly followed by LF is one break: the LF is skipped so the next line starts
        // after it.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    // A text of one line is kept as it is, without a copy.
    if (from == 0)
        lines << text;
    else if (from < n)
        lines << text.mid(from);
    return lines;
}

}  // namespace km

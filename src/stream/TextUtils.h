#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Small text helpers shared by the stored formats and the value layer.
namespace km {

// Line feed, carriage return, double quote, "<", ">" and "&" become "&#" +
// decimal character code + ";", so the result is well-formed XML text;
// control characters XML cannot hold (all below 32 but tab) are dropped.
QString EscapeXml(const QString& text);
// Every byte of the device from its start as two upper-case hex digits.
QString StreamToHex(QIODevice& device);
// Each byte of the text (in the file code page) as two upper-case hex digits.
QString HexEncode(const QString& text);
// The reverse of HexEncode; "A"-"F" in either case. Raises ConversionError on
// a digit that is not hexadecimal or an odd count.
QString HexDecode(const QString& text);
// Inner text when longer than two characters and enclosed in double quotes.
QString StripQuotes(const QString& text);
// Text from position up to the next ";" (exclusive); position (0-based)
// moves past the ";" or to the end.
QString NextItem(const QString& text, qsizetype& position);
// All NextItem parts.
QStringList SplitItems(const QString& text);
// "," and "." read as the locale's decimal separator; raises ConversionError.
double ToFloat(const QString& text);
QString RepeatChar(QChar c, qsizetype n);
// The whole text of a line list: lines joined by CR LF, as the MEMO property
// and the stored text fields see it.
QString JoinLines(const QStringList& lines);
// Splits a text at CR LF, CR or LF; a final line break adds no empty line.
QStringList SplitLines(const QString& text);

}  // namespace km

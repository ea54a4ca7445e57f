#pragma once

#include <QByteArray>

class QTextDocument;

namespace km {

class TextCodec;

// Writes a text document as RTF: a font table, a colour table, the default
// tab interval, and each paragraph with its alignment, indents, spacing,
// line spacing and tab stops and its text runs with font, size, bold,
// italic, underline, strike-out, capitals, colours and raised or lowered
// position. Characters of a run's code page (its font's
// character set, else the document's) are written as "\'hh", all others as
// "\uN" with "?" for readers without Unicode.
class RtfWriter {
public:
    // `fallback` writes text of code pages the platform cannot convert.
    explicit RtfWriter(const TextCodec& fallback) : fallback_(fallback) {}

    QByteArray write(const QTextDocument& document, int codePage) const;

private:
    const TextCodec& fallback_;
};

}  // namespace km

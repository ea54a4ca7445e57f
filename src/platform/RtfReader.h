#pragma once

#include <QByteArray>

class QTextDocument;

namespace km {

class TextCodec;

// Reads RTF into a text document: fonts (font table), sizes, bold, italic,
// underline, strike-out, capitals and small capitals, colours (colour
// table), super- and subscript, raised and lowered text, alignment,
// indents, space before and after paragraphs, line spacing, tab stops
// (measured from the box's left edge, default stops every "\deftab"),
// paragraphs and line breaks, code-page characters ("\'hh", decoded by the
// font's character set or the document's "\ansicpg") and Unicode characters
// ("\uN" with "\ucN"); the bytes of symbol fonts (Symbol, Wingdings, fonts
// of the symbol character set) become the characters they show. Hidden text is left out. Footnotes show their number
// where they are referred to, and their text follows the body. Tables become
// paragraphs with the cells separated by tabs, the cells' left edges being
// the tab stops; the text that stands in for nested tables is skipped.
//
// The input may come from anywhere: group nesting is bounded (deeper groups
// are dropped), "\bin" data must lie inside the input, and nothing the text
// names is ever fetched or run — pictures and embedded objects are skipped,
// and of a field only its shown result is kept.
class RtfReader {
public:
    static constexpr int kMaxGroupDepth = 200;

    // `fallback` decodes 8-bit text when the input names no code page, or
    // one the platform cannot convert.
    explicit RtfReader(const TextCodec& fallback) : fallback_(fallback) {}

    // Replaces the document's content with the RTF text's and returns the
    // code page the text declared (the fallback's when it declared none).
    int read(const QByteArray& rtf, QTextDocument& document) const;

    // Whether the bytes are RTF text at all.
    static bool isRtf(const QByteArray& bytes);

private:
    const TextCodec& fallback_;
};

}  // namespace km

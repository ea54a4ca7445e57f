/*
 * Chooses a code page from the encoding kind and measures how many columns characters take in text
 * laid out in cells. In UTF-8 the widths come from fixed ranges of wide characters. In other code
 * pages they come from the byte length of each character's encoding, cached per character in
 * widths_.
 */
#include "export/TextEncoding.h"

#include <algorithm>

namespace {

// The Oem kind asks for the DOS code page paired with the current ANSI one; Utf8 maps to 65001,
// the value CellWidth tests for.
int codePageFor(TkmTextEncoding::Kind kind)
{
    const int ansi = km::TextCodec::current().codePage();
    switch (kind) {
    case TkmTextEncoding::Oem: return km::TextCodec::oemCodePageOf(ansi);
    case TkmTextEncoding::Utf8: return 65001;
    default: return ansi;
    }
}

// Characters a terminal shows two cells wide.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

TkmTextEncoding::TkmTextEncoding(Kind kind) : kind_(kind), codec_(codePageFor(kind)) {}

int TkmTextEncoding::CellWidth(char32_t c) const
{
    if (c < 0x80)
        return 1;
    if (codec_.codePage() == 65001)
        return isWide(c) ? 2 : 1;
    const auto known = widths_.constFind(c);
    if (known != widths_.constEnd())
        return *known;
    // A character the code page writes as two bytes takes two cells; one that encodes to no bytes
    // still takes one.
    const int width = std::max<int>(1, static_cast<int>(codec_.encode(QString::fromUcs4(&c, 1)).size()));
    widths_.insert(c, width);
    return width;
}

int TkmTextEncoding::CellWidth(const QString& text) const
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += CellWidth(c);
    return width;
}

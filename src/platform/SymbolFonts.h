#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace km {

// Fonts whose bytes are not letters of a code page but pictures of their
// own: a byte in such a font shows the font's glyph at that position,
// whatever character set the font record names. Documents, metafiles and
// rich text written on Windows carry them as bytes (or, in 16-bit text, as
// U+F000 plus the byte); we show them as the Unicode characters they look
// like, drawn in any font that has them.
enum class SymbolFace {
    None,         // an ordinary font: bytes go through its code page
    Symbol,       // the Greek and mathematical "Symbol" font
    Wingdings,    // pictographs
    MTExtra,      // the equation editors' "MT Extra"
    OtherSymbol,  // another font of the symbol character set (2)
};

// The character set that marks a symbol font.
inline constexpr int kSymbolCharset = 2;

// Which kind of font a face name and character set stand for. The known
// faces are recognised by name (letter case and surrounding blanks do not
// matter) whatever the character set says; any other face is a symbol
// font only when its character set is kSymbolCharset.
SymbolFace SymbolFaceOf(const QString& face, int charset);

// The Unicode character (a code point, possibly beyond the 16-bit range)
// the byte shows in the font. Bytes the font leaves empty, and every byte
// of an ordinary or an unknown symbol font, stand for themselves (Latin-1);
// glyphs that have no counterpart in Unicode show as a space.
char32_t SymbolFontChar(SymbolFace face, std::uint8_t byte);

// The text the bytes show in the font: one character per byte.
QString DecodeSymbolText(SymbolFace face, const QByteArray& bytes);

// The family to draw a symbol font's text in, once its bytes have become
// the characters they show: the font itself draws its glyphs by byte, so
// the characters need an ordinary font (and its fallbacks). Ordinary faces
// are their own family.
QString ShownFamily(const QString& face, int charset);

// 16-bit text written for the font: U+F020 to U+F0FF (the private-use form
// Windows programs write for a symbol font's byte) and U+0020 to U+00FF
// become the characters they show; other characters stay as they are. An
// ordinary or unknown symbol font leaves the text unchanged.
QString SymbolFontText(SymbolFace face, const QString& text);

}  // namespace km

/*
 * Tests the symbol-font helpers. SymbolFaceOf classifies a face by name, SymbolFontChar maps one
 * byte of a face to a Unicode code point, and DecodeSymbolText and SymbolFontText apply the
 * mapping to byte strings and to 16-bit text. The cases show that a known name decides the face
 * whatever the charset says. Bytes without a mapping, OtherSymbol and None come back as the code
 * point of the byte itself.
 */
#include "platform/SymbolFonts.h"
#include "support/TestSupport.h"

namespace {

using km::SymbolFace;

// Face name, charset number and the classification expected for the pair.
struct FaceCase {
    const char* face;
    int charset;
    SymbolFace expected;
};

// Names are matched ignoring case and surrounding spaces. A name that is not known still counts as
// OtherSymbol under charset 2, even when empty, but is None under other charsets, as "Wingdings 3"
// with charset 1 shows.
TEST(SymbolFonts, FacesAreKnownByNameWhateverTheCharsetSays)
{
    const FaceCase cases[] = {
        {"Symbol", 2, SymbolFace::Symbol},
        {"symbol", 1, SymbolFace::Symbol},      // default set, as many files claim
        {" SYMBOL ", 134, SymbolFace::Symbol},  // even a Chinese set
        {"Wingdings", 0, SymbolFace::Wingdings},
        {"MT Extra", 2, SymbolFace::MTExtra},
        {"Wingdings 2", 2, SymbolFace::OtherSymbol},
        {"Marlett", 2, SymbolFace::OtherSymbol},
        {"Arial", 0, SymbolFace::None},
        {"Wingdings 3", 1, SymbolFace::None},
        {"", 2, SymbolFace::OtherSymbol},
    };
    for (const FaceCase& c : cases)
        EXPECT_EQ(km::SymbolFaceOf(QString::fromLatin1(c.face), c.charset), c.expected) << c.face << " " << c.charset;
}

// Face, one font byte, and the code point it should show.
struct CharCase {
    SymbolFace face;
    std::uint8_t byte;
    char32_t expected;
};

TEST(SymbolFonts, BytesShowTheFontsCharacters)
{
    // The result type is char32_t because some mappings, such as Wingdings 0x26, lie beyond 16
    // bits.
    const CharCase cases[] = {
        {SymbolFace::Symbol, 'D', U'\u0394'},   // Δ
        {SymbolFace::Symbol, 'r', U'\u03C1'},   // ρ
        {SymbolFace::Symbol, 'a', U'\u03B1'},
        {SymbolFace::Symbol, 'W', U'\u03A9'},
        {SymbolFace::Symbol, '1', U'1'},
        {SymbolFace::Symbol, 0x22, U'\u2200'},  // ∀
        {SymbolFace::Symbol, 0xA5, U'\u221E'},  // ∞
        {SymbolFace::Symbol, 0xB1, U'\u00B1'},
        {SymbolFace::Symbol, 0xB7, U'\u2022'},
        {SymbolFace::Symbol, 0xC6, U'\u2205'},
        {SymbolFace::Symbol, 0xD6, U'\u221A'},  // √
        {SymbolFace::Symbol, 0xE5, U'\u2211'},  // ∑
        {SymbolFace::Symbol, 0xF2, U'\u222B'},  // ∫
        {SymbolFace::Symbol, 0x90, U'\u0090'},  // empty position: the byte itself
        {SymbolFace::Wingdings, 'J', U'\u263A'},      // ☺
        {SymbolFace::Wingdings, 0x6C, U'\u25CF'},     // ●
        {SymbolFace::Wingdings, 0x81, U'\u2460'},     // ①
        {SymbolFace::Wingdings, 0x9F, U'\u2022'},
        {SymbolFace::Wingdings, 0xD8, U'\u2B9A'},
        {SymbolFace::Wingdings, 0xFC, U'\u2714'},     // ✔
        {SymbolFace::Wingdings, 0x26, U'\U0001F4D6'}, // beyond 16 bits
        {SymbolFace::MTExtra, 'K', U'\u2026'},  // …
        {SymbolFace::MTExtra, 'h', U'\u210F'},  // ℏ
        {SymbolFace::MTExtra, 'm', U'\u2213'},  // ∓
        {SymbolFace::MTExtra, 0xA1, U'\u211D'}, // ℝ
        {SymbolFace::MTExtra, 0x31, U' '},      // a brace piece
        {SymbolFace::OtherSymbol, 'D', U'D'},
        {SymbolFace::None, 0xE9, U'\u00E9'},
    };
    // Both sides are cast to integers, so gtest prints failing code points as numbers.
    for (const CharCase& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(km::SymbolFontChar(c.face, c.byte)), static_cast<std::uint32_t>(c.expected))
            << static_cast<int>(c.face) << " byte " << int(c.byte);
}

TEST(SymbolFonts, TextOfBytesAndOfPrivateUseCharacters)
{
    // Each byte is mapped on its own through the face's table.
    EXPECT_EQ(km::DecodeSymbolText(SymbolFace::Symbol, QByteArray("Dr\xB3")), QStringLiteral("Δρ≥"));
    // A mapping beyond 16 bits must come back as a surrogate pair inside the QString.
    EXPECT_EQ(km::DecodeSymbolText(SymbolFace::Wingdings, QByteArray("&")), QString::fromUcs4(U"\U0001F4D6"));
    // 16-bit text: Windows writes a symbol font's bytes as U+F0xx.
    EXPECT_EQ(km::SymbolFontText(SymbolFace::Symbol, QString(QChar(0xF044)) + QChar(0x0072) + QChar(0x4E2D)),
              QStringLiteral("Δρ中"));
    // Only a symbol face remaps text. Under Symbol, U+F044 becomes the character of byte 0x44 and
    // U+0072 is remapped too, while U+4E2D passes through; under None, U+F044 is kept as it is.
    EXPECT_EQ(km::SymbolFontText(SymbolFace::None, QString(QChar(0xF044))), QString(QChar(0xF044)));
}

}  // namespace

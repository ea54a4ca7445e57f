#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

namespace km {

// Colours are 32-bit values with red in the low byte.
using Color = std::uint32_t;
inline constexpr Color kNoColor = 0x1FFFFFFF;   // "no colour" / no fill
inline constexpr Color kSystemColorBit = 0x80000000;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

// Turns a stored colour into a Qt colour; system colours map onto the
// application palette (or fixed classic values without one).
QColor toQColor(Color color);
Color fromQColor(const QColor& color);

// Font style set as held in memory.
enum FontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as templates store it: name, size in points, style, colour and
// character set.
struct Font {
    QString name = QStringLiteral("Arial");
    int size = 10;
    std::uint8_t style = 0;
    Color color = kBlack;
    std::uint8_t charset = 1;  // default character set

    // Style word of the stored form and of the FONT.STYLE property:
    // italic 1, bold 2, underline 4, strike-out 8.
    std::uint16_t styleWord() const;
    void setStyleWord(std::uint16_t word);

    // A Qt font sized in pixels (-round(size * 96 / 72)) so that measuring
    // never depends on the screen.
    QFont toQFont() const;
    bool operator==(const Font&) const = default;
};

// Reports draw text glyph by glyph, as the platform drew it: without the
// typographic ligatures of fonts such as Carlito, so that widths are the
// sums of the characters' advances and text copied out of a PDF is the text
// that went in. Every font that draws report text carries this strategy.
inline constexpr QFont::StyleStrategy kReportTextStrategy = QFont::PreferNoShaping;

// Maps the classic Windows font names onto metric-compatible fonts and
// makes Chinese text fall back to WenQuanYi Micro Hei. Called once at start.
void installFontSubstitutions();

}  // namespace km

/*
 * Converts stored colour values to and from QColor, maps a font's style flags to and from a 16-bit
 * word, builds QFonts and registers fallback faces. A plain colour packs red in the low byte,
 * green in the next and blue in the third; when kSystemColorBit is set, the low byte instead
 * indexes a fixed table. toQFont keeps the last font it built per thread and hands it back while
 * name, size and style stay the same. installFontSubstitutions changes QFont's process-wide
 * substitution table, so fonts resolved before it runs do not see the mapping.
 */
#include "platform/Font.h"

#include "platform/Units.h"

#include <QColor>

#include <optional>

namespace km {

namespace {

// The classic system colours, indexed by the low byte of a system colour.
QColor systemColor(Color color)
{
    // The table is indexed by the low byte; indexes beyond its end give black.
    static const QRgb kClassic[] = {
        0xC0C0C0, 0x3A6EA5, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0,
        0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000,
        0xFFFFE1, 0xB5B5B5, 0x0000FF, 0x1084D0, 0xB5B5B5};
    const unsigned index = color & 0xFF;
    if (index < std::size(kClassic))
        return QColor(kClassic[index]);
    return QColor(Qt::black);
}

}  // namespace

// For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. fromQColor never sets the
// system bit, so a system colour comes back as its plain RGB value.
QColor toQColor(Color color)
{
    if (color & kSystemColorBit)
        return systemColor(color);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

Color fromQColor(const QColor& color)
{
    return static_cast<Color>(color.red()) | (static_cast<Color>(color.green()) << 8) |
           (static_cast<Color>(color.blue()) << 16);
}

// Bit 1 is italic, 2 bold, 4 underline and 8 strikeout. setStyleWord clears the style first and
// ignores any other bits.
std::uint16_t Font::styleWord() const
{
    std::uint16_t w = 0;
    if (style & fsItalic) w |= 1;
    if (style & fsBold) w |= 2;
    if (style & fsUnderline) w |= 4;
    if (style & fsStrikeOut) w |= 8;
    return w;
}

void Font::setStyleWord(std::uint16_t word)
{
    style = 0;
    if (word & 1) style |= fsItalic;
    if (word & 2) style |= fsBold;
    if (word & 4) style |= fsUnderline;
    if (word & 8) style |= fsStrikeOut;
}

QFont Font::toQFont() const
{
    // Text objects in a row mostly share their font: the last one made is
    // handed out again (a QFont copy only shares its data).
    struct Made {
        QString name;
        int size = 0;
        std::uint8_t style = 0;
        QFont font;
    };
    thread_local std::optional<Made> last;
    // The cached font is reused only when size, style and name all match. Being thread_local, each
    // thread keeps its own last font.
    if (last && last->size == size && last->style == style && last->name == name)
        return last->font;
    QFont f(name);
    // The pixel size is held to at least 1.
    f.setPixelSize(std::max(1, units::fontPixelSize(size)));
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(kReportTextStrategy);
    last = Made{name, size, style, f};
    return f;
}

void installFontSubstitutions()
{
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    const struct { const char* from; const char* to; } kMap[] = {
        {"Arial", "Liberation Sans"},       {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Tahoma", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},     {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},      {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    // Each listed face maps to a Liberation family and then to the CJK face as a fallback. The
    // Chinese names map to the CJK face alone.
    for (const auto& m : kMap)
        QFont::insertSubstitutions(QString::fromLatin1(m.from), {QString::fromLatin1(m.to), cjk});
    for (const char* chinese : {"宋体", "新宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "微软雅黑", "SimSun", "SimHei",
                                "NSimSun", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(chinese), {cjk});
}

}  // namespace km

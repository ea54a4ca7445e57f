/*
 * Writes the CSS rules of the export's shared styles and decides when two items can share one.
 * Each style kind builds its rule from helper pieces (frame lines, font lines, padding) plus its
 * box size. THStyleList::Add compares a new style with each kept one through SameAs and returns
 * the match or numbers and keeps the new one, so class names "STL<n>" follow the order in which
 * looks first appear.
 */
#include "export/HTML2Styles.h"

#include "model/View.h"

#include <QColor>

namespace {

QString yesNo(bool set, const char* word) { return set ? QString::fromLatin1(word) : QStringLiteral("none"); }

QString fontLines(const THFontLook& f)
{
    return QStringLiteral("font-family      : %1; \r\nfont-size        : %2px; \r\ncolor            : %3; \r\n"
                          "text-decoration  : %4;\r\nfont-style       : %5;\r\nfont-weight      : %6;\r\n")
        .arg(f.Name)
        .arg(f.Px)
        .arg(HtmlColor(f.Color), yesNo(f.Style & km::fsUnderline, "underline"), yesNo(f.Style & km::fsItalic, "italic"),
             yesNo(f.Style & km::fsBold, "bold"));
}

QString frameLines(const THFrameLook& f)
{
    return QStringLiteral("background-color : %1;\r\nborder-left      : %2;\r\nborder-right     : %3;\r\n"
                          "border-top       : %4;\r\nborder-bottom    : %5;\r\n")
        .arg(HtmlColor(f.Fill), f.Border(fbLeft), f.Border(fbRight), f.Border(fbTop), f.Border(fbBottom));
}

// Left and right come only with withLeft, top and bottom only with withTop, bottom always 0;
// neither gives an empty string.
QString padding(int left, int right, int top, bool withLeft, bool withTop)
{
    QString text;
    if (withLeft)
        text = QStringLiteral("padding-left     : %1px;\r\npadding-right    : %2px;").arg(left).arg(right);
    if (withTop)
        text += QStringLiteral("\r\npadding-top      : %1px;\r\npadding-bottom   : %2px;").arg(top).arg(0);
    return text;
}

}  // namespace

QString HtmlHex(km::Color color)
{
    // kNoColor is written as black; going through QColor puts the digits in red-green-blue order,
    // so pure red gives "FF0000".
    const QColor c = km::toQColor(color == km::kNoColor ? km::kBlack : color);
    return QStringLiteral("%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString HtmlColor(km::Color color)
{
    return color == km::kNoColor ? QStringLiteral("none") : QLatin1Char('#') + HtmlHex(color);
}

QString THFrameLook::Border(std::uint16_t side) const
{
    // A side missing from Sides has no border, whatever the style.
    if (!(Sides & side))
        return QStringLiteral("none");
    QString word;
    // Double lines are drawn solid and all dash-dot kinds dashed; an unknown style gives "none"
    // but still carries width and colour.
    switch (Style) {
    case psSolid:
    case psDouble: word = QStringLiteral("solid"); break;
    case psDot: word = QStringLiteral("dotted"); break;
    case psDash:
    case psDashDot:
    case psDashDotDot: word = QStringLiteral("dashed"); break;
    default: word = QStringLiteral("none");
    }
    // Width 1 and black give "solid 1px #000000".
    return word + QStringLiteral(" %1px #%2").arg(Width).arg(HtmlHex(Color));
}

QFont THFontLook::ToQFont() const
{
    km::Font font;
    font.name = Name;
    font.style = Style;
    QFont q = font.toQFont();
    // At least one pixel, so a zero size still measures.
    q.setPixelSize(std::max(1, Px));
    return q;
}

QString THStyleFrame::Css() const
{
    // A zero font size keeps the empty box from taking a text line's height; the box is sized by
    // width and height alone.
    return QLatin1Char('.') + ClassName() + QStringLiteral("\r\n{\r\n") + frameLines(Frame) +
           QStringLiteral("font-size        : 0px;\r\nwidth            : %1px;\r\nheight           : %2px;\r\n}")
               .arg(BoxWidth)
               .arg(BoxHeight);
}

bool THStyleFrame::SameAs(const THStyle& other) const
{
    const auto* o = dynamic_cast<const THStyleFrame*>(&other);
    // The typeid check keeps a framed-text style, which dynamic_cast would also accept, from
    // matching a plain frame style.
    return o && typeid(*o) == typeid(*this) && o->BoxWidth == BoxWidth && o->BoxHeight == BoxHeight &&
           o->Frame == Frame;
}

QString THStyleText::Css() const
{
    // Horizontal padding is written as 0 on both sides when PadX is positive; top padding is PadY.
    return QLatin1Char('.') + ClassName() + QStringLiteral("\r\n{\r\n") + fontLines(Font) +
           QStringLiteral("text-align       : left;\r\nline-height      : 100%;\r\nbackground-color : none;\r\n"
                          "border           : none;\r\n") +
           padding(0, 0, PadY, PadX > 0, PadY > 0) + QStringLiteral(";\r\n}");
}

bool THStyleText::SameAs(const THStyle& other) const
{
    const auto* o = dynamic_cast<const THStyleText*>(&other);
    return o && o->BoxWidth == BoxWidth && o->BoxHeight == BoxHeight && o->Font == Font;
}

QString THStyleFramedText::Css() const
{
    static const char* const aligns[] = {"left", "right", "center", "justify"};
    // The low two bits of AlignWord pick 0 left, 1 right, 2 center or 3 justify; line height is
    // Font.Px + LineGap, e.g. 12 + 2 gives 14px, and the left padding is one less than the right.
    return QLatin1Char('.') + ClassName() + QStringLiteral("\r\n{\r\n") + frameLines(Frame) + fontLines(Font) +
           QStringLiteral("text-align       : %1;\r\n").arg(QLatin1String(aligns[AlignWord & 3])) +
           padding(PadX - 1, PadX, PadY, PadX > 0, PadY > 0) +
           QStringLiteral("\r\nline-height      : %1px;\r\nwidth            : %2px;\r\nheight           : %3px;\r\n"
                          "white-space      : nowrap;\r\noverflow         : hidden;\r\n}")
               .arg(Font.Px + LineGap)
               .arg(BoxWidth)
               .arg(BoxHeight);
}

bool THStyleFramedText::SameAs(const THStyle& other) const
{
    const auto* o = dynamic_cast<const THStyleFramedText*>(&other);
    // The base check runs on this object, whose dynamic type is framed text, so it compares box
    // and frame; the rest compares font, alignment and gaps.
    return o && THStyleFrame::SameAs(other) && o->Font == Font && o->AlignWord == AlignWord &&
           o->LineGap == LineGap && o->PadX == PadX && o->PadY == PadY;
}

const THStyle* THStyleList::Add(std::unique_ptr<THStyle> style)
{
    // Each addition scans every kept style, so the cost grows with the number of distinct looks.
    for (const std::unique_ptr<THStyle>& s : styles_) {
        if (s->SameAs(*style))
            return s.get();
    }
    // The index is the count before appending, so style i sits at At(i) and is written as class
    // "STL<i>".
    style->StyleIndex = Count();
    styles_.push_back(std::move(style));
    return styles_.back().get();
}

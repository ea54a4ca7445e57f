/*
 * Turns a QTextDocument's content into strings that a test can compare: the text with its breaks
 * made visible, and one named property of the character or paragraph at a position. propertyAt
 * takes the character format from charFormatAt and the paragraph format from the block holding the
 * position. It then converts lengths from pixels to twips and enums to short words, so case tables
 * can state their values in RTF's own units.
 */
#pragma once

#include "platform/RichFormat.h"

#include <QColor>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace kmtest {

// The document's text with paragraph breaks shown as "|" and line breaks as "/".
inline QString shownText(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('|'));
    text.replace(QChar::LineSeparator, QLatin1Char('/'));
    return text;
}

inline QTextCharFormat charFormatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    // Searches the block's fragments for the one holding the position; when none does, as in an
    // empty block or at the block's break, the block's own character format is returned.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position))
            return it.fragment().charFormat();
    }
    return block.charFormat();
}

// At 96 dpi a pixel is 1440 / 96 = 15 twips; rounding absorbs float error, so 48 pixels prints
// "720".
inline QString twips(double pixels) { return QString::number(std::lround(pixels * 15)); }

inline QString colorName(const QBrush& brush)
{
    // A brush with no style means no colour was set; otherwise the colour's #rrggbb name.
    return brush.style() == Qt::NoBrush ? QStringLiteral("none") : brush.color().name();
}

// One property of the character or paragraph at a position, as text, so
// that tables of cases can state what they expect.
inline QString propertyAt(const QTextDocument& document, int position, const QString& name)
{
    const QTextCharFormat c = charFormatAt(document, position);
    const QTextBlockFormat b = document.findBlock(position).blockFormat();
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The face the text was written in, and the family it is drawn in.
    if (name == QLatin1String("family") && c.hasProperty(km::rich::kWrittenFaceProperty))
        return c.stringProperty(km::rich::kWrittenFaceProperty);
    // "shown" always gives the first family the text is drawn in; "family" falls through to here
    // only when no written face was stored. An empty list gives an empty string.
    if (name == QLatin1String("family") || name == QLatin1String("shown")) {
        const QStringList families = c.fontFamilies().toStringList();
        return families.isEmpty() ? QString() : families.first();
    }
    if (name == QLatin1String("size")) return QString::number(c.fontPointSize());
    // Bold means at least demi-bold, so weights from demi-bold up read as 1.
    if (name == QLatin1String("bold")) return flag(c.fontWeight() >= QFont::DemiBold);
    if (name == QLatin1String("italic")) return flag(c.fontItalic());
    if (name == QLatin1String("underline")) return flag(c.fontUnderline());
    if (name == QLatin1String("strike")) return flag(c.fontStrikeOut());
    if (name == QLatin1String("color")) return colorName(c.foreground());
    if (name == QLatin1String("background")) return colorName(c.background());
    if (name == QLatin1String("valign")) return QString::number(c.verticalAlignment());
    if (name == QLatin1String("raise")) return QString::number(km::rich::raise(c));
    if (name == QLatin1String("caps")) return QString::number(c.fontCapitalization());
    if (name == QLatin1String("deftab")) return twips(b.doubleProperty(km::rich::kDefaultTabProperty));
    if (name == QLatin1String("spacing")) {
        // Indexed by QTextBlockFormat's line height type, from SingleHeight at 0 to
        // LineDistanceHeight at 4. Proportional heights print as a percentage, such as
        // "proportional 200%", and fixed, minimum and distance heights print in twips, so a fixed
        // 40-pixel line reads "fixed 600".
        static const char* const kinds[] = {"single", "proportional", "fixed", "minimum", "distance"};
        const int type = b.lineHeightType();
        const double h = b.lineHeight();
        return QString::fromLatin1(kinds[type]) +
               (type == QTextBlockFormat::ProportionalHeight ? QStringLiteral(" %1%").arg(h)
                : type == QTextBlockFormat::SingleHeight    ? QString()
                                                            : QLatin1Char(' ') + twips(h));
    }
    if (name == QLatin1String("align")) {
        const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
        // Right is tested before centre and justify, so a mask holding several of these bits reads
        // as the first match; no bit at all means left.
        return a & Qt::AlignRight ? QStringLiteral("right")
               : a & Qt::AlignHCenter ? QStringLiteral("center")
               : a & Qt::AlignJustify ? QStringLiteral("justify")
                                      : QStringLiteral("left");
    }
    if (name == QLatin1String("bullet")) return flag(km::rich::isBullet(document.findBlock(position)));
    if (name == QLatin1String("left")) return twips(b.leftMargin());
    if (name == QLatin1String("right")) return twips(b.rightMargin());
    if (name == QLatin1String("first")) return twips(b.textIndent());
    if (name == QLatin1String("before")) return twips(b.topMargin());
    if (name == QLatin1String("after")) return twips(b.bottomMargin());
    if (name == QLatin1String("tabs")) {
        QStringList tabs;
        for (const QTextOption::Tab& t : km::rich::tabStops(b))
            tabs << twips(t.position) + QStringLiteral("lrcd").at(t.type);
        return tabs.join(QLatin1Char(','));
    }
    // Unknown names come back as "?name", so a misspelt property fails visibly instead of matching
    // an empty value.
    return QStringLiteral("?") + name;
}

}  // namespace kmtest

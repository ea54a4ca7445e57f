#pragma once

#include "platform/Font.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The CSS classes of the styled HTML export. Items of equal look share one
// class "STL" n, n being the style's place in the list.

// "#RRGGBB" of a stored colour (red in the low byte), "none" for no colour.
QString HtmlColor(km::Color color);
// The six hexadecimal digits alone, in red-green-blue order.
QString HtmlHex(km::Color color);

// Frame sides, width (pixels as written), colour, line style and fill.
struct THFrameLook {
    std::uint16_t Sides = 0;
    int Width = 0;
    km::Color Color = km::kBlack;
    std::uint16_t Style = 0;
    km::Color Fill = km::kNoColor;
    bool operator==(const THFrameLook&) const = default;
    // The value of one border declaration: "none" or "solid 1px #000000".
    QString Border(std::uint16_t side) const;
};

// Font name, pixel size, colour and style bits (km::FontStyle).
struct THFontLook {
    QString Name;
    int Px = 0;
    km::Color Color = km::kBlack;
    std::uint8_t Style = 0;
    bool operator==(const THFontLook&) const = default;
    // The font at its pixel size, for measuring.
    QFont ToQFont() const;
};

class THStyle {
public:
    virtual ~THStyle() = default;
    int StyleIndex = 0;
    int BoxWidth = 0;
    int BoxHeight = 0;

    QString ClassName() const { return QStringLiteral("STL") + QString::number(StyleIndex); }
    // The rule as written into the style sheet.
    virtual QString Css() const = 0;
    // Same kind and same look.
    virtual bool SameAs(const THStyle& other) const = 0;
};

// A bordered, filled box without text.
class THStyleFrame : public THStyle {
public:
    THFrameLook Frame;
    QString Css() const override;
    bool SameAs(const THStyle& other) const override;
};

// One loose line of text.
class THStyleText : public THStyle {
public:
    THFontLook Font;
    int PadX = 0, PadY = 0, LineGap = 0;
    QString Css() const override;
    bool SameAs(const THStyle& other) const override;
};

// A whole text object: its box, font, alignment and gaps.
class THStyleFramedText : public THStyleFrame {
public:
    THFontLook Font;
    std::uint32_t AlignWord = 0;
    int LineGap = 0;
    bool WrapFlag = false;
    int PadX = 0, PadY = 0;
    QString Css() const override;
    bool SameAs(const THStyle& other) const override;
};

// The styles of one export, each look once.
class THStyleList {
public:
    // The style equal to the new one when there is one (the new one is
    // dropped), else the new one, appended.
    const THStyle* Add(std::unique_ptr<THStyle> style);
    bool Empty() const { return styles_.empty(); }
    int Count() const { return static_cast<int>(styles_.size()); }
    const THStyle& At(int index) const { return *styles_.at(static_cast<size_t>(index)); }
    void Clear() { styles_.clear(); }

private:
    std::vector<std::unique_ptr<THStyle>> styles_;
};

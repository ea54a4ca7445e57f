#pragma once

#include "platform/Font.h"

#include <QString>

#include <functional>
#include <vector>

// Settings of the navigation bar of a multi-page styled HTML export.
struct THNavigator {
    enum PositionBit : unsigned { Top = 1, Bottom = 2 };
    enum Alignment { AlignLeft, AlignCenter, AlignRight };

    unsigned Position = 0;
    km::Font Font;
    int Align = AlignCenter;
    km::Color FillColor = 0xF5F5F5;
    bool InFrame = false;
    km::Color Border = 0xA3A3A3;
    bool WideInFrame = false;

    // round(|font height|) + 10 pixels.
    int BarHeight() const;
    // The rule of the class "STL_NAV" and of its links.
    QString Css() const;
};

// A run of pages one bar links to (pages from 0).
struct THNavGroup {
    int First = 0;
    int Last = 0;
    bool HasPrevious = false;
    bool HasNext = false;
};

// Groups `pageCount` pages so that the text of a group ("<< 1 2 3 >>") stays
// narrower than barWidth - 20 in the navigator's font; a group holds at
// least one page however narrow the bar.
std::vector<THNavGroup> NavigatorGroups(const THNavigator& navigator, int pageCount, int barWidth);

// Where the links of one bar point.
struct THBarLinks {
    QString BaseName;  // the export file's name without folder and extension
    bool Framed = false;
    // The link from the bar's file to the file of a page (unframed bars).
    std::function<QString(int page)> PageLink;
};

// The bar of page `page` in group `group` (its number `groupIndex`) at
// left, top, with the width text ("100%" or "<n>px").
QString NavigatorBar(const THNavGroup& group, int groupIndex, int page, int left, int top, const QString& width,
                     const THBarLinks& links);

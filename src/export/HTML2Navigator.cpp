/*
 * Builds the navigation bar of the multi-page export: its CSS rule, the split of the pages into
 * groups that fit the bar's width, and the HTML of each bar. NavigatorGroups measures page numbers
 * in the navigator's font and runs before NavigatorBar, which takes one of its groups and writes a
 * "<<" link to the previous group, a link for each page and a ">>" link to the next group. Framed
 * bars point their arrows at per-group files "<base>_NAV_<n>.html" and open pages in the frame
 * "PAGEFRAME"; unframed bars link straight to page files.
 */
#include "export/HTML2Navigator.h"

#include "export/HTML2Styles.h"
#include "platform/Units.h"

#include <QFontMetrics>

#include <cstdlib>

namespace {

// The pixel size is made positive whatever sign km::units::fontPixelSize returns.
int fontPixels(const km::Font& font) { return std::abs(km::units::fontPixelSize(font.size)); }

QString yesNo(bool set, const char* word) { return set ? QString::fromLatin1(word) : QStringLiteral("none"); }

// kNoColor gives "none"; any other colour keeps only its low 24 bits, so 0xA3A3A3 gives "1px solid
// #A3A3A3".
QString border(km::Color color)
{
    // The border colour's bytes as they are stored.
    return color == km::kNoColor ? QStringLiteral("none")
                                 : QStringLiteral("1px solid #%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// A 12-pixel font gives a 22-pixel bar; the style sheet's height and the frameset's bar size both
// come from here.
int THNavigator::BarHeight() const { return fontPixels(Font) + 10; }

QString THNavigator::Css() const
{
    static const char* const aligns[] = {"left", "center", "right"};
    // An Align outside AlignLeft..AlignRight falls back to center, which also keeps the index into
    // aligns in range.
    const int align = Align >= AlignLeft && Align <= AlignRight ? Align : AlignCenter;
    // The placeholders are filled in several arg calls, so %1 to %9 are numbered per call; top and
    // bottom borders both use Border, left and right are always none, and links take the font
    // colour and are underlined only on hover.
    return QStringLiteral(".%1\r\n{\r\ntext-align       : %2; \r\nfont-family      : %3; \r\nfont-size        : %4px;\r\n"
                          "font-style       : %5;\r\ntext-decoration  : %6;\r\nfont-weight      : %7;\r\n"
                          "background-color : %8;\r\nline-height      : 100%\r\npadding-left     : 2px;\r\n"
                          "padding-right    : 2px;\r\npadding-top      : 2px;\r\npadding-bottom   : 2px;\r\n"
                          "height           : %9px;\r\nborder-left      : none;\r\nborder-right     : none;\r\n")
               .arg(QStringLiteral("STL_NAV"), QLatin1String(aligns[align]), Font.name)
               .arg(fontPixels(Font))
               .arg(yesNo(Font.style & km::fsItalic, "italic"), yesNo(Font.style & km::fsUnderline, "underline"),
                    yesNo(Font.style & km::fsBold, "bold"), HtmlColor(FillColor))
               .arg(BarHeight()) +
           QStringLiteral("border-top       : %1;\r\nborder-bottom    : %2;\r\n}").arg(border(Border), border(Border)) +
           QStringLiteral("\r\na\r\n{\r\ntext-decoration: none;\r\ncolor: %1;\r\n}\r\na:hover\r\n{\r\n"
                          "text-decoration: underline;\r\n}")
               .arg(HtmlColor(Font.color));
}

std::vector<THNavGroup> NavigatorGroups(const THNavigator& navigator, int pageCount, int barWidth)
{
    QFont font = navigator.Font.toQFont();
    // At least one pixel, so the metrics stay usable when the font has no size.
    font.setPixelSize(std::max(1, fontPixels(navigator.Font)));
    const QFontMetrics metrics(font);
    std::vector<THNavGroup> groups;
    int page = 0;
    while (page < pageCount) {
        THNavGroup group;
        group.First = page;
        // Every group but the first begins with "<< ".
        group.HasPrevious = !groups.empty();
        QString text = group.HasPrevious ? QStringLiteral("<< ") : QString();
        while (page < pageCount) {
            const QString wider = text + QString::number(page + 1) + QLatin1Char(' ');
            // The first page of a group is always taken; a later page is taken only while the text
            // plus a reserved ">>" stays narrower than barWidth - 20, e.g. a 120-pixel bar allows
            // under 100 pixels.
            if (page > group.First && metrics.horizontalAdvance(wider + QStringLiteral(">>")) >= barWidth - 20)
                break;
            text = wider;
            ++page;
        }
        // The inner loop stops one past the group's last page, and HasNext tells whether pages
        // remain for another group.
        group.Last = page - 1;
        group.HasNext = page < pageCount;
        groups.push_back(group);
    }
    return groups;
}

QString NavigatorBar(const THNavGroup& group, int groupIndex, int page, int left, int top, const QString& width,
                     const THBarLinks& links)
{
    QString bar = QStringLiteral("<span class = \"%1\" style = \"left: %2px; top: %3px;width: %4;\">")
                      .arg(QStringLiteral("STL_NAV"))
                      .arg(left)
                      .arg(top)
                      .arg(width);
    // Base "report" and index 2 give "report_NAV_2.html".
    auto groupFile = [&](int index) {
        return QStringLiteral("%1_%2_%3.html").arg(links.BaseName, QStringLiteral("NAV")).arg(index);
    };
    // Framed, "<<" loads the previous group's bar file; unframed, it goes to the page just before
    // this group.
    if (group.HasPrevious)
        bar += QStringLiteral("<a href = \"%1\"><< </a>")
                   .arg(links.Framed ? groupFile(groupIndex - 1) : links.PageLink(group.First - 1));
    // Page links open in the page frame only when bars are framed.
    const QString target = links.Framed ? QStringLiteral("target = \"%1\"").arg(QStringLiteral("PAGEFRAME")) : QString();
    for (int p = group.First; p <= group.Last; ++p) {
        // Only unframed bars mark the current page, in dark red without a link; in framed bars,
        // whose files are named per group, every page stays a link.
        if (!links.Framed && p == page)
            bar += QStringLiteral("<font color = \"#990000\">%1 </font>").arg(p + 1);
        else
            bar += QStringLiteral("<a href = \"%1\" %2>%3</a> ").arg(links.PageLink(p), target).arg(p + 1);
    }
    // Framed, ">>" loads the next group's bar file; unframed, it goes to the page just after this
    // group.
    if (group.HasNext)
        bar += QStringLiteral("<a href = \"%1\">>></a>")
                   .arg(links.Framed ? groupFile(groupIndex + 1) : links.PageLink(group.Last + 1));
    return bar + QStringLiteral("</span>\r\n");
}

/*
 * Turns the items of each page into HTML tags that carry their shared style class and an absolute
 * left and top, moved by the offset the caller gives, while sizes come from the style. THPage
 * collects items, tracks how far right and down they reach, and renders them after a page-break
 * div, shifted by the top margin.
 */
#include "export/HTML2Page.h"

#include "export/HtmlText.h"

#include <algorithm>

QString THFrame::SpanStart(int dx, int dy) const
{
    // The style attribute is left open so each Render can add its own declarations and close it.
    return QStringLiteral("<span class = \"%1\" style = \"left: %2px; top: %3px;")
        .arg(ItemStyle->ClassName())
        .arg(ItemLeft + dx)
        .arg(ItemTop + dy);
}

QString THFrame::Render(int dx, int dy, const QString&) const
{
    return SpanStart(dx, dy) + QStringLiteral("\"></span>");
}

QString THText::Render(int dx, int dy, const QString&) const
{
    return SpanStart(dx, dy) + QStringLiteral(" width: %1px; height: %2px;\">").arg(SpanWidth).arg(SpanHeight) +
           HtmlEscaped(LineText) + QStringLiteral("</span>");
}

QString THFramedText::Render(int dx, int dy, const QString&) const
{
    QString content;
    // Alignment 3 of the low two bits is "justify" in THStyleFramedText::Css.
    if ((AlignWord & 3) == 3) {
        // Justified: the lines flow on, an empty line ends the paragraph.
        bool afterText = false;
        for (const QString& line : TextLines) {
            if (line.isEmpty()) {
                content += QStringLiteral("<br><br>");
                afterText = false;
                continue;
            }
            if (afterText)
                content += QLatin1Char(' ');
            content += HtmlEscaped(line);
            afterText = true;
        }
    } else {
        // Any other alignment keeps the object's line breaks, one "<br>" between lines.
        QStringList escaped;
        for (const QString& line : TextLines)
            escaped << HtmlEscaped(line);
        content = escaped.join(QStringLiteral("<br>"));
    }
    return SpanStart(dx, dy) + QStringLiteral("\">") + content + QStringLiteral("</span>");
}

QString THGraphic::FileName() const
{
    // PageIndex 2, PicIndex 3 and IsJpeg give "im_2_3.jpg".
    return QStringLiteral("im_%1_%2").arg(PageIndex).arg(PicIndex) +
           (IsJpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
}

QString THGraphic::Render(int dx, int dy, const QString& pictureFolder) const
{
    return QStringLiteral("<img class = \"%1\" style = \"top: %2; left: %3; z-index: 1;\" src = \"%4\" border = \"0\">")
        .arg(ItemStyle->ClassName())
        .arg(ItemTop + dy)
        .arg(ItemLeft + dx)
        .arg(pictureFolder + FileName());
}

void THPage::Add(std::unique_ptr<THFrame> item)
{
    // The extent uses the style's box size, so ItemStyle is set before Add.
    ContentRight = std::max(ContentRight, item->ItemLeft + item->Width());
    ContentBottom = std::max(ContentBottom, item->ItemTop + item->Height());
    PageItems.push_back(std::move(item));
}

QString THPage::Render(int offset, const QString& pictureFolder) const
{
    QString text = QStringLiteral("<div class = \"page_break\"></div>\r\n");
    for (const std::unique_ptr<THFrame>& item : PageItems)
        text += item->Render(0, offset - MarginTop, pictureFolder) + QStringLiteral("\r\n");
    return text;
}

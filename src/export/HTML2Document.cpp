// The files of a styled HTML export: style sheets, frameset, navigator
// pages and page files.

#include "formats/ReportDocument.h"
#include "export/HTML2Export.h"
#include "export/HtmlText.h"
#include "model/EngineState.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// Closing and opening tags shared by the page and navigator files.
const QString kEnd = QStringLiteral("\r\n</BODY></HTML>");
const QString kBody = QStringLiteral("<BODY>\r\n");

}  // namespace

// The navigator gets its own frame only in a multi-page export with InFrame set and at least one
// bar position. Every other mode places bars inside the page files.
bool TkmHTML2Export::FramedNavigator() const { return MultiPage && Navigator.InFrame && Navigator.Position != 0; }

// Page 0 is normally the chosen output file itself. With a framed navigator that file holds the
// frameset, so page 0 is numbered too. For "/out/report.html", page 2 is "report_2.html", and page
// 0 is "report.html", or "report_0.html" when framed.
QString TkmHTML2Export::PageFile(int page) const
{
    if (page == 0 && !FramedNavigator())
        return QFileInfo(FileName).fileName();
    return BaseName() + QStringLiteral("_%1.html").arg(page);
}

// A framed bar with WideInFrame stretches across its frame. Otherwise the measured width is
// written in pixels, so 600 gives "600px".
QString TkmHTML2Export::BarWidthText(int barWidth) const
{
    return FramedNavigator() && Navigator.WideInFrame ? QStringLiteral("100%") : QStringLiteral("%1px").arg(barWidth);
}

// Side files and the main stream are both encoded through encoding_, which only BeginExportDoc
// sets up.
void TkmHTML2Export::WriteHtml(const QString& path, const QString& text) { WriteSideFile(path, encoding_->Encode(text)); }

// With no output stream, the main text is dropped without error.
void TkmHTML2Export::WriteMain(const QString& text)
{
    if (OutStream)
        OutStream->write(encoding_->Encode(text));
}

// Style sheet links are relative to where the file sits. A file beside the output links
// "report.files/report.css"; a file inside the image folder links "report.css".
QString TkmHTML2Export::Head(bool insideFolder) const
{
    const QString prefix = insideFolder ? QString() : ImageFolder() + QLatin1Char('/');
    const TkmReportDocument* report = Engine().CurrentReport;
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
                          "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=%1\">\r\n"
                          "<TITLE>%2</TITLE>\r\n<META NAME=\"Generator\" CONTENT=\"Kalmograph 2.4\"/>\r\n"
                          "<META NAME=\"Author\" CONTENT=\"\"/>\r\n<META NAME=\"Keywords\" CONTENT=\"Kalmograph\"/>\r\n"
                          "<META NAME=\"Description\" CONTENT=\"The Kalmograph report\"/>\r\n"
                          "<LINK href=\"%3\" rel=\"stylesheet\" type=\"text/css\" media=\"all\">\r\n"
                          "<LINK href=\"%4\" rel=\"stylesheet\" type=\"text/css\" media=\"print\">\r\n</HEAD>\r\n")
        .arg(QString::fromLatin1(encoding_->CharsetName()), HtmlEscaped(report ? report->Title : QString()),
             prefix + BaseName() + QStringLiteral(".css"), prefix + BaseName() + QStringLiteral("_print.css"));
}

// Nothing is written when no style was collected. The print sheet exists only with a navigator and
// hides its bar when printing. The screen sheet holds absolute positioning for spans and images,
// then one rule per style, then the navigator's rules.
void TkmHTML2Export::WriteStyleSheets()
{
    if (styles_.Empty())
        return;
    const QString folder = ImageFolderFull() + QLatin1Char('/');
    if (Navigator.Position)
        WriteHtml(folder + BaseName() + QStringLiteral("_print.css"),
                  QStringLiteral(".%1\r\n{\r\nvisibility       : hidden;\r\n}").arg(QStringLiteral("STL_NAV")));
    QString css = QStringLiteral("span\r\n{\r\nposition: absolute;\r\n}\r\nimg\r\n{\r\nposition: absolute;\r\n}\r\n"
                                 ".page_break\r\n{\r\npage-break-before: always;\r\n}\r\n");
    for (int i = 0; i < styles_.Count(); ++i)
        css += styles_.At(i).Css() + QStringLiteral("\r\n");
    if (Navigator.Position)
        css += Navigator.Css();
    WriteHtml(folder + BaseName() + QStringLiteral(".css"), css);
}

// The output file becomes a frameset with the page frame between optional navigator frames. With
// bar height 30 and both positions the rows read "30px, *, 30px"; top alone gives "30px, *". Both
// navigator frames open on the first group's bar file, and one bar file per group is written into
// the image folder.
void TkmHTML2Export::WriteFrameset(int barLeft, int barWidth)
{
    const int bar = Navigator.BarHeight();
    const bool top = Navigator.Position & THNavigator::Top;
    const bool bottom = Navigator.Position & THNavigator::Bottom;
    const QString navFrame = QStringLiteral("<frame src=\"%1\" name=\"%2\" scrolling=\"no\" marginwidth=\"0\" "
                                            "marginheight=\"0\">\r\n");
    const QString firstGroup = ImageFolder() + QLatin1Char('/') + BaseName() + QStringLiteral("_NAV_0.html");
    QString text = Head(false) +
                   QStringLiteral("<frameset rows=\"%1 *%2\" framespacing=\"0\" frameborder=\"0\" border=\"0\">\r\n")
                       .arg(top ? QStringLiteral("%1px,").arg(bar) : QString(),
                            bottom ? QStringLiteral(", %1px").arg(bar) : QString());
    if (top)
        text += navFrame.arg(firstGroup, QStringLiteral("NAVIGATOR_TOP"));
    text += QStringLiteral("<frame src=\"%1\" name=\"%2\" scrolling=\"yes\" marginwidth=\"0\" marginheight=\"0\">\r\n")
                .arg(ImageFolder() + QLatin1Char('/') + PageFile(0), QStringLiteral("PAGEFRAME"));
    if (bottom)
        text += navFrame.arg(firstGroup, QStringLiteral("NAVIGATOR_BOTTOM"));
    // A frameset document has no body.
    WriteMain(text + QStringLiteral("</frameset>\r\n\r\n</HTML>"));

    const THBarLinks links{BaseName(), true, [this](int page) { return PageFile(page); }};
    for (size_t i = 0; i < groups_.size(); ++i) {
        const int index = static_cast<int>(i);
        WriteHtml(ImageFolderFull() + QLatin1Char('/') + BaseName() + QStringLiteral("_NAV_%1.html").arg(index),
                  Head(true) + kBody +
                      NavigatorBar(groups_[i], index, groups_[i].First, barLeft, 0, BarWidthText(barWidth), links) +
                      kEnd);
    }
}

// Image bytes of every graphic go to the image folder first, whatever the layout. A single-page
// export stacks all pages in the output file, each shifted down by the heights before it, starting
// at 5 pixels. A framed navigator puts every page, page 0 included, into the folder. Otherwise
// page 0 stays in the output file and later pages go into the folder.
void TkmHTML2Export::WritePages()
{
    const QString folder = ImageFolderFull() + QLatin1Char('/');
    const QString inFolder = ImageFolder() + QLatin1Char('/');
    for (const std::unique_ptr<THPage>& page : pages_) {
        for (const std::unique_ptr<THFrame>& item : page->PageItems) {
            if (const auto* graphic = dynamic_cast<const THGraphic*>(item.get()))
                WriteSideFile(folder + graphic->FileName(), graphic->ImageBytes);
        }
    }
    const int count = static_cast<int>(pages_.size());
    if (!MultiPage) {
        QString text = Head(false) + kBody;
        int offset = 5;
        for (const std::unique_ptr<THPage>& page : pages_) {
            text += page->Render(offset, inFolder);
            offset += page->Height();
        }
        WriteMain(text + kEnd);
        return;
    }
    if (FramedNavigator()) {
        for (const std::unique_ptr<THPage>& page : pages_)
            WriteHtml(folder + PageFile(page->PageIndex), Head(true) + kBody + page->Render(5, QString()) + kEnd);
        return;
    }
    for (const std::unique_ptr<THPage>& page : pages_) {
        const int p = page->PageIndex;
        const bool inside = p != 0;
        // Links depend on which side of the folder a page sits. From page 3 inside the folder,
        // page 0 is "../report.html" and page 5 is "report_5.html". From page 0, page 5 is
        // "report.files/report_5.html".
        const THBarLinks links{BaseName(), false, [this, inside](int to) {
                                   if (to == 0)
                                       return (inside ? QStringLiteral("../") : QString()) + PageFile(0);
                                   return (inside ? QString() : ImageFolder() + QLatin1Char('/')) + PageFile(to);
                               }};
        const auto group = std::find_if(groups_.begin(), groups_.end(),
                                        [p](const THNavGroup& g) { return p >= g.First && p <= g.Last; });
        // Bars appear only with more than one page and a group covering this page; groupIndex is
        // read only then.
        const bool bars = count > 1 && group != groups_.end();
        const QString width = QStringLiteral("%1px").arg(page->ContentRight - page->MarginRight);
        const int groupIndex = static_cast<int>(group - groups_.begin());
        QString text = Head(inside) + kBody;
        int offset = 5;
        if (bars && (Navigator.Position & THNavigator::Top)) {
            text += NavigatorBar(*group, groupIndex, p, page->MarginLeft, 5, width, links);
            // A top bar pushes the page content down by the bar height plus 15 pixels.
            offset += Navigator.BarHeight() + 15;
        }
        text += page->Render(offset, inside ? QString() : inFolder);
        if (bars && (Navigator.Position & THNavigator::Bottom))
            text += NavigatorBar(*group, groupIndex, p, page->MarginLeft, page->Height() + offset + 5, width, links);
        text += kEnd;
        if (inside)
            WriteHtml(folder + PageFile(p), text);
        else
            WriteMain(text);
    }
}

// Navigator geometry is worked out before anything is written. All collected state is then
// cleared, even when no page exists, so the next document starts empty.
void TkmHTML2Export::EndExportDoc()
{
    if (!pages_.empty()) {
        WriteStyleSheets();
        int barLeft = 0;
        int barWidth = 0;
        // A wide framed bar spans the screen less 20 pixels. Otherwise the bar starts at the
        // smallest left margin and is as wide as the widest content, cut to end at ScreenWidth.
        // With ScreenWidth 1024, left 40 and width 1000, the width becomes 984.
        if (MultiPage && Navigator.Position) {
            if (Navigator.InFrame && Navigator.WideInFrame) {
                barWidth = ScreenWidth - 20;
            } else {
                barLeft = INT_MAX;
                for (const std::unique_ptr<THPage>& page : pages_) {
                    barWidth = std::max(barWidth, page->ContentRight - page->MarginRight);
                    barLeft = std::min(barLeft, page->MarginLeft);
                }
                if (barLeft + barWidth > ScreenWidth)
                    barWidth = ScreenWidth - barLeft;
            }
            groups_ = NavigatorGroups(Navigator, static_cast<int>(pages_.size()), barWidth);
            if (Navigator.InFrame)
                WriteFrameset(barLeft, barWidth);
        }
        WritePages();
    }
    styles_.Clear();
    pages_.clear();
    groups_.clear();
}

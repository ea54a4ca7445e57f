/*
 * Checks the absolutely positioned HTML export. Each text object becomes a span with a CSS class
 * and left and top offsets, the looks collect into a style sheet in an out.files folder named
 * after the output file, and each page opens with a page-break div. Expected pages are assembled
 * from head(), a body and kEnd. Further tests cover title escaping, the stacking of pages, lines,
 * multi-page output with navigation bars or a frameset, and the grouping of page numbers in the
 * navigator bar.
 */
#include "export/HTML2Export.h"

#include "ExportFixture.h"
#include "model/LineView.h"

#include <QDir>

namespace {

using kmtest::MemoSpec;
using kmtest::readFile;

// The title is pasted in as given, so callers pass it already escaped; both sheet links use the
// output name, here out, for the screen sheet and the print sheet.
QByteArray head(const char* title = "")
{
    return QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">\r\n<TITLE>") +
           title +
           "</TITLE>\r\n<META NAME=\"Generator\" CONTENT=\"Kalmograph 2.4\"/>\r\n"
           "<META NAME=\"Author\" CONTENT=\"\"/>\r\n<META NAME=\"Keywords\" CONTENT=\"Kalmograph\"/>\r\n"
           "<META NAME=\"Description\" CONTENT=\"The Kalmograph report\"/>\r\n"
           "<LINK href=\"out.files/out.css\" rel=\"stylesheet\" type=\"text/css\" media=\"all\">\r\n"
           "<LINK href=\"out.files/out_print.css\" rel=\"stylesheet\" type=\"text/css\" media=\"print\">\r\n"
           "</HEAD>\r\n<BODY>\r\n";
}

// The file ends without a final line break.
const QByteArray kEnd = "\r\n</BODY></HTML>";

struct Html2Case {
    const char* name;
    std::vector<MemoSpec> memos;
    QByteArray body;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const Html2Case& c, std::ostream* os) { *os << c.name; }

std::vector<Html2Case> html2Cases()
{
    // Each top is written 5 pixels lower than the object's top: 20 becomes 25px and 0 becomes 5px.
    // Classes are numbered by first appearance of a distinct look, so two plain memos both use
    // STL0 while a framed one (frame 15) gets STL1. Text is escaped literally, so an entity typed
    // into the memo becomes &amp;amp;.
    return {
        {"OneText",
         {{{QStringLiteral("a")}, 10, 20, 60, 16}},
         "<div class = \"page_break\"></div>\r\n<span class = \"STL0\" style = \"left: 10px; top: 25px;\">a</span>\r\n"},
        {"ThreeLinesJoinedByBreaks",
         {{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0, 0, 60, 60}},
         "<div class = \"page_break\"></div>\r\n<span class = \"STL0\" style = \"left: 0px; top: 5px;\">a<br>b<br>c</span>\r\n"},
        {"MarkupIsEscaped",
         {{{QStringLiteral("<b>&amp;</b>")}, 0, 0, 160, 16}},
         "<div class = \"page_break\"></div>\r\n<span class = \"STL0\" style = \"left: 0px; top: 5px;\">"
         "&lt;b&gt;&amp;amp;&lt;/b&gt;</span>\r\n"},
        {"EqualLooksShareAClass",
         {{{QStringLiteral("a")}, 0, 0, 60, 16}, {{QStringLiteral("b")}, 100, 0, 60, 16}},
         "<div class = \"page_break\"></div>\r\n<span class = \"STL0\" style = \"left: 0px; top: 5px;\">a</span>\r\n"
         "<span class = \"STL0\" style = \"left: 100px; top: 5px;\">b</span>\r\n"},
        {"FramedTextHasItsOwnClass",
         {{{QStringLiteral("a")}, 0, 0, 60, 16}, {{QStringLiteral("b")}, 100, 0, 60, 16, 15}},
         "<div class = \"page_break\"></div>\r\n<span class = \"STL0\" style = \"left: 0px; top: 5px;\">a</span>\r\n"
         "<span class = \"STL1\" style = \"left: 100px; top: 5px;\">b</span>\r\n"},
    };
}

class HTML2ExportTest : public kmtest::ExportFixture, public ::testing::WithParamInterface<Html2Case> {
protected:
    // Lists plain files sorted by name, either in the folder itself or in a sub-folder of it.
    QStringList files(const QString& sub = QString()) const
    {
        return QDir(folder.filePath(sub)).entryList(QDir::Files, QDir::Name);
    }
};

TEST_P(HTML2ExportTest, WritesTheExactBytes)
{
    addPage();
    for (const MemoSpec& m : GetParam().memos)
        addMemo(m);
    TkmHTML2Export filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.html")), head() + GetParam().body + kEnd);
    // In single-page mode the folder holds only the screen sheet.
    EXPECT_EQ(files(QStringLiteral("out.files")), QStringList{QStringLiteral("out.css")});
}

INSTANTIATE_TEST_SUITE_P(Pages, HTML2ExportTest, ::testing::ValuesIn(html2Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HTML2ExportTest, StyleSheetOfATextObject)
{
    addPage();
    addMemo({{QStringLiteral("a")}, 0, 0, 60, 16, 15});
    TkmHTML2Export filter;
    exported(filter, QStringLiteral("out.html"));
    // Frame 15 yields a solid border on all four sides, and the 60 by 16 memo gets width 61px and
    // height 17px, one more than its size each way.
    EXPECT_EQ(readFile(path(QStringLiteral("out.files/out.css"))),
              QByteArray("span\r\n{\r\nposition: absolute;\r\n}\r\nimg\r\n{\r\nposition: absolute;\r\n}\r\n"
                         ".page_break\r\n{\r\npage-break-before: always;\r\n}\r\n"
                         ".STL0\r\n{\r\nbackground-color : none;\r\nborder-left      : solid 1px #000000;\r\n"
                         "border-right     : solid 1px #000000;\r\nborder-top       : solid 1px #000000;\r\n"
                         "border-bottom    : solid 1px #000000;\r\nfont-family      : Arial; \r\n"
                         "font-size        : 13px; \r\ncolor            : #000000; \r\ntext-decoration  : none;\r\n"
                         "font-style       : none;\r\nfont-weight      : none;\r\ntext-align       : left;\r\n"
                         "padding-left     : 1px;\r\npadding-right    : 2px;\r\npadding-top      : 1px;\r\n"
                         "padding-bottom   : 0px;\r\nline-height      : 15px;\r\nwidth            : 61px;\r\n"
                         "height           : 17px;\r\nwhite-space      : nowrap;\r\noverflow         : hidden;\r\n}\r\n"));
}

TEST_F(HTML2ExportTest, TitleIsEscaped)
{
    // The title is set on the report before any page is added and must appear escaped inside
    // TITLE.
    report.Title = QStringLiteral("A & <B>");
    addPage();
    addMemo({{QStringLiteral("a")}, 0, 0, 60, 16});
    TkmHTML2Export filter;
    EXPECT_TRUE(exported(filter, QStringLiteral("out.html")).startsWith(head("A &amp; &lt;B&gt;")));
}

// Page 2 starts below page 1, offset by page 1's height (bottom + 1) plus 5.
TEST_F(HTML2ExportTest, PagesFollowEachOther)
{
    addPage();
    addMemo({{QStringLiteral("a")}, 0, 0, 60, 16});
    addPage();
    addMemo({{QStringLiteral("b")}, 0, 0, 60, 16});
    TkmHTML2Export filter;
    const QByteArray html = exported(filter, QStringLiteral("out.html"));
    EXPECT_TRUE(html.contains("style = \"left: 0px; top: 5px;\">a</span>")) << html.constData();
    EXPECT_TRUE(html.contains("style = \"left: 0px; top: 23px;\">b</span>")) << html.constData();
    // One page-break div per page, the first page included.
    EXPECT_EQ(html.count("<div class = \"page_break\"></div>"), 2);
}

TEST_F(HTML2ExportTest, LineBecomesABorderedSpan)
{
    addPage();
    TkmLineView line;
    // A 100-wide line of height 0 at 10, 30 becomes an empty span at 10px and 35px whose only look
    // is a top border.
    line.PlaceAt(10, 30, 100, 0);
    print(line);
    TkmHTML2Export filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.html")),
              head() + "<div class = \"page_break\"></div>\r\n"
                       "<span class = \"STL0\" style = \"left: 10px; top: 35px;\"></span>\r\n" + kEnd);
    EXPECT_TRUE(readFile(path(QStringLiteral("out.files/out.css"))).contains("border-top       : solid 1px #000000;"));
}

TEST_F(HTML2ExportTest, MultiPageWithBarsLinksThePages)
{
    for (const char* text : {"one", "two", "three"}) {
        addPage();
        addMemo({{QString::fromLatin1(text)}, 0, 0, 300, 16});
    }
    TkmHTML2Export filter;
    filter.MultiPage = true;
    // The position is given as text, here a comma list naming two places.
    filter.Options().AssignText(QStringLiteral("Navigator.Position"), QStringLiteral("Top,Bottom"));
    const QByteArray first = exported(filter, QStringLiteral("out.html"));
    // The first page stays at out.html while pages 2 and 3 go into the folder as out_1 and out_2;
    // the print sheet is written in this mode.
    EXPECT_EQ(files(QStringLiteral("out.files")),
              (QStringList{QStringLiteral("out.css"), QStringLiteral("out_1.html"), QStringLiteral("out_2.html"),
                           QStringLiteral("out_print.css")}));
    // In each bar the current page is a coloured number and every other page a link, with paths
    // seen from where that page lives.
    EXPECT_TRUE(first.contains("<font color = \"#990000\">1 </font><a href = \"out.files/out_1.html\" >2</a> "
                               "<a href = \"out.files/out_2.html\" >3</a> </span>"))
        << first.constData();
    const QByteArray second = readFile(path(QStringLiteral("out.files/out_1.html")));
    // From a page inside the folder, page 1 is reached through ../ and the sheet without the
    // folder prefix.
    EXPECT_TRUE(second.contains("<a href = \"../out.html\" >1</a> <font color = \"#990000\">2 </font>")) << second.constData();
    EXPECT_TRUE(second.contains("href=\"out.css\"")) << "files inside the folder link the sheet plainly";
}

TEST_F(HTML2ExportTest, FramedNavigatorWritesAFrameset)
{
    addPage();
    addMemo({{QStringLiteral("one")}, 0, 0, 60, 16});
    TkmHTML2Export filter;
    filter.MultiPage = true;
    filter.Navigator.Position = THNavigator::Top;
    filter.Navigator.InFrame = true;
    // With the bar in a frame, out.html becomes a frameset: a 23px top row loads out_NAV_0.html
    // and the rest loads out_0.html, numbered from 0, unlike the unframed pages.
    const QByteArray frameset = exported(filter, QStringLiteral("out.html"));
    EXPECT_TRUE(frameset.contains("<frameset rows=\"23px, *\" framespacing=\"0\" frameborder=\"0\" border=\"0\">\r\n"
                                  "<frame src=\"out.files/out_NAV_0.html\" name=\"NAVIGATOR_TOP\""))
        << frameset.constData();
    EXPECT_TRUE(frameset.contains("<frame src=\"out.files/out_0.html\" name=\"PAGEFRAME\""));
    // Bar links target the PAGEFRAME frame, so a chosen page opens beside the bar.
    EXPECT_TRUE(readFile(path(QStringLiteral("out.files/out_NAV_0.html")))
                    .contains("<a href = \"out_0.html\" target = \"PAGEFRAME\">1</a> </span>"));
}

TEST(HTML2Navigator, GroupsFitTheBar)
{
    THNavigator navigator;
    // With 200 pages the indexes run from 0 to 199, so the last group ends at 199; the first group
    // has no previous and the last no next.
    const std::vector<THNavGroup> groups = NavigatorGroups(navigator, 200, 300);
    ASSERT_GT(groups.size(), 2u);
    EXPECT_FALSE(groups.front().HasPrevious);
    EXPECT_TRUE(groups.front().HasNext);
    EXPECT_TRUE(groups.back().HasPrevious);
    EXPECT_FALSE(groups.back().HasNext);
    EXPECT_EQ(groups.back().Last, 199);
    // Even a bar too narrow for one number has a page in every group.
    EXPECT_EQ(NavigatorGroups(navigator, 3, 0).size(), 3u);
}

}  // namespace

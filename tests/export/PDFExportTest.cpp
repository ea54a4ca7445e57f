/*
 * Checks the PDF export end to end by building report pages through the fixture (addPage, addMemo,
 * print), exporting them with TkmPDFExport and reading the file back with the poppler tools
 * through runReader. The parameterised cases check page sizes, page ranges and the text that is or
 * isn't present. The single tests check embedded fonts, vector frames, where text is placed,
 * ligatures and Symbol-font bytes.
 */
#include "export/PDFExport.h"

#include "ExportFixture.h"
#include "ReadBack.h"
#include "export/PageRange.h"
#include "model/LineView.h"
#include "model/RichView.h"

#include <QRegularExpression>

namespace {

using kmtest::pdfInfo;
using kmtest::pdfText;
using kmtest::runReader;

// One report page of a case: each text becomes its own memo, and the cases expect orientation 1 to
// give a landscape page and paper 1 to give 612x792 points where the default 9 gives 595x842.
struct PdfPage {
    QStringList texts;
    std::uint8_t orientation = 0;
    int paper = 9;
};

struct PdfCase {
    const char* name;
    std::vector<PdfPage> pages;
    // Parsed by TkmPageRange::Parse; an empty string keeps every page, and numbers past the last
    // page are dropped, as in "1,5-9" on a one-page report giving one page.
    const char* range;
    // "W x H" of each PDF page in points, rounded.
    QStringList sizes;
    // Strings that must appear in the pdftotext output.
    QStringList found;
    // Strings that must not appear, e.g. pages left out by the range.
    QStringList absent;
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

std::vector<PdfCase> pdfCases()
{
    // An empty page list still yields one blank A4 page, and a page with no objects is still
    // written, so sizes count pages and not texts.
    return {
        {"one page of text", {{{"Hello PDF"}}}, "", {"595x842"}, {"Hello PDF"}, {}},
        {"Chinese text stays text", {{{QStringLiteral("报表设计器"), QStringLiteral("价格 12.50")}}}, "", {"595x842"},
         {QStringLiteral("报表设计器"), QStringLiteral("价格 12.50")}, {}},
        {"landscape page", {{{"wide"}, 1}}, "", {"842x595"}, {"wide"}, {}},
        {"paper and orientation per page", {{{"one"}}, {{"two"}, 1}, {{"three"}, 0, 1}}, "",
         {"595x842", "842x595", "612x792"}, {"one", "two", "three"}, {}},
        {"empty report gives one blank page", {}, "", {"595x842"}, {}, {}},
        {"page without objects", {{{}}, {{"second"}}}, "", {"595x842", "595x842"}, {"second"}, {}},
        {"page range", {{{"first"}}, {{"second"}}, {{"third"}}}, "2", {"595x842"}, {"second"}, {"first", "third"}},
        {"page range past the end", {{{"first"}}}, "1,5-9", {"595x842"}, {"first"}, {}},
    };
}

class PDFExportTest : public kmtest::ExportFixture {
protected:
    // templatePage is set before each addPage so every page takes its own orientation and paper;
    // memos stack 30 units apart from top 40, so the third text sits at 100.
    void addPages(const std::vector<PdfPage>& pages)
    {
        for (const PdfPage& page : pages) {
            templatePage.Orientation = page.orientation;
            templatePage.PaperSize = page.paper;
            addPage();
            int top = 40;
            for (const QString& text : page.texts) {
                addMemo({{text}, 40, top, 300, 20, 15});
                top += 30;
            }
        }
    }

    QString exportPdf(TkmPDFExport& filter)
    {
        // The header check fails early on a file that isn't a PDF; the path is returned because
        // the reader tools work on files.
        const QByteArray bytes = exported(filter, QStringLiteral("out.pdf"));
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        return path(QStringLiteral("out.pdf"));
    }

    // Runs pdfinfo over pages 1 to 999 so that it prints one size line per page, then rounds each
    // size, e.g. 595.28 x 841.89 pts becomes "595x842".
    static QStringList pageSizes(const QString& fileName)
    {
        const QString info = runReader(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "999", fileName});
        QStringList sizes;
        static const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
                                             QRegularExpression::MultilineOption);
        for (auto it = size.globalMatch(info); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            sizes << QStringLiteral("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
        }
        return sizes;
    }
};

class PdfCases : public PDFExportTest, public ::testing::WithParamInterface<PdfCase> {};

TEST_P(PdfCases, PagesSizesAndText)
{
    const PdfCase& c = GetParam();
    addPages(c.pages);
    TkmPDFExport filter;
    filter.AcceptPageRange(TkmPageRange::Parse(QString::fromLatin1(c.range)));
    const QString file = exportPdf(filter);
    EXPECT_EQ(pageSizes(file), c.sizes);
    const QString text = pdfText(file);
    for (const QString& found : c.found)
        EXPECT_TRUE(text.contains(found)) << found.toStdString() << " not in:\n" << text.toStdString();
    for (const QString& absent : c.absent)
        EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pdf, PdfCases, ::testing::ValuesIn(pdfCases()), kmtest::NamedCase());

TEST_F(PDFExportTest, FontsAreEmbeddedAndFramesStayVectors)
{
    addPages({{{"Frames", QStringLiteral("汉字")}}});
    TkmLineView line;
    line.PlaceAt(40, 200, 300, 0);
    print(line);
    TkmPDFExport filter;
    const QString file = exportPdf(filter);
    // mid(2) drops the two heading lines pdffonts prints before its rows.
    const QStringList fonts = runReader(QStringLiteral("pdffonts"), {file}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
        // name type [type] encoding emb sub uni object ID
        ASSERT_GE(columns.size(), 7);
        // The type column can be one or two words, so emb is found by counting from the end: emb
        // sub uni object ID leaves it fifth from last.
        EXPECT_EQ(columns.at(columns.size() - 5), QStringLiteral("yes")) << font.toStdString();
    }
    // Nothing was drawn as a picture.
    const QStringList images = runReader(QStringLiteral("pdfimages"), {"-list", file}).split('\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines, so exactly two lines means no images, and the line
    // was drawn as a vector.
    EXPECT_EQ(images.size(), 2) << images.join('\n').toStdString();
}

TEST_F(PDFExportTest, TextSitsWhereThePageHasIt)
{
    addPages({{}});
    addMemo({{"left top"}, 0, 0, 200, 20});
    addMemo({{"far right"}, 600, 1000, 150, 20});
    TkmPDFExport filter;
    const QString file = exportPdf(filter);
    // Bounding boxes in points: a report unit is 72 / 91.625 points.
    const QString boxes = runReader(QStringLiteral("pdftotext"), {"-bbox", file, "-"});
    static const QRegularExpression word(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>right<"));
    const QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    // 600 units are about 471.5 points; "right" follows "far " in the box, so its xMin is expected
    // about 30 points further along, within 30.
    EXPECT_NEAR(m.captured(1).toDouble(), 600 * 72 / 91.6256 + 30, 30);
    EXPECT_NEAR(m.captured(2).toDouble(), 1000 * 72 / 91.6256, 6);
}

TEST_F(PDFExportTest, PageWithoutMarginsIsDrawnInsideThem)
{
    // With UseMargins off, the margins still move the content: text at 0,0 is expected at 100 and
    // 200 units, about 78.6 and 157.2 points.
    templatePage.UseMargins = false;
    templatePage.LeftMarginValue = 100;
    templatePage.TopMarginValue = 200;
    addPages({{}});
    addMemo({{"inside"}, 0, 0, 200, 20});
    TkmPDFExport filter;
    const QString boxes = runReader(QStringLiteral("pdftotext"), {"-bbox", exportPdf(filter), "-"});
    static const QRegularExpression word(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>inside<"));
    const QRegularExpressionMatch m = word.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    // The margins in points, the text a few points inside its box.
    EXPECT_NEAR(m.captured(1).toDouble(), 100 * 72 / 91.6256, 4);
    EXPECT_NEAR(m.captured(2).toDouble(), 200 * 72 / 91.6256, 6);
}

// Carlito, which stands in for Calibri, has ligatures ("ti", "tt", "ffi",
// "fi"): text is drawn as the report draws it, glyph by glyph, so every word
// comes back out of the PDF as it went in, from text and rich-text objects.
TEST_F(PDFExportTest, WordsWithLigaturesComeBackOutAsTheyWentIn)
{
    // Each word holds a ligature sequence, so a glyph-to-text mapping that fails shows up as a
    // changed word.
    const QString words = QStringLiteral("molestie porttitor office fit ffl affluent");
    addPages({{}});
    km::Font carlito;
    carlito.name = QStringLiteral("Carlito");
    carlito.size = 14;
    addMemo({{words}, 40, 40, 600, 30, 0, 0, carlito});
    TkmRichView rich;
    rich.PlaceAt(40, 200, 600, 40);
    // \fs counts half-points, so 28 gives the same 14 points as the memo.
    rich.RichText.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Carlito;}}\\f0\\fs28 " + words.toLatin1() + "\\par}");
    print(rich);
    TkmPDFExport filter;
    const QString file = exportPdf(filter);
    const QStringList fonts = runReader(QStringLiteral("pdffonts"), {file}).split('\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(fonts.join('\n').contains(QStringLiteral("Carlito"))) << fonts.join('\n').toStdString();
    QStringList lines = runReader(QStringLiteral("pdftotext"), {file, "-"}).split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    // pdftotext leaves blank lines and form feeds between pages; dropping them leaves only the two
    // text lines.
    lines.removeAll(QString());
    lines.removeAll(QStringLiteral("\f"));
    // The memo comes first and the rich text second, in page order.
    EXPECT_EQ(lines, QStringList({words, words}));
}

// Word writes Greek letters and list bullets as bytes of the Symbol font:
// the PDF carries the characters they show.
TEST_F(PDFExportTest, SymbolFontBytesAreTheirCharacters)
{
    addPages({{}});
    TkmRichView rich;
    rich.PlaceAt(40, 40, 600, 40);
    rich.RichText.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f3\\fnil\\fcharset2 Symbol;}}"
                          "\\f0\\fs28 x {\\f3 abg\\'b7} y\\par}");
    print(rich);
    TkmPDFExport filter;
    // trimmed() strips the newline and form feed that pdftotext appends after the page.
    EXPECT_EQ(runReader(QStringLiteral("pdftotext"), {exportPdf(filter), "-"}).trimmed(), QStringLiteral("x αβγ• y"));
}

}  // namespace

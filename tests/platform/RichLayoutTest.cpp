// Rich text read from RTF and laid out: where characters land, how far
// lines lie apart, how far text is raised.

#include "platform/RichLayout.h"
#include "platform/RtfReader.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>

#include <vector>

namespace {

// Width in pixels of every layout here and of inkBottom's image.
constexpr double kBoxWidth = 600;

struct Probe {
    enum Kind { X, LineGap, Raise };
    Kind kind;
    int position;
    double expected;  // pixels at 96 dpi
};

struct LayoutCase {
    const char* name;
    const char* rtf;
    std::vector<Probe> probes;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// A document read from RTF and laid out in a box as wide as a page's text.
class LaidOut {
public:
    explicit LaidOut(const QByteArray& rtf)
    {
        // With no document margin, positions taken from the layout are distances from the box's
        // edges, which the expected pixels assume.
        document_.setDocumentMargin(0);
        // Code page 936 decodes any \' escapes in the snippets.
        km::RtfReader(km::TextCodec(936)).read(rtf, document_);
        // The layout is constructed only after the document has been read, so it is held in an
        // optional.
        layout_.emplace(document_, kBoxWidth);
    }

    const QTextDocument& document() const { return document_; }
    const km::RichLayout& layout() const { return *layout_; }

    // Distance of the character's left edge from the box's left edge.
    double x(int position) const
    {
        const QTextBlock block = document_.findBlock(position);
        const int inBlock = position - block.position();
        const QTextLayout* layout = block.layout();
        // The block layout's offset in the box plus the cursor's x within its line.
        return layout->position().x() + layout->lineForTextPosition(inBlock).cursorToX(inBlock);
    }

    double lineTop(int position) const
    {
        const QTextBlock block = document_.findBlock(position);
        const QTextLayout* layout = block.layout();
        // The block layout's vertical offset plus the line's own y within the block.
        return layout->position().y() + layout->lineForTextPosition(position - block.position()).y();
    }

    // Lowest row holding ink of the character, drawn as a report draws it.
    int inkBottom(int position) const
    {
        QImage image(static_cast<int>(kBoxWidth), 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The whole layout is drawn from the top with 200 pixels of room; the painter is
            // closed at the end of the block, so the image is complete before it is read.
            layout_->draw(painter, 0, 200);
        }
        // Only columns wholly between this character's left edge and the next one's are scanned,
        // so a neighbour's ink does not count. A row counts if any such pixel is darker than mid
        // grey, and -1 is returned when none is.
        const int from = static_cast<int>(std::ceil(x(position)));
        const int to = static_cast<int>(std::floor(x(position + 1)));
        int bottom = -1;
        for (int row = 0; row < image.height(); ++row)
            for (int column = from; column < to; ++column)
                if (qGray(image.pixel(column, row)) < 128)
                    bottom = row;
        return bottom;
    }

private:
    QTextDocument document_;
    std::optional<km::RichLayout> layout_;
};

class RichLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RichLayoutCases, LaysOutAsTheRtfSays)
{
    const LaidOut laid(QByteArray(GetParam().rtf));
    for (const Probe& p : GetParam().probes) {
        switch (p.kind) {
        case Probe::X: EXPECT_NEAR(laid.x(p.position), p.expected, 0.5) << "x of " << p.position; break;
        case Probe::LineGap:
            EXPECT_NEAR(laid.lineTop(p.position) - laid.lineTop(0), p.expected, 0.5) << "line of " << p.position;
            break;
        case Probe::Raise:
            // Image rows grow downward, so character 0's bottom minus this one's is positive when
            // raised: 4 for a 4-pixel raise, -4 for a drop.
            EXPECT_NEAR(laid.inkBottom(0) - laid.inkBottom(p.position), p.expected, 1) << "ink of " << p.position;
            break;
        }
    }
}

// Positions count characters of the read text, tabs included, and twips convert at 15 per pixel:
// \tx2880 is 192, \li720 48, \fi-360 pulls the first line back to 24, a 720-twip default stop is
// 48 and \deftab1440 96. In the table, the second cell's text starts at \cellx1440 plus the
// 108-twip gap, 1548 twips.
INSTANTIATE_TEST_SUITE_P(
    Snippets, RichLayoutCases,
    ::testing::Values(
        // Tab stops count from the box's left edge, not from the indent.
        LayoutCase{"stop beyond a left indent", R"({\rtf1 \pard\li720\tx2880 AA\tab B})", {{Probe::X, 3, 192}}},
        LayoutCase{"stop under a hanging indent", R"({\rtf1 \pard\fi-360\li720\tx720 X\tab Item})",
                   {{Probe::X, 0, 24}, {Probe::X, 2, 48}}},
        LayoutCase{"a hanging indent is a stop", R"({\rtf1 \pard\fi-360\li720 X\tab Item})", {{Probe::X, 2, 48}}},
        LayoutCase{"default stops every half inch", R"({\rtf1 A\tab B\tab C})", {{Probe::X, 2, 48}, {Probe::X, 4, 96}}},
        LayoutCase{"default stops every deftab", R"({\rtf1\deftab1440 A\tab B})", {{Probe::X, 2, 96}}},
        LayoutCase{"default stops from the edge under an indent", R"({\rtf1 \pard\li360 A\tab B})",
                   {{Probe::X, 0, 24}, {Probe::X, 2, 48}}},
        LayoutCase{"default stops after the last stated one", R"({\rtf1 \pard\tx2880 A\tab B\tab C})",
                   {{Probe::X, 2, 192}, {Probe::X, 4, 240}}},
        LayoutCase{"right stop", R"({\rtf1 \pard\tqr\tx2880 A\tab BBB})", {{Probe::X, 5, 192}}},
        LayoutCase{"table cells", R"({\rtf1\trowd\trgaph108\cellx1440\cellx2880\pard\intbl a\cell b\cell\row})",
                   {{Probe::X, 2, 1548 / 15.0}}},
        // Line spacing: 240ths of a line, at least, exactly.
        LayoutCase{"double spacing", R"({\rtf1\fs24 \sl480\slmult1 a\line b})", {{Probe::LineGap, 2, 38}}},
        LayoutCase{"single spacing", R"({\rtf1\fs24 a\line b})", {{Probe::LineGap, 2, 19}}},
        LayoutCase{"exact spacing", R"({\rtf1\fs24 \sl-600 a\line b})", {{Probe::LineGap, 2, 40}}},
        LayoutCase{"exact spacing below the font's", R"({\rtf1\fs24 \sl-150 a\line b})", {{Probe::LineGap, 2, 10}}},
        LayoutCase{"at least, more than the font's", R"({\rtf1\fs24 \sl600 a\line b})", {{Probe::LineGap, 2, 40}}},
        LayoutCase{"at least, less than the font's", R"({\rtf1\fs24 \sl60 a\line b})", {{Probe::LineGap, 2, 19}}},
        // Raised and lowered by 3 points: 4 pixels.
        LayoutCase{"raised and lowered", R"({\rtf1\fs24 x{\up6 x}{\dn6 x}x})",
                   {{Probe::Raise, 1, 4}, {Probe::Raise, 2, -4}, {Probe::Raise, 3, 0}}},
        LayoutCase{"raised in large text", R"({\rtf1\fs72 x{\up12 x}})", {{Probe::Raise, 1, 8}}}),
    kmtest::NamedCase());

TEST(RichLayoutText, CapitalsAreDrawnAsCapitals)
{
    // The written text stays lowercase; only the drawing changes it. With no indent, x(3) is the
    // width of the three letters.
    const LaidOut caps(R"({\rtf1 {\caps abc}|})");
    const LaidOut upper(R"({\rtf1 ABC|})");
    const LaidOut smallCaps(R"({\rtf1 {\scaps abc}|})");
    EXPECT_EQ(caps.document().toRawText(), QStringLiteral("abc|"));
    EXPECT_NEAR(caps.x(3), upper.x(3), 0.01);
    // Small capitals: capitals at a smaller size.
    EXPECT_LT(smallCaps.x(3), upper.x(3) * 0.8);
    EXPECT_GT(smallCaps.x(3), upper.x(3) * 0.6);
}

TEST(RichLayoutText, HiddenTextTakesNoRoom)
{
    const LaidOut hidden(R"({\rtf1\ansi Visible {\v Hidden} End\par})");
    const LaidOut shown(R"({\rtf1\ansi Visible  End\par})");
    // Hidden text is left out of the read text, leaving the two spaces around it, so position 12
    // is the end and its x measures the whole line.
    EXPECT_EQ(hidden.document().toRawText(), QStringLiteral("Visible  End"));
    EXPECT_NEAR(hidden.x(12), shown.x(12), 0.01);
    EXPECT_EQ(hidden.layout().heightFrom(0), shown.layout().heightFrom(0));
}

// A bullet is drawn in the indent, left of its paragraph's text.
TEST(RichLayoutText, BulletsAreDrawnInTheIndent)
{
    // Renders the snippet into a 200 x 30 image and counts dark pixels in the first 22 columns;
    // \li360 starts the text at 24 pixels, so any ink there comes from the bullet.
    const auto inkLeftOfText = [](const char* rtf) {
        QTextDocument document;
        km::RtfReader(km::TextCodec(936)).read(QByteArray(rtf), document);
        const km::RichLayout layout(document, 200);
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layout.draw(painter, 0, 30);
        // The painter has to finish before the image is read.
        painter.end();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < 22; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    };
    EXPECT_GT(inkLeftOfText(R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1})"
                            R"(\li360\fi-360\fs24 Item})"),
              0);
    // The same indent without a bullet: nothing may be drawn left of the text.
    EXPECT_EQ(inkLeftOfText(R"({\rtf1\li360\fs24 Item})"), 0);
}

// The footnotes' paragraphs follow the text and take their height.
TEST(RichLayoutText, FootnotesFollowTheText)
{
    const LaidOut noted(R"({\rtf1\fs24 text\chftn{\footnote\pard\fs20{\up6\chftn} Body.}\par})");
    // The footnote's mark reads as "1" in the text, and the footnote forms a second block after
    // U+2029.
    EXPECT_EQ(noted.document().toRawText(), QStringLiteral("text1\u20291 Body."));
    EXPECT_EQ(noted.document().blockCount(), 2);
    // Position 6 is the footnote's own "1", one 12-point line of 19 pixels below the text's line.
    EXPECT_NEAR(noted.lineTop(6) - noted.lineTop(0), 19, 0.5);
    // The total covers that first line and more than 14 pixels for the footnote's 10-point line.
    EXPECT_GT(noted.layout().heightFrom(0), 19 + 14);
}

}  // namespace

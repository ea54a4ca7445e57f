/*
 * Table-driven tests for the RTF reader. Each case pairs an RTF snippet with the plain text it
 * should yield and with probes of character or paragraph properties at given positions. Every case
 * runs twice: once reading the snippet straight into a QTextDocument, and once after writing that
 * document back with RtfWriter under the code page the reader returned and reading the result
 * again. Both paths must therefore keep the same text and properties. Separate tests pin group
 * nesting around kMaxGroupDepth, an unsupported code page and the isRtf check.
 */
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"
#include "RichTextProbe.h"

#include <QTextDocument>

#include <vector>

namespace {

// One expected property: the string kmtest::propertyAt reports for the named property at a
// position, compared with value as a string.
struct Probe {
    // Indexes the raw text, where each paragraph or line break counts as one character. In the
    // footnote case the footnote paragraphs come after "last", so 17 is the "1" of "1 Body." and
    // 18 the space after it.
    int position;
    const char* property;
    const char* value;
};

// name also becomes the gtest parameter name once every non-alphanumeric character is turned into
// an underscore.
struct RtfCase {
    const char* name;
    // A std::string rather than a pointer, so cases can concatenate kFonts and carry raw 8-bit
    // bytes.
    std::string rtf;
    const char* text;  // UTF-8; "|" a paragraph break, "/" a line break
    // Empty when a case checks only the text.
    std::vector<Probe> probes;
};

// Font table shared by the font cases. f0 is Arial in the western set; f1's name is written as hex
// escapes under charset 134, so reading it depends on the code page.
const char* const kFonts = R"({\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})";

// A function-local static, built on first use. INSTANTIATE_TEST_SUITE_P reads cases().size()
// during static initialisation, and this avoids depending on the order of globals.
const std::vector<RtfCase>& cases()
{
    // Some probes trace numbers. \fs counts half points, so \fs21 gives 10.5 and \fs1 is raised to
    // 2. \sl480\slmult1 is 480/240, which gives 200%. A negative \sl is fixed and a positive one
    // without \slmult is a minimum. The table cells expect tab stops at each cell edge plus
    // \trgaph: 1440+108=1548 and 2880+108=2988, with none for the last cell.
    static const std::vector<RtfCase> table = {
        {"plain", R"({\rtf1\ansi Hello world})", "Hello world", {{0, "bold", "0"}, {0, "size", "12"}}},
        {"character styles", R"({\rtf1 {\b b}{\i i}{\ul u}{\strike s}\b0 n})", "biusn",
         {{0, "bold", "1"}, {1, "italic", "1"}, {2, "underline", "1"}, {3, "strike", "1"}, {4, "bold", "0"},
          {4, "italic", "0"}, {4, "underline", "0"}}},
        {"ulnone and zero parameters", R"({\rtf1 \ul\b a\ulnone\b0 b})", "ab",
         {{0, "underline", "1"}, {0, "bold", "1"}, {1, "underline", "0"}, {1, "bold", "0"}}},
        {"plain resets", R"({\rtf1 \b\i\fs40 a\plain b})", "ab", {{0, "size", "20"}, {1, "bold", "0"}, {1, "size", "12"}}},
        {"font sizes in half points", R"({\rtf1 \fs20 a\fs21 b})", "ab", {{0, "size", "10"}, {1, "size", "10.5"}}},
        {"fonts from the table", "{\\rtf1\\ansi\\ansicpg936\\deff0" + std::string(kFonts) + R"(a\f1 b\f0 c})",
         "abc", {{0, "family", "Arial"}, {1, "family", "宋体"}, {2, "family", "Arial"}}},
        {"default font", "{\\rtf1\\deff1" + std::string(kFonts) + R"(a})", "a", {{0, "family", "宋体"}}},
        {"colours from the table", R"({\rtf1{\colortbl ;\red255\green0\blue0;\red0\green0\blue128;}a\cf1 b\cf2 c\cf0 d\highlight2 e})",
         "abcde",
         {{0, "color", "none"}, {1, "color", "#ff0000"}, {2, "color", "#000080"}, {3, "color", "none"},
          {4, "background", "#000080"}}},
        {"raised and lowered", R"({\rtf1 a{\super b}{\sub c}})", "abc", {{0, "valign", "0"}, {1, "valign", "1"}, {2, "valign", "2"}}},
        {"alignment", R"({\rtf1 \qc c\par \qr r\par \qj j\par \pard l})", "c|r|j|l",
         {{0, "align", "center"}, {2, "align", "right"}, {4, "align", "justify"}, {6, "align", "left"}}},
        {"indents and spacing", R"({\rtf1 \li720\ri360\fi-180\sb120\sa240 x})", "x",
         {{0, "left", "720"}, {0, "right", "360"}, {0, "first", "-180"}, {0, "before", "120"}, {0, "after", "240"}}},
        {"tab stops", R"({\rtf1 \tx1440\tqr\tx2880\tqc\tx4320 a\tab b})", "a\tb", {{0, "tabs", "1440l,2880r,4320c"}}},
        {"paragraph formatting belongs to its paragraph", R"({\rtf1 {\qc a\par}b})", "a|b",
         {{0, "align", "center"}, {2, "align", "left"}}},
        {"a final paragraph mark adds no paragraph", R"({\rtf1 a\par b\par})", "a|b", {}},
        {"empty paragraphs stay", R"({\rtf1 a\par\par b})", "a||b", {}},
        {"line breaks", R"({\rtf1 a\line b})", "a/b", {}},
        {"escaped characters", R"({\rtf1 \{a\}\\b\~c\_d})", "{a}\\b\u00a0c\u2011d", {}},
        {"special characters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
         "\u2014\u2013\u2022\u2018\u2019\u201c\u201d", {}},
        {"code page of the header", R"({\rtf1\ansi\ansicpg936 \'c4\'e3\'ba\'c3})", "你好", {}},
        {"code page of the font", R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}}\f0 caf\'e9})", "café", {}},
        {"8-bit bytes written as they are", "{\\rtf1\\ansi\\ansicpg936 \xc4\xe3}", "你", {}},
        {"unicode with one fallback character", R"({\rtf1\uc1 \u20320?\u22909?})", "你好", {}},
        {"unicode with two fallback bytes", R"({\rtf1\uc2 \u20320\'c4\'e3 x})", "你 x", {}},
        {"unicode without fallback", R"({\rtf1\uc0 \u-3913 \u257 x})", "\uF0B7\u0101x", {}},
        {"unicode skip ends with its group", R"({\rtf1\uc2 {\u20320?}x})", "你x", {}},
        {"fields show their result only", R"({\rtf1 {\field{\*\fldinst{HYPERLINK "http://x/"}}{\fldrslt{link}}} end})",
         "link end", {}},
        {"include-picture fields fetch nothing", R"({\rtf1 {\field{\fldinst INCLUDEPICTURE "/etc/passwd"}{\fldrslt }}ok})",
         "ok", {}},
        {"pictures are skipped", R"({\rtf1 a{\pict\pngblip 89504e470d0a}b})", "ab", {}},
        {"binary data is skipped whole", "{\\rtf1 a{\\pict\\bin4 }}{\\}b}", "ab", {}},
        {"binary data longer than the input ends it", R"({\rtf1 a\par b{\pict\bin999 xx}c})", "a|b", {}},
        {"negative binary length ends the input", R"({\rtf1 a{\pict\bin-5 xx}c})", "a", {}},
        {"optional destinations are skipped", R"({\rtf1 {\*\generator Riched20;}{\*\unknownthing zz}a})", "a", {}},
        {"document information is skipped", R"({\rtf1 {\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}a})", "a", {}},
        {"text after the document is ignored", R"({\rtf1 a}b)", "a", {}},
        {"input cut short keeps its text", R"({\rtf1 {\b a)", "a", {{0, "bold", "1"}}},
        {"overlong control words are unknown", R"({\rtf1 \abcdefghijklmnopqrstuvwxyzabcdefghij x})", "x", {}},
        {"huge parameters are clamped", R"({\rtf1 \fs99999999999999 a\li-99999999 b})", "ab",
         {{0, "size", "1638"}, {1, "left", "0"}}},
        {"tiny sizes are raised to two points", R"({\rtf1 \fs1 a})", "a", {{0, "size", "2"}}},
        {"CR and LF in the source are ignored", "{\\rtf1 a\r\nb\\\r\nc}", "ab|c", {}},
        {"hidden text is left out", R"({\rtf1\ansi Visible {\v Hidden} End\par})", "Visible  End", {}},
        {"a hidden paragraph mark joins its paragraphs", R"({\rtf1 a{\v b\par}c\v0 d\par e})", "acd|e", {}},
        {"capitals", R"({\rtf1 {\caps ab}{\scaps cd}e{\caps f\caps0 g}})", "abcdefg",
         {{0, "caps", "1"}, {2, "caps", "3"}, {4, "caps", "0"}, {5, "caps", "1"}, {6, "caps", "0"}}},
        {"raised and lowered by half points", R"({\rtf1 a{\up6 b}{\dn4 c}{\up d}{\up6\up0 e}})", "abcde",
         {{0, "raise", "0"}, {1, "raise", "6"}, {2, "raise", "-4"}, {3, "raise", "6"}, {4, "raise", "0"}}},
        {"line spacing", R"({\rtf1 \sl480\slmult1 a\par\sl-300\slmult0 b\par\sl360 c\par\pard d})", "a|b|c|d",
         {{0, "spacing", "proportional 200%"}, {2, "spacing", "fixed 300"}, {4, "spacing", "minimum 360"},
          {6, "spacing", "single"}}},
        {"default tab interval", R"({\rtf1\deftab1440 a})", "a", {{0, "deftab", "1440"}}},
        {"default tab interval without deftab", R"({\rtf1 a})", "a", {{0, "deftab", "720"}}},
        {"footnotes show their number and follow the text",
         R"({\rtf1 text\chftn{\footnote\pard{\up6\chftn} Body.} more\chftn{\footnote\pard\chftn  Two.}\par last})",
         "text1 more2|last|1 Body.|2 Two.", {{17, "raise", "6"}, {18, "raise", "0"}}},
        {"a footnote without a mark still counts", R"({\rtf1 a{\footnote\chftn x}b\chftn{\footnote\chftn y}})",
         "ab2|1x|2y", {}},
        {"table cells begin at the tab stops",
         R"({\rtf1\trowd\trgaph108\cellx1440\cellx2880\cellx4320\pard\intbl a\cell b\cell c\cell\row\pard d})",
         "a\tb\tc\t|d", {{0, "tabs", "1548l,2988l"}, {8, "tabs", ""}}},
        {"symbol fonts show the characters of their bytes",
         R"({\rtf1{\fonttbl{\f0 Arial;}{\f3\fnil\fcharset2 Symbol;}}\f0 x{\f3 abg\'b7}y})", "xαβγ•y",
         {{1, "family", "Symbol"}, {1, "shown", "sans-serif"}, {0, "shown", "Arial"}}},
        {"a symbol font's bytes as private-use characters",
         R"({\rtf1{\fonttbl{\f3\fnil\fcharset2 Symbol;}}{\f3\uc1\u-3913 ?\u-4031 ?}\u-3913 ?})", "•Α\uF0B7", {}},
        {"symbol fonts are known by name", R"({\rtf1{\fonttbl{\f1\fcharset0 Wingdings;}}\f1 J\'4a})",
         "\u263A\u263A", {}},
        {"unknown symbol fonts keep their bytes", R"({\rtf1{\fonttbl{\f1\fcharset2 Marlett;}}\f1 a\'80\'b7})",
         "a\u0080\u00B7", {}},
        {"symbol bytes that escape in RTF", R"({\rtf1{\fonttbl{\f3\fcharset2 Symbol;}}\f3 \{\\\}\'5c})",
         "{∴}∴", {}},
        {"bullet paragraphs become bullets without the text standing in for them",
         R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\pard{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}})"
         R"(\fi-360\li360 one\par{\pntext\f1\'b7\tab}two\par\pard three})",
         "one|two|three",
         {{0, "bullet", "1"}, {0, "left", "360"}, {0, "first", "0"}, {4, "bullet", "1"}, {8, "bullet", "0"},
          {8, "left", "0"}}},
        {"numbers other than bullets stay text",
         R"({\rtf1{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}\fi-360\li360 one})", "1.\tone",
         {{0, "bullet", "0"}, {0, "first", "-360"}}},
        {"text standing in for nested tables is skipped",
         R"({\rtf1\trowd\cellx2000\pard\intbl x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx500\cellx1000\nestrow})"
         R"({\nonesttables\par x\tab y}z\cell\row})",
         "x\ty\tz\t", {}},
    };
    return table;
}

// Turns the table's shorthand into what toRawText yields: "|" becomes U+2029 and "/" becomes
// U+2028. A case therefore cannot expect a literal "|" or "/" in its text.
QString expectedText(const RtfCase& c)
{
    QString text = QString::fromUtf8(c.text);
    text.replace(QLatin1Char('|'), QChar::ParagraphSeparator);
    text.replace(QLatin1Char('/'), QChar::LineSeparator);
    return text;
}

// Parameterised by an index into cases(), so both tests below share the same table entry.
class RtfCases : public ::testing::TestWithParam<std::size_t> {
protected:
    const RtfCase& c() const { return cases()[GetParam()]; }
    // Code page 936 codec handed to every reader and writer in the parameterised tests.
    km::TextCodec codec{936};

    // Checks the text first, then every probe. The failure messages carry the shown text, or the
    // property and position, so the failing check inside a case can be told apart.
    void expectProperties(const QTextDocument& document) const
    {
        EXPECT_EQ(document.toRawText(), expectedText(c())) << kmtest::shownText(document).toStdString();
        for (const Probe& p : c().probes)
            EXPECT_EQ(kmtest::propertyAt(document, p.position, QString::fromLatin1(p.property)), QString::fromUtf8(p.value))
                << p.property << " at " << p.position;
    }
};

TEST_P(RtfCases, ReadsTheDocument)
{
    QTextDocument document;
    // The code page that read returns is not needed here.
    km::RtfReader(codec).read(QByteArray::fromStdString(c().rtf), document);
    expectProperties(document);
}

TEST_P(RtfCases, WritingAndReadingAgainKeepsTheDocument)
{
    QTextDocument first;
    // The code page the reader reports is passed to write, so the rewritten document is encoded
    // under the same page it came from.
    const int codePage = km::RtfReader(codec).read(QByteArray::fromStdString(c().rtf), first);
    const QByteArray written = km::RtfWriter(codec).write(first, codePage);
    QTextDocument second;
    km::RtfReader(codec).read(written, second);
    // Attaches the written RTF to every failure that follows, which shows what the writer
    // produced.
    SCOPED_TRACE(written.toStdString());
    expectProperties(second);
}

// Builds each test name from the case name; gtest names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Snippets, RtfCases, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             // The unsigned char cast keeps bytes above 0x7F from reaching isalnum
                             // as negative values.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Groups nested far beyond the limit lose their text ("deep"). Reading must resume once their
// braces close, so "shallow" and "b" still appear.
TEST(RtfReader, DeepNestingIsDroppedBeyondTheLimit)
{
    const int depth = km::RtfReader::kMaxGroupDepth * 50;
    const QByteArray rtf =
        "{\\rtf1 a" + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "{{shallow}}b}";
    QTextDocument document;
    km::RtfReader(km::TextCodec(936)).read(rtf, document);
    EXPECT_EQ(document.toRawText(), QStringLiteral("ashallowb"));
}

// Together with the test above, this pins the boundary: nesting that reaches kMaxGroupDepth,
// counting the outer group, is still read.
TEST(RtfReader, GroupsUpToTheLimitAreRead)
{
    const int inner = km::RtfReader::kMaxGroupDepth - 1;  // plus the outer group
    const QByteArray rtf = "{\\rtf1 " + QByteArray(inner, '{') + "x" + QByteArray(inner, '}') + "}";
    QTextDocument document;
    km::RtfReader(km::TextCodec(936)).read(rtf, document);
    EXPECT_EQ(document.toRawText(), QStringLiteral("x"));
}

// An unknown \ansicpg is reported back as written. The escaped bytes are still decoded, through
// the reader's own 936 codec.
TEST(RtfReader, UnsupportedCodePageFallsBack)
{
    QTextDocument document;
    const int page = km::RtfReader(km::TextCodec(936)).read("{\\rtf1\\ansicpg99999 \\'c4\\'e3}", document);
    EXPECT_EQ(page, 99999);
    EXPECT_EQ(document.toRawText(), QStringLiteral("你"));
}

// The RTF signature must open the input: leading text or empty input is rejected.
TEST(RtfReader, RecognisesRtf)
{
    EXPECT_TRUE(km::RtfReader::isRtf("{\\rtf1}"));
    EXPECT_FALSE(km::RtfReader::isRtf("plain {\\rtf1}"));
    EXPECT_FALSE(km::RtfReader::isRtf(""));
}

}  // namespace

#include "platform/RichFormat.h"
#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <vector>

namespace {

// One writer case: a document builder, the code page to write with, and a fragment the output must
// contain.
struct WriterCase {
    const char* name;
    // Runs on a cursor at the start of an otherwise empty document.
    std::function<void(QTextCursor&)> build;
    // Passed to write; the writer's own codec is always built for 936.
    int codePage;
    const char* expected;  // a piece the output holds
};

// Char format with only the weight set to bold, used to start a bold run.
QTextCharFormat bold()
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    return f;
}

const std::vector<WriterCase>& cases()
{
    static const std::vector<WriterCase> table = {
        {"header names the code page and the font", [](QTextCursor& c) { c.insertText(QStringLiteral("x")); }, 936,
         R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 Arial;}})"},
        {"western code page names the western set", [](QTextCursor& c) { c.insertText(QStringLiteral("x")); }, 1252,
         R"({\f0\fnil\fcharset0 Arial;})"},
        {"text of the code page as bytes", [](QTextCursor& c) { c.insertText(QStringLiteral("你好")); }, 936,
         R"(\'c4\'e3\'ba\'c3)"},
        {"text outside the code page as unicode", [](QTextCursor& c) { c.insertText(QStringLiteral("你好")); }, 1252,
         R"(\u20320?\u22909?)"},
        {"characters beyond 16 bits as two units", [](QTextCursor& c) { c.insertText(QString::fromUtf8("\xF0\x9F\x98\x80")); },
         936, R"(\u-10179?\u-8704?)"},
        {"braces and backslashes escaped", [](QTextCursor& c) { c.insertText(QStringLiteral("{a}\\")); }, 936,
         R"(\{a\}\\)"},
        {"tabs and line breaks as words", [](QTextCursor& c) { c.insertText(QStringLiteral("a\tb") + QChar::LineSeparator + 'c'); },
         936, R"(a\tab b\line c)"},
        {"paragraphs each end with par",
         [](QTextCursor& c) {
             // insertBlock below splits the text into two paragraphs. Each must close with \par
             // CRLF, and the next one opens with \pard.
             c.insertText(QStringLiteral("a"));
             c.insertBlock();
             c.insertText(QStringLiteral("b"));
         },
         936, "a\\par\r\n\\pard b\\par\r\n}"},
        {"runs switch styles on and off",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("a"));
             // Inserting with an explicit format starts a new run, so the writer must switch bold
             // on at "b".
             c.insertText(QStringLiteral("b"), bold());
             // An empty format clears bold, so \b0 must appear before "c".
             c.insertText(QStringLiteral("c"), QTextCharFormat());
         },
         936, R"(a\b b\b0 c)"},
        {"colours go into the table",
         [](QTextCursor& c) {
             QTextCharFormat f;
             // The colour table starts with an empty entry, so red becomes index 1.
             f.setForeground(QColor(255, 0, 0));
             c.insertText(QStringLiteral("r"), f);
         },
         936, R"({\colortbl ;\red255\green0\blue0;})"},
        {"symbol fonts write the bytes that show the characters",
         [](QTextCursor& c) {
             QTextCharFormat symbol;
             // Naming the family "Symbol" is enough for the writer to treat the run as symbol
             // bytes.
             symbol.setFontFamilies(QStringList{QStringLiteral("Symbol")});
             c.insertText(QStringLiteral("αβγ•{a0"), symbol);
         },
         936, R"(abg\'b7\{\u97?0)"},
        {"centred paragraph",
         [](QTextCursor& c) {
             QTextBlockFormat f;
             f.setAlignment(Qt::AlignHCenter);
             // A left margin of 48 is expected as \li720, 15 twips per unit.
             f.setLeftMargin(48);
             c.setBlockFormat(f);
             c.insertText(QStringLiteral("x"));
         },
         936, R"(\pard\qc\li720)"},
        {"bullet paragraphs write the bullet as rich edit controls do",
         [](QTextCursor& c) {
             QTextBlockFormat f;
             // The expected output pairs this margin with \li360\fi-360, followed by the pntext
             // and pn groups.
             f.setLeftMargin(km::rich::kBulletHang);
             c.setBlockFormat(f);
             c.insertText(QStringLiteral("x"));
             // The bullet is set after the text, on the paragraph the cursor is in.
             km::rich::setBullet(c, true);
         },
         936, R"(\li360\fi-360{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'b7}})"},
        {"the bullet's font joins the font table",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("x"));
             // Even without a Symbol run in the text, the bullet adds Symbol to the font table as
             // f1, the font the pntext group refers to.
             km::rich::setBullet(c, true);
         },
         936, R"({\f1\fnil\fcharset2 Symbol;})"},
    };
    return table;
}

// Parameterised by an index into cases().
class RtfWriterCases : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RtfWriterCases, WritesThePiece)
{
    const WriterCase& c = cases()[GetParam()];
    QTextDocument document;
    // Fixes the font the header is expected to name, whatever the platform default.
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor cursor(&document);
    c.build(cursor);
    // The writer's codec stays 936; only the code page argument varies from case to case.
    const QByteArray rtf = km::RtfWriter(km::TextCodec(936)).write(document, c.codePage);
    EXPECT_TRUE(rtf.contains(c.expected)) << rtf.toStdString();
    // The outer group must be closed at the very end.
    EXPECT_TRUE(rtf.endsWith('}'));
}

// Builds each test name from the case name, with every non-alphanumeric character turned into an
// underscore.
INSTANTIATE_TEST_SUITE_P(Documents, RtfWriterCases, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = cases()[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace

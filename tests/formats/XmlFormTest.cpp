/*
 * Tests the XML form writer. A report is written through WriteXmlDocument into a buffer, decoded
 * with the current text codec, and then checked line by line or read back with QXmlStreamReader to
 * compare attribute values. Helpers in km::xmlform are also tested on their own: millimetres, the
 * script procedure wrapper, the gathered script, the dictionary block and password text. The
 * fixture gives each test one page and fixed creation and change times, so the written dates are
 * predictable. Later tests cover margin offsets, dialog pages, escaping, an xmllint check and
 * SaveToXmlForm on disk.
 */
#include "app/Report.h"
#include "formats/XmlForm.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/LineView.h"
#include "model/MemoView.h"
#include "model/PictureView.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using km::xmlform::AddScriptProcedure;

class XmlForm : public ::testing::Test {
protected:
    TkmReport report;

    void SetUp() override
    {
        report.Pages.AddPage();
        // CreateDate carries a time of day while LastChange is exactly midnight, so both date
        // forms of the writer are exercised.
        report.CreateDate = km::datetime::encode(2024, 3, 5, 14, 30, 0);
        report.LastChange = km::datetime::encode(2024, 3, 6);
    }
    void TearDown() override { Engine().CurrentReport = nullptr; }

    TkmPage& page(int i = 0) { return *report.Pages[i]; }

    template <typename View>
    View& add(const QString& name, int left = 100, int pageIndex = 0)
    {
        auto view = std::make_unique<View>();
        view->Name = name;
        view->PlaceAt(left, 50, 80, 20);
        return static_cast<View&>(*page(pageIndex).Add(std::move(view)));
    }

    QByteArray document() const
    {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        WriteXmlDocument(report, buffer);
        return out;
    }
    QStringList lines() const
    {
        // A document ending in CR LF leaves an empty last item after the split; it is checked and
        // dropped so the list holds only real lines.
        QStringList l = km::TextCodec::current().decode(document()).split(QStringLiteral("\r\n"));
        EXPECT_EQ(l.last(), QString()) << "every line ends with CR LF";
        l.removeLast();
        return l;
    }
};

// Attribute values of the first element of that name, as a parser reads them.
QXmlStreamAttributes parsedAttributes(const QByteArray& xml, const QString& element)
{
    // Reads to the end even after the match, so a later syntax error still shows in hasError; only
    // the first matching element's attributes are kept.
    QXmlStreamReader reader(xml);
    QXmlStreamAttributes found;
    bool seen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element && !seen) {
            found = reader.attributes();
            seen = true;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    EXPECT_TRUE(seen) << element.toStdString();
    return found;
}

TEST_F(XmlForm, ASmallReportWritesTheDocumentFrame)
{
    const QStringList l = lines();
    // A page with no views gives just four lines: declaration, report start, a self-closed page
    // element and report end.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
    const QString created = km::datetime::toText(report.CreateDate);
    const QString changed = km::datetime::toText(report.LastChange);
    EXPECT_FALSE(changed.contains(QLatin1Char(':'))) << "a midnight value has no time";
    // The escaped CR LF pairs come from the default script text; the other option values are empty
    // strings.
    EXPECT_EQ(l[1], QStringLiteral("<TkmReport ScriptLanguage=\"Pascal\" ScriptText.text=\"begin&#13;&#10;&#13;&#10;end.&#13;&#10;\" "
                                   "Propdata=\"0844617461736574730E00095661726961626C65730E00\" ReportOptions.Name=\"\" "
                                   "ReportOptions.Author=\"\" ReportOptions.Description.text=\"\" ReportOptions.CreateDate=\"") +
                        created + QStringLiteral("\" ReportOptions.LastChange=\"") + changed +
                        QStringLiteral("\" ReportOptions.VersionMajor=\"\" ReportOptions.VersionMinor=\"\" "
                                       "ReportOptions.VersionRelease=\"\" ReportOptions.VersionBuild=\"\" "
                                       "ReportOptions.Password=\"\">"));
    const TkmPage& p = page();
    using km::xmlform::Millimetres;
    // Right and bottom margins are written as the distance from the right and bottom limits to the
    // page edge, all through Millimetres.
    EXPECT_EQ(l[2], QStringLiteral("<TkmReportPage Name=\"Page1\" Orientation=\"poPortrait\" PaperWidth=\"%1\" PaperHeight=\"%2\" "
                                   "PaperSize=\"%3\" LeftMargin=\"%4\" RightMargin=\"%5\" TopMargin=\"%6\" BottomMargin=\"%7\" "
                                   "Columns=\"1\" ColumnWidth=\"0\"/>")
                        .arg(Millimetres(p.Metrics.PageWidth))
                        .arg(Millimetres(p.Metrics.PageHeight))
                        .arg(p.PaperSize)
                        .arg(Millimetres(p.LeftMargin()))
                        .arg(Millimetres(p.Metrics.PageWidth - p.RightLimit()))
                        .arg(Millimetres(p.TopMargin()))
                        .arg(Millimetres(p.Metrics.PageHeight - p.BottomLimit())));
    EXPECT_EQ(l[3], QStringLiteral("</TkmReport>"));
    EXPECT_EQ(report.LastChange, km::datetime::encode(2024, 3, 6)) << "writing the form changes nothing";
}

TEST(XmlFormPieces, MillimetresOfReportUnits)
{
    EXPECT_EQ(km::xmlform::Millimetres(758), 210);
    EXPECT_EQ(km::xmlform::Millimetres(1071), 297);
    EXPECT_EQ(km::xmlform::Millimetres(0), 0);
}

// name labels the generated test, script is the input and lines is the whole expected output.
struct ProcedureCase {
    const char* name;
    QStringList script;
    QStringList lines;
};

class ScriptProcedure : public ::testing::TestWithParam<ProcedureCase> {};

TEST_P(ScriptProcedure, WrapsTheScript)
{
    QStringList lines;
    // Starts from an empty list, so the expected lines are exactly what AddScriptProcedure
    // appends.
    AddScriptProcedure(lines, QStringLiteral("Memo1"), GetParam().script);
    EXPECT_EQ(lines, GetParam().lines);
}

// The header each non-empty script gets for a view named Memo1, with Memo1 and Engine in scope.
const QStringList kHead = {"procedure Memo1OnBeforePrint(Sender: TkmComponent);", "begin", "  with Memo1, Engine do",
                           "  begin"};

// An empty script adds nothing; a script that is a lowercase begin and end block loses those two
// lines and keeps its body; any other script is copied as is, Begin included; each procedure ends
// with a blank line.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptProcedure,
    ::testing::Values(ProcedureCase{"empty", {}, {}},
                      ProcedureCase{"ownBlock", {"begin", "end"}, kHead + QStringList{"  end", "end;", ""}},
                      ProcedureCase{"ownBlockWithBody",
                                    {"begin", "  x := 1;", "end"},
                                    kHead + QStringList{"  x := 1;", "  end", "end;", ""}},
                      ProcedureCase{"oneLine", {"x := 1"}, kHead + QStringList{"x := 1", "  end", "end;", ""}},
                      ProcedureCase{"severalLines",
                                    {"a := 1;", "b := 2;", "c := 3"},
                                    kHead + QStringList{"a := 1;", "b := 2;", "c := 3", "  end", "end;", ""}},
                      // A script that is only "begin" must not end in "begin;".
                      ProcedureCase{"onlyBegin", {"begin"}, kHead + QStringList{"  end", "end;", ""}},
                      ProcedureCase{"beginNotExact", {"Begin", "end"}, kHead + QStringList{"Begin", "end", "  end", "end;", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XmlForm, ScriptsOfPagesThenTheirViewsInOrder)
{
    report.Pages.AddPage();
    page(0).Name = QStringLiteral("Main");
    page(1).Name = QStringLiteral("Other");
    page(1).Script = {QStringLiteral("begin"), QStringLiteral("end")};
    // Memo1 is on page 0 and Memo2 on page 1; only page 1 has a script of its own.
    add<TkmMemoView>(QStringLiteral("Memo1")).Script = {QStringLiteral("x := 1")};
    add<TkmMemoView>(QStringLiteral("Memo2"), 100, 1).Script = {QStringLiteral("y := 2")};
    const QStringList script = km::xmlform::ScriptLines(report);
    QStringList procedures;
    for (const QString& line : script)
        if (line.startsWith(QLatin1String("procedure ")))
            procedures << line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0);
    // Procedures come page by page, a page's own procedure before those of its views; pages are
    // named by position, Page2, not by their Name.
    EXPECT_EQ(procedures, QStringList({"Memo1OnBeforePrint", "Page2OnBeforePrint", "Memo2OnBeforePrint"}));
    // The gathered script closes with an empty main block.
    EXPECT_EQ(script.mid(script.size() - 3), QStringList({"begin", "", "end."}));
    const QStringList l = lines();
    // The page named Main is still written as Page1.
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("<TkmReportPage Name=\"Page1\"")));
    // A page with a script gets an OnBeforePrint attribute naming its procedure.
    EXPECT_TRUE(l.filter(QStringLiteral("<TkmReportPage Name=\"Page2\"")).first().endsWith(
        QStringLiteral(" OnBeforePrint=\"Page2OnBeforePrint\">")));
}

TEST(XmlFormPieces, DictionaryValuesTakeTheShortestForm)
{
    TkmDataDictionary dictionary;
    // Variables are written in the order they are set, each as a Name and a Value; the values here
    // are an empty string, a 300-character string and a null, each written in its own form.
    dictionary.VariableList.SetVariable(QStringLiteral(" 类别"), QString());
    dictionary.VariableList.SetVariable(QStringLiteral("Long"), QString(300, QLatin1Char('x')));
    dictionary.VariableList.SetVariable(QStringLiteral("None"), km::Variant::null());
    const QByteArray block = km::xmlform::DictionaryBlock(dictionary);
    const QByteArray chinese = QStringLiteral(" 类别").toUtf8();
    QByteArray expected = QByteArray("\x08" "Datasets\x0E\x00\x09" "Variables\x0E", 22);
    // The name with a leading space and Chinese characters is written as a four-byte length
    // followed by its UTF-8 bytes.
    expected += QByteArray("\x01\x04Name\x14", 7) + kmtest::dwords({chinese.size()}) + chinese;
    expected += QByteArray("\x05Value\x06\x00\x00", 9);
    expected += QByteArray("\x01\x04Name\x06\x04Long\x05Value\x0C", 19) + kmtest::bytes({44, 1, 0, 0}) +
                QByteArray(300, 'x') + QByteArray(1, '\0');
    expected += QByteArray("\x01\x04Name\x06\x04None\x05Value\x06\x00\x00\x00", 22);
    EXPECT_EQ(block, expected);
}

TEST(XmlFormPieces, PasswordsAreScrambledIntoLegalText)
{
    using km::xmlform::PasswordText;
    // The expectations raise each byte by one, and results outside plain printable text become
    // numeric character references: ';' gives 60 and '~' gives 127.
    EXPECT_EQ(PasswordText(QStringLiteral("ab")), QStringLiteral("bc"));
    EXPECT_EQ(PasswordText(QStringLiteral(";~")), QStringLiteral("&#60;&#127;"));
    // "报" is B1 A8 in the code page.
    EXPECT_EQ(PasswordText(QStringLiteral("报")), QStringLiteral("&#178;&#169;"));
    EXPECT_EQ(PasswordText(QString()), QString());
}

TEST_F(XmlForm, ViewsCountFromTheLeftMarginAndAreRestored)
{
    page().LeftMarginValue = 38;
    TkmMemoView& memo = add<TkmMemoView>(QStringLiteral("Memo1"), 100);
    // With a left margin of 38, a memo at 100 is written as 100 - 38 = 62, and the memo's own Left
    // stays 100 after writing.
    EXPECT_EQ(parsedAttributes(document(), QStringLiteral("TkmMemoView")).value(QStringLiteral("Left")), QStringLiteral("62"));
    EXPECT_EQ(memo.Left, 100);

    // Without margins the page writes LeftMargin 0 and views keep their Left unchanged.
    page().UseMargins = false;
    const QByteArray xml = document();
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmReportPage")).value(QStringLiteral("LeftMargin")), QStringLiteral("0"));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmMemoView")).value(QStringLiteral("Left")), QStringLiteral("100"));
}

TEST_F(XmlForm, DialogPagesAndBandsWithoutElement)
{
    report.Pages.AddPage();
    TkmPage& dialog = page(1);
    // A dialog page is written as TkmDialogPage with fixed size and position values; its procedure
    // Page2OnBeforePrint is attached as OnActivate.
    dialog.PageType = ptDialog;
    dialog.Caption = QStringLiteral("Ask & go");
    dialog.Script = {QStringLiteral("x := 1")};
    // The overlay band writes no element, yet the page still counts as having views and gets a
    // separate closing tag.
    TkmBandView& overlay = add<TkmBandView>(QStringLiteral("Overlay1"));
    overlay.SetBandKind(btOverlay);
    const QStringList l = lines();
    EXPECT_TRUE(l[2].endsWith(QStringLiteral(" Columns=\"1\" ColumnWidth=\"0\">"))) << "a page with views is closed by >";
    EXPECT_EQ(l[3], QStringLiteral("</TkmReportPage>")) << "the overlay band has no element";
    EXPECT_EQ(l[4], QStringLiteral("<TkmDialogPage Name=\"Page2\" Height=\"300\" Left=\"220\" Top=\"120\" Width=\"380\" "
                                   "BorderStyle=\"3\" Caption=\"Ask &#38; go\" Color=\"-2147483633\" Position=\"4\" "
                                   "OnActivate=\"Page2OnBeforePrint\"/>"));
}

TEST_F(XmlForm, EveryViewKindMakesWellFormedXml)
{
    // The values set here hold &, <, >, quotes, CR, LF and a control character, so reading them
    // back through the parser tests the escaping.
    page().PrintToPrevPage = true;
    report.ReportName = QStringLiteral("Sales & <Costs>");
    report.Password = QStringLiteral("secret");
    report.VersionMajor = QStringLiteral("1\r\n2");
    report.Dictionary.VariableList.SetVariable(QStringLiteral("Total"), QStringLiteral("[Sum] & 1"));
    TkmBandView& band = add<TkmBandView>(QStringLiteral("MasterData1"), 0);
    band.SetBandKind(btMasterData);
    band.DisplayFormatText = QStringLiteral("_Orders");
    TkmMemoView& memo = add<TkmMemoView>(QStringLiteral("Memo1"));
    // In Memo.text the lines are joined by CR LF and the \x01 character is dropped.
    memo.Memo = {QStringLiteral("客户 & \"Co\" <b>"), QStringLiteral("second\x01line")};
    memo.Tag = QStringLiteral("a\rb");
    memo.Script = {QStringLiteral("begin")};
    // The picture's two bytes are written as hex in Picture.Propdata.
    add<TkmPictureView>(QStringLiteral("Picture1")).Picture.Assign(TkmGraphicKind::Jpeg, QByteArray("\xFF\xD8", 2));
    add<TkmLineView>(QStringLiteral("Line1"));
    add<TkmShapeView>(QStringLiteral("Shape1")).ShapeKind = skEllipse;
    // TargetPageIndex 0 is written as the target page's name, Page1.
    add<TkmSubReportView>(QStringLiteral("SubReport1")).TargetPageIndex = 0;

    const QByteArray xml = document();
    const QXmlStreamAttributes reportAttributes = parsedAttributes(xml, QStringLiteral("TkmReport"));
    EXPECT_EQ(reportAttributes.value(QStringLiteral("ReportOptions.Name")), QStringLiteral("Sales & <Costs>"));
    EXPECT_EQ(reportAttributes.value(QStringLiteral("ReportOptions.VersionMajor")), QStringLiteral("1\r\n2"));
    const QString script = reportAttributes.value(QStringLiteral("ScriptText.text")).toString();
    EXPECT_TRUE(script.contains(QStringLiteral("procedure Memo1OnBeforePrint")));
    EXPECT_FALSE(script.contains(QStringLiteral("begin;")));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmReportPage")).value(QStringLiteral("PrintOnPreviousPage")),
              QStringLiteral("True"));
    const QXmlStreamAttributes memoAttributes = parsedAttributes(xml, QStringLiteral("TkmMemoView"));
    EXPECT_EQ(memoAttributes.value(QStringLiteral("Memo.text")), QStringLiteral("客户 & \"Co\" <b>\r\nsecondline"));
    EXPECT_EQ(memoAttributes.value(QStringLiteral("TagStr")), QStringLiteral("a\rb"));
    EXPECT_EQ(memoAttributes.value(QStringLiteral("OnBeforePrint")), QStringLiteral("Memo1OnBeforePrint"));
    // A band is written under an element named for its kind, here TkmMasterData.
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmMasterData")).value(QStringLiteral("Name")),
              QStringLiteral("MasterData1"));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmPictureView")).value(QStringLiteral("Picture.Propdata")),
              QStringLiteral("FFD8"));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmLineView")).value(QStringLiteral("Left")), QString::number(100 - page().LeftMargin()));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmShapeView")).value(QStringLiteral("Shape")), QStringLiteral("2"));
    EXPECT_EQ(parsedAttributes(xml, QStringLiteral("TkmSubReportView")).value(QStringLiteral("Page")), QStringLiteral("Page1"));

    // An independent checker agrees, when one is installed.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    // The form goes to a temporary directory; xmllint --noout puts any error on standard error,
    // which becomes the failure message, and gets 30 seconds to finish.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("form.km3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), file.fileName()});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(XmlForm, SaveToXmlFormReplacesTheExtensionOnce)
{
    QTemporaryDir dir;
    add<TkmMemoView>(QStringLiteral("Memo1"));
    // Given a .kmf name, SaveToXmlForm writes sales.km3 instead, creates no .kmf file and clears
    // WriteXmlForm.
    report.SaveToXmlForm(dir.filePath(QStringLiteral("sales.kmf")));
    EXPECT_FALSE(report.WriteXmlForm);
    QFile form(dir.filePath(QStringLiteral("sales.km3")));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    EXPECT_TRUE(form.readAll().startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<TkmReport "));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sales.kmf"))));
    // The next save writes the binary template again.
    QByteArray binary;
    // With WriteXmlForm cleared, SaveToStream writes the binary form, whose first byte is the
    // stream version.
    QBuffer buffer(&binary);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    EXPECT_EQ(static_cast<std::uint8_t>(binary.at(0)), km::kCurrentStreamVersion);
}

}  // namespace

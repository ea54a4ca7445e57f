/*
 * Tests the workbook export by building pages of text objects, exporting them to out.xlsx and
 * reading the file back through readXlsx as JSON. The JSON holds cells, merges, page breaks, row
 * heights, column widths, styles, page set-up and pictures. Pages are stacked down one sheet, the
 * objects' left and top edges become column and row edges, and an object spanning several of them
 * may become a merged range. The parameterised sheet cases cover placement, merging and typing of
 * cell values; the fixed tests cover sizes, styles, local number formats, page set-up, option
 * switches, page ranges, pictures, opening the result and clamping of out-of-range geometry.
 */
#include "export/OLEExcelExport.h"

#include "ExportFixture.h"
#include "ReadBack.h"
#include "TestPicture.h"
#include "export/ExportRegistry.h"
#include "export/PageRange.h"
#include "export/XlsxBook.h"
#include "printer/PaperTable.h"
#include "platform/Locale.h"
#include "platform/Error.h"
#include "support/RecordingInteraction.h"

#include <QJsonArray>

#include <cmath>

namespace {

using kmtest::readXlsx;

// A text object of the sheet tests.
struct Text {
    // The defaults give a 100 by 20 object at 0,0 with no frame, no fill and the default font, so
    // a case names only what differs.
    QString text;
    int left = 0, top = 0, width = 100, height = 20;
    std::uint16_t frame = 0;
    std::uint32_t alignment = 0;
    km::Color fill = km::kNoColor;
    km::Font font = {};
};

using Page = std::vector<Text>;

struct SheetCase {
    const char* name;
    // pages holds each report page's texts, and options are applied by name before export; each
    // expected field is JSON text compared with what readXlsx returns.
    std::vector<Page> pages;
    std::vector<std::pair<const char*, const char*>> options;
    const char* cells;   // JSON object: reference -> text
    const char* merges;  // JSON array
    const char* breaks;  // JSON array of rows after which a page ends
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

// Sets all three style bits so one cell checks bold, italic and underline at once; colour 0x0000FF
// reads back as FF0000.
km::Font styled()
{
    km::Font f;
    f.name = QStringLiteral("Courier New");
    f.size = 14;
    f.style = km::fsBold | km::fsItalic | km::fsUnderline;
    f.color = 0x0000FF;  // red
    return f;
}

std::vector<SheetCase> sheetCases()
{
    // name and note sit at lefts 0 and 100 of the first row, so they fill A1 and B1.
    const Text name{"Name", 0, 0}, note{"Note", 100, 0};
    // Traced: Wide, 200 across columns that start at 0 and 100, merges A1:B1. Long shrinks to A1
    // because x starts at 100 on its row. Tall covers rows starting at 0, 20 and 40, but y starts
    // the third, so only A1:A2 merges. The empty third page adds no break. 42, 3.14 and 1,234.5
    // become numbers while -1e5 and 007 stay text. The empty unframed object yields no cell, so
    // kept at top 30 is A1. The trailing empty line is dropped.
    return {
        {"texts side by side", {{name, note}}, {}, R"({"A1": "Name", "B1": "Note"})", "[]", "[1]"},
        {"span merged", {{{"Wide", 0, 0, 200}, {"a", 0, 20}, {"b", 100, 20}}}, {},
         R"({"A1": "Wide", "A2": "a", "B2": "b"})", R"(["A1:B1"])", "[2]"},
        {"span not merged", {{{"Wide", 0, 0, 200}, {"a", 0, 20}, {"b", 100, 20}}}, {{"CellsMerged", "false"}},
         R"({"A1": "Wide", "A2": "a", "B2": "b"})", "[]", "[2]"},
        {"span shrunk by a later object on its row", {{{"Long", 0, 0, 300}, {"x", 100, 0, 50}}}, {},
         R"({"A1": "Long", "B1": "x"})", "[]", "[1]"},
        {"span shrunk by a later object below", {{{"Tall", 0, 0, 100, 60}, {"y", 0, 40, 100, 20}, {"z", 100, 20}}},
         {}, R"({"A1": "Tall", "A3": "y", "B2": "z"})", R"(["A1:A2"])", "[3]"},
        // B1:B2 is merged first; A2:B2 would overlap it, so its cells stay single.
        {"overlapping merge written singly", {{{"A", 100, 0, 100, 40}, {"B", 0, 20, 200, 20}}}, {},
         R"({"B1": "A", "A2": "B"})", R"(["B1:B2"])", "[2]"},
        {"pages stacked with a break after each",
         {{{"one", 0, 0}}, {{"two", 0, 0}}, {}, {{"four", 0, 10}}}, {},
         R"({"A1": "one", "A2": "two", "A4": "four"})", "[]", "[1, 2, 4]"},
        {"no page breaks", {{{"one", 0, 0}}, {{"two", 0, 0}}}, {{"PageBreaks", "false"}},
         R"({"A1": "one", "A2": "two"})", "[]", "[]"},
        // 2024-03-05 is day 45356 of the sheet's calendar.
        {"numbers and dates typed, codes kept as text",
         {{{"42", 0, 0}, {"3.14", 100, 0}, {"-1e5", 200, 0}, {"007", 300, 0}, {"2024-03-05", 400, 0}}}, {},
         R"({"A1": 42, "B1": 3.14, "C1": "-1e5", "D1": "007", "E1": 45356})", "[]", "[1]"},
        {"merged number stays a number", {{{"1,234.5", 0, 0, 200}, {"a", 0, 20}, {"b", 100, 20}}}, {},
         R"({"A1": 1234.5, "A2": "a", "B2": "b"})", R"(["A1:B1"])", "[2]"},
        {"text without lines or frame left out", {{{"", 0, 0}, {"kept", 0, 30}}}, {}, R"({"A1": "kept"})", "[]",
         "[1]"},
        {"Chinese and markup", {{{QStringLiteral("价格 <b>&amp;"), 0, 0}}}, {}, R"({"A1": "价格 <b>&amp;"})", "[]",
         "[1]"},
        {"several lines", {{{"one\ntwo\n", 0, 0, 100, 40}}}, {}, R"({"A1": "one\ntwo"})", "[]", "[1]"},
    };
}

class OLEExcelExportTest : public kmtest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        kmtest::RegisterTestPicture();
    }

    void addText(const Text& t)
    {
        TkmMemoView memo;
        memo.PlaceAt(t.left, t.top, t.width, t.height);
        // An empty text becomes no lines at all, while a trailing newline leaves an empty last
        // line, as in the several-lines case.
        memo.Memo = t.text.isEmpty() ? QStringList() : t.text.split(QLatin1Char('\n'));
        memo.FrameTyp = t.frame;
        memo.Alignment = t.alignment;
        memo.FillColor = t.fill;
        memo.Font = t.font;
        print(memo);
    }

    void addPages(const std::vector<Page>& pages)
    {
        for (const Page& page : pages) {
            // Each Page starts a new report page, even an empty one.
            addPage();
            for (const Text& t : page)
                addText(t);
        }
    }

    QJsonObject exportSheet(TkmOLEExcelExport& filter)
    {
        const QByteArray bytes = exported(filter, QStringLiteral("out.xlsx"));
        // The file must start with the archive signature before it is read back.
        EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
        return readXlsx(path(QStringLiteral("out.xlsx")));
    }

    static QJsonValue json(const char* text)
    {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
        // Expected JSON is either an array or an object; text that fails to parse yields an empty
        // object.
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
};

class SheetCases : public OLEExcelExportTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetCases, CellsMergesAndBreaks)
{
    const SheetCase& c = GetParam();
    addPages(c.pages);
    TkmOLEExcelExport filter;
    for (const auto& [name, value] : c.options)
        filter.Options().AssignText(QString::fromLatin1(name), QString::fromLatin1(value));
    const QJsonObject sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("cells"), json(c.cells)) << QJsonDocument(sheet).toJson().toStdString();
    EXPECT_EQ(sheet.value("merges"), json(c.merges));
    EXPECT_EQ(sheet.value("breaks"), json(c.breaks));
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetCases, ::testing::ValuesIn(sheetCases()), [](const auto& info) {
    // Case names contain spaces and punctuation, which gtest test names cannot hold, so those
    // characters become underscores.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(OLEExcelExportTest, RowHeightsAndColumnWidthsFollowTheEdges)
{
    addPage();
    // Edges make row 1 26 high, row 2 13 and row 3 1000; columns are 80 and 160 wide, and column 3
    // runs from 240 to 4000 pixels, 470 characters, capped at 255.
    addText({"a", 0, 0, 80, 26});
    addText({"b", 80, 26, 160, 13});
    addText({"tall", 0, 39, 80, 1000});
    addText({"wide", 0, 1039, 4000, 20});
    TkmOLEExcelExport filter;
    const QJsonObject sheet = exportSheet(filter);
    const QJsonObject rows = sheet.value("rows").toObject();
    EXPECT_NEAR(rows.value("1").toDouble(), 20, 0.01);   // 26 pixels / 1.3
    EXPECT_NEAR(rows.value("2").toDouble(), 10, 0.01);
    EXPECT_NEAR(rows.value("3").toDouble(), 409, 0.01);  // the highest row a sheet takes
    // A sheet stores a width of n characters with the cell padding added.
    auto stored = [](double characters) { return std::trunc((characters * 7 + 5) / 7 * 256) / 256; };
    const QJsonObject columns = sheet.value("cols").toObject();
    EXPECT_DOUBLE_EQ(columns.value("1").toDouble(), stored(10));  // 80 pixels / 8
    EXPECT_DOUBLE_EQ(columns.value("2").toDouble(), stored(20));
    EXPECT_DOUBLE_EQ(columns.value("3").toDouble(), stored(255));  // the widest column a sheet takes
}

TEST_F(OLEExcelExportTest, StylesFollowTheTextObject)
{
    addPage();
    // A1 gets frame 15, centring both ways, a green fill and the styled font; A2 gets only a left
    // frame, right and bottom alignment and no fill.
    addText({"styled", 0, 0, 100, 20, 15, taCenter | taVCenter, 0x00FF00, styled()});
    addText({"plain", 0, 20, 100, 20, fbLeft, taRight | taVBottom});
    addText({"3.14", 0, 40});
    addText({"up", 0, 60, 100, 20, 0, taRotated});
    TkmOLEExcelExport filter;
    const QJsonObject styles = exportSheet(filter).value("styles").toObject();
    const QJsonObject a1 = styles.value("A1").toObject();
    EXPECT_EQ(a1.value("font").toObject(),
              QJsonObject({{"b", true}, {"i", true}, {"u", true}, {"sz", "14"}, {"name", "Courier New"},
                           {"color", "FF0000"}}));
    EXPECT_EQ(a1.value("fill"), QJsonValue("00FF00"));
    EXPECT_EQ(a1.value("borders"), QJsonValue("LRTB"));
    EXPECT_EQ(a1.value("horizontal"), QJsonValue("center"));
    EXPECT_EQ(a1.value("vertical"), QJsonValue("center"));
    EXPECT_EQ(a1.value("wrapText"), QJsonValue("1"));
    const QJsonObject a2 = styles.value("A2").toObject();
    EXPECT_EQ(a2.value("borders"), QJsonValue("L"));
    EXPECT_EQ(a2.value("horizontal"), QJsonValue("right"));
    // kNoColor leaves the style without a fill entry.
    EXPECT_FALSE(a2.contains("fill"));
    // A plain decimal gets a two-place number format.
    EXPECT_EQ(styles.value("A3").toObject().value("numFmt"), QJsonValue("0.00"));
    EXPECT_EQ(styles.value("A4").toObject().value("textRotation"), QJsonValue("90"));
}

// Numbers show as printed (decimals, thousands, percent) and dates in the
// report's short date format; under a decimal comma a text with a point
// that a sheet would take for a number is marked as text.
TEST_F(OLEExcelExportTest, TypedCellsShowAsPrinted)
{
    // The current settings are saved and put back right after export, so later tests see the usual
    // formats; the comma settings are set only after the texts are placed, so only the export
    // reads them.
    const km::FormatSettings saved = km::FormatSettings::current();
    km::FormatSettings comma;
    comma.decimalSeparator = QLatin1Char(',');
    comma.thousandSeparator = QLatin1Char('.');
    comma.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    comma.dateSeparator = QLatin1Char('.');
    addPage();
    addText({"1.234,50", 0, 0});
    addText({"3.14", 0, 20});
    addText({"12,5%", 0, 40});
    addText({"05.03.2024", 0, 60});
    addText({"2024-3-5", 0, 80});
    km::FormatSettings::setCurrent(comma);
    TkmOLEExcelExport filter;
    const QJsonObject sheet = exportSheet(filter);
    km::FormatSettings::setCurrent(saved);
    // Traced: 1.234,50 reads as 1234.5 with the point as thousands mark and 12,5% as 0.125, while
    // the fifth text, not in the short date format, stays text without a number format.
    EXPECT_EQ(sheet.value("cells"), json(R"({"A1": 1234.5, "A2": "3.14", "A3": 0.125, "A4": 45356, "A5": "2024-3-5"})"))
        << QJsonDocument(sheet).toJson().toStdString();
    const QJsonObject styles = sheet.value("styles").toObject();
    const auto format = [&styles](const char* cell) { return styles.value(cell).toObject().value("numFmt"); };
    EXPECT_EQ(format("A1"), QJsonValue("#,##0.00"));
    EXPECT_EQ(format("A2"), QJsonValue("@"));
    EXPECT_EQ(format("A3"), QJsonValue("0.0%"));
    // The date format is built from shortDateFormat with the date separator, each separator
    // escaped with a backslash.
    EXPECT_EQ(format("A4"), QJsonValue("dd\\.mm\\.yyyy"));
    EXPECT_FALSE(styles.value("A5").toObject().contains("numFmt"));
}

// Paper, orientation and margins of the report page; a sheet wider than the
// paper prints smaller when the report kept within its width.
TEST_F(OLEExcelExportTest, PageSetUpFollowsTheReportPage)
{
    templatePage.LeftMarginValue = 92;  // about an inch
    templatePage.TopMarginValue = 46;
    addPages({{{"narrow", 0, 0}}});
    TkmOLEExcelExport filter;
    QJsonObject sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("paper"), QJsonValue(9));
    EXPECT_EQ(sheet.value("orientation"), QJsonValue("portrait"));
    EXPECT_EQ(sheet.value("scale"), QJsonValue(100));
    const QJsonObject margins = sheet.value("margins").toObject();
    EXPECT_NEAR(margins.value("left").toDouble(), 92 / 91.6256, 0.01);
    EXPECT_NEAR(margins.value("top").toDouble(), 46 / 91.6256, 0.01);
    EXPECT_NEAR(margins.value("right").toDouble(), 18 / 91.6256, 0.01);  // the printer's own

    // 600 units of an A4 page with wide margins: a column of 75 characters
    // (397.5 points) against 287.6 points between the margins.
    report.PreparedPages.Clear();
    templatePage.RightMarginValue = 300;
    addPages({{{"wide", 100, 0, 600}}});
    // The same filter is reused; each export reads the report as it stands then.
    sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("scale"), QJsonValue(72));

    // An object past the paper's edge: the report itself was wider.
    addText({"outside", 900, 0});
    EXPECT_EQ(exportSheet(filter).value("scale"), QJsonValue(100));

    // A custom paper of a standard size is named by its code.
    report.PreparedPages.Clear();
    templatePage.ChangePaper(km::kCustomPaper, 1480, 2100, km::kDefaultBin, 1);
    addPages({{{"a5", 0, 0}}});
    sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("paper"), QJsonValue(11));
    EXPECT_EQ(sheet.value("orientation"), QJsonValue("landscape"));
}

TEST_F(OLEExcelExportTest, OptionsOffLeaveTheSheetDefaults)
{
    addPage();
    addText({"styled", 0, 0, 100, 20, 15, taCenter, 0x00FF00, styled()});
    TkmOLEExcelExport filter;
    // With all eight cell options off the text is still written, but no style is kept for A1.
    for (const char* option : {"CellsWrapWords", "CellsFillColor", "CellsBorders", "CellsAlign", "CellsFontName",
                               "CellsFontSize", "CellsFontStyle", "CellsFontColor"})
        filter.Options().AssignText(QString::fromLatin1(option), QStringLiteral("false"));
    const QJsonObject sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("cells").toObject().value("A1"), QJsonValue("styled"));
    EXPECT_FALSE(sheet.value("styles").toObject().contains("A1"));
}

TEST_F(OLEExcelExportTest, MergedRangeCarriesTheWholeFrame)
{
    addPage();
    addText({"framed", 0, 0, 200, 40, 15});
    // These empty texts are kept because they have a top frame, unlike the unframed empty text of
    // the sheet cases.
    addText({"", 0, 40, 100, 20, fbTop});
    addText({"", 100, 20, 100, 20, fbTop});  // makes a row edge at 20 and a column edge at 100
    TkmOLEExcelExport filter;
    const QJsonObject sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("merges"), QJsonValue(QJsonArray({"A1:B1"})));  // shrunk to the row above "z"
    // The merged range A1:B1 carries left, right and top borders; no bottom border is expected.
    EXPECT_EQ(sheet.value("styles").toObject().value("A1").toObject().value("borders"), QJsonValue("LRT"));
}

TEST_F(OLEExcelExportTest, PageRangeAndOrientation)
{
    addPages({{{"first", 0, 0}}});
    // An orientation set after page 1 applies to the pages added later.
    templatePage.Orientation = 1;
    addPages({{{"second", 0, 0}}, {{"third", 0, 0}}});
    TkmOLEExcelExport filter;
    // AcceptPageRange reports whether the range was taken.
    ASSERT_TRUE(filter.AcceptPageRange(TkmPageRange::Parse(QStringLiteral("2-3"))));
    const QJsonObject sheet = exportSheet(filter);
    // Exported pages start at A1 whatever their number in the report.
    EXPECT_EQ(sheet.value("cells"), json(R"({"A1": "second", "A2": "third"})"));
    EXPECT_EQ(sheet.value("orientation"), QJsonValue("landscape"));
}

TEST_F(OLEExcelExportTest, OtherObjectsBecomePictures)
{
    addPage();
    addText({"text", 0, 0});
    kmtest::TestPicture picture;
    picture.PlaceAt(100, 20, 60, 30);
    print(picture);
    TkmOLEExcelExport filter;
    // The picture at 100,20 lies past the edges made by the text (100 wide, 20 high), so it is
    // placed at the pair 2, 2.
    EXPECT_EQ(exportSheet(filter).value("pictures"), QJsonValue(QJsonArray({QJsonArray({2, 2})})));
    filter.ExportPictures = false;
    // With pictures off the list is present but empty, not a missing key.
    EXPECT_EQ(exportSheet(filter).value("pictures"), QJsonValue(QJsonArray()));
}

TEST_F(OLEExcelExportTest, EmptyReportGivesAnEmptyWorkbook)
{
    TkmOLEExcelExport filter;
    const QJsonObject sheet = exportSheet(filter);
    EXPECT_EQ(sheet.value("cells"), QJsonValue(QJsonObject()));
}

// The finished workbook is handed to the desktop only when asked for, and
// only once it is in place.
TEST_F(OLEExcelExportTest, OpensTheWorkbookAfterExportWhenAsked)
{
    // Open requests are recorded into recording for the life of this scope.
    const RecordingScope recording;
    addPage();
    addText({"cell", 0, 0, 60, 20});
    TkmOLEExcelExport quiet;
    exported(quiet, QStringLiteral("quiet.xlsx"));
    EXPECT_TRUE(recording->opened.isEmpty());

    TkmOLEExcelExport shown;
    shown.OpenExcelAfterExport = true;
    exported(shown, QStringLiteral("shown.xlsx"));
    ASSERT_EQ(recording->opened.size(), 1);
    // The path handed over is the full path of the written file, and the file exists at that
    // moment.
    EXPECT_EQ(recording->opened.first(), path(QStringLiteral("shown.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(recording->opened.first()));

    TkmOLEExcelExport failing;
    failing.OpenExcelAfterExport = true;
    failing.ShowDialog = false;
    // A folder that does not exist makes the export throw, and no further open request is made.
    EXPECT_THROW(report.ExportPrepared(failing, path(QStringLiteral("no/such/folder/x.xlsx"))), km::Error);
    EXPECT_EQ(recording->opened.size(), 1);
}

TEST_F(OLEExcelExportTest, DamagedGeometryAndLongTextsStayWithinTheSheet)
{
    addPage();
    // A far-down object, one far to the left and a 40000-character text: left is expected in A1
    // and the long text cut to kMaxCellText in C3.
    addText({"far", 0, 20000000, 100, 20});
    addText({"left", -2000000000, 0, 100, 20});
    addText({QString(40000, QLatin1Char('x')), 0, 40});
    TkmOLEExcelExport filter;
    const QJsonObject cells = exportSheet(filter).value("cells").toObject();
    EXPECT_EQ(cells.value("A1"), QJsonValue("left"));
    EXPECT_EQ(cells.value("C3").toString().size(), TkmXlsxBook::kMaxCellText);
    // 20 million pixels down: below tens of thousands of rows of 409 points.
    EXPECT_EQ(cells.value("C37620"), QJsonValue("far"));
}

TEST_F(OLEExcelExportTest, RegistersForTheSaveDialog)
{
    // Constructing the filter is enough for it to be listed, and the entry must point to this very
    // instance.
    const TkmOLEExcelExport filter;
    bool found = false;
    for (const TkmExportFilterInfo& info : ExportFilters())
        found |= info.Exporter == &filter && info.Caption == QStringLiteral("Excel file OLE (*.xlsx)") &&
                 info.Mask == QStringLiteral("*.xlsx");
    EXPECT_TRUE(found);
}

}  // namespace

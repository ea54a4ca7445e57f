/*
 * Tests the parts the exporters share. These are the registry that filters join when constructed
 * and leave when freed, and options published by a filter and set or read by name as text or as
 * values. They also include format lookup by name and by file extension, page range parsing, the
 * slots that group text pieces into lines, and the character grid that merges text with frame
 * codes. Filters are made as locals, and the registry size checks rely on it being empty when a
 * test begins.
 */
#include "export/CSVExport.h"
#include "export/CharGrid.h"
#include "export/ExportFormats.h"
#include "export/ExportRegistry.h"
#include "export/HTMExport.h"
#include "export/PageLines.h"
#include "export/PageRange.h"
#include "export/TextExport.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <cmath>
#include <limits>

namespace {

// ------------------------------------------------------------------ registry

TEST(ExportRegistry, FiltersRegisterWithTheirCaptions)
{
    const TkmTextExport text;
    const TkmCSVExport csv;
    const TkmHTMExport htm;
    const QList<TkmExportFilterInfo>& filters = ExportFilters();
    ASSERT_EQ(filters.size(), 3);
    // Entries keep the order in which the filters were built, and Exporter points at the
    // registering object.
    EXPECT_EQ(filters[0].Exporter, &text);
    EXPECT_EQ(filters[0].Caption, QStringLiteral("ASCII Text 文件 (*.txt)"));
    EXPECT_EQ(filters[0].Mask, QStringLiteral("*.txt"));
    EXPECT_EQ(filters[1].Caption, QStringLiteral("CSV 文件 (*.csv)"));
    EXPECT_EQ(filters[1].Mask, QStringLiteral("*.csv"));
    EXPECT_EQ(filters[2].Caption, QStringLiteral("HTML 文件 (*.htm)"));
    EXPECT_EQ(filters[2].Mask, QStringLiteral("*.htm"));
}

// Formats built on the text format register only themselves.
TEST(ExportRegistry, DerivedFormatsDoNotListTheTextFormat)
{
    const TkmCSVExport csv;
    ASSERT_EQ(ExportFilters().size(), 1);
    EXPECT_EQ(ExportFilters()[0].Exporter->ClassName(), QStringLiteral("TkmCSVExport"));
}

TEST(ExportRegistry, OneEntryPerClassAndFreedFiltersLeave)
{
    auto first = std::make_unique<TkmCSVExport>();
    {
        const TkmCSVExport second;
        // A second filter of an already listed class is not added, and the entry keeps pointing at
        // the first.
        ASSERT_EQ(ExportFilters().size(), 1);
        EXPECT_EQ(ExportFilters()[0].Exporter, first.get());
    }
    // Freeing the unlisted second filter keeps the first one listed.
    ASSERT_EQ(ExportFilters().size(), 1);
    EXPECT_EQ(ExportFilters()[0].Exporter, first.get());
    first.reset();
    // Freeing the listed filter removes its entry and leaves the registry empty.
    EXPECT_TRUE(ExportFilters().isEmpty());
}

class NumberedFilter : public TkmExportFilter {
public:
    // Each instance gives its own class name, so each counts as a separate class under the
    // one-entry-per-class rule.
    explicit NumberedFilter(int n) : n_(n) { AddExportFormat(this, QString::number(n), QStringLiteral("*.x")); }
    QString ClassName() const override { return QStringLiteral("Numbered%1").arg(n_); }

private:
    int n_;
};

TEST(ExportRegistry, HoldsAtMost32Filters)
{
    std::vector<std::unique_ptr<NumberedFilter>> filters;
    // Three filters beyond the limit are made; those three are refused and stay unlisted.
    for (int i = 0; i < kMaxExportFilters + 3; ++i)
        filters.push_back(std::make_unique<NumberedFilter>(i));
    EXPECT_EQ(ExportFilters().size(), kMaxExportFilters);
    EXPECT_FALSE(AddExportFormat(filters.back().get(), QStringLiteral("late"), QStringLiteral("*.x")));
    // Freeing all of them, listed or not, empties the registry.
    filters.clear();
    EXPECT_TRUE(ExportFilters().isEmpty());
}

// ------------------------------------------------------------------ options

class OptionsFilter : public TkmExportFilter {
public:
    OptionsFilter()
    {
        // Assignments by name write into these members, as PropertiesByNameAsValues checks. Dotted
        // names are allowed.
        Published.AddScale(QStringLiteral("Scale"), scale);
        Published.Add(QStringLiteral("Count"), count);
        Published.Add(QStringLiteral("Title"), title);
        Published.AddColor(QStringLiteral("Navigator.FillColor"), fill);
        Published.AddEnum(QStringLiteral("Navigator.Align"), align,
                          {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
        Published.AddSet(QStringLiteral("Navigator.Position"), position, {QStringLiteral("Top"), QStringLiteral("Bottom")});
    }
    QString ClassName() const override { return QStringLiteral("OptionsFilter"); }

    double scale = 1;
    int count = 0;
    QString title;
    km::Color fill = 0xF5F5F5;
    // Index into the Left, Center, Right list given to AddEnum, so the default of 1 is Center.
    int align = 1;
    // A set over Top and Bottom held as a bit mask: 3 selects both, and 4 lies outside it.
    unsigned position = 0;
};

struct OptionCase {
    const char* name;
    const char* text;
    const char* readBack;
};

TEST(FilterOptions, SetByNameAsText)
{
    // The cases run in order on one filter, so each read-back reflects every assignment so far. A
    // scale of 0, -2 or inf reads back 1 instead of the earlier 1.5. Names and enum or set values
    // match in any case, Count takes hex, enums read back in their listed spelling, and empty text
    // clears a set. The colour #123456 becomes 0x563412 = 5649426, with red in the lowest byte.
    const OptionCase cases[] = {
        {"ShowDialog", "false", "false"},
        {"showdialog", "TRUE", "true"},
        {"Default", "true", "true"},
        {"Scale", "1.5", "1.5"},
        {"Scale", "0", "1"},
        {"Scale", "-2", "1"},
        {"Scale", "inf", "1"},
        {"Count", "42", "42"},
        {"Count", "0x10", "16"},
        {"Title", "a, b", "a, b"},
        {"Navigator.FillColor", "#123456", "5649426"},
        {"Navigator.FillColor", "255", "255"},
        {"navigator.align", "right", "Right"},
        {"Navigator.Position", "Top,Bottom", "Top,Bottom"},
        {"Navigator.Position", "bottom", "Bottom"},
        {"Navigator.Position", "", ""},
    };
    OptionsFilter filter;
    for (const OptionCase& c : cases) {
        filter.Options().AssignText(QString::fromLatin1(c.name), QString::fromLatin1(c.text));
        EXPECT_EQ(filter.Options().ReadText(QString::fromLatin1(c.name)), QString::fromLatin1(c.readBack))
            << c.name << " = " << c.text;
    }
}

TEST(FilterOptions, WrongNamesAndValuesAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"NoSuchOption", "1"},  {"ShowDialog", "yes"},        {"Count", "many"},
        {"Scale", "big"},       {"Navigator.Align", "middle"}, {"Navigator.Position", "Top,Side"},
        {"Navigator.FillColor", "blue"},
    };
    OptionsFilter filter;
    for (const auto& [name, text] : cases)
        EXPECT_THROW(filter.Options().AssignText(QString::fromLatin1(name), QString::fromLatin1(text)), km::Error)
            << name << " = " << text;
    // A refused text leaves the option unchanged, so ShowDialog keeps its default of true.
    EXPECT_TRUE(filter.ShowDialog);
}

TEST(FilterOptions, PropertiesByNameAsValues)
{
    OptionsFilter filter;
    filter.AssignProperty(QStringLiteral("SCALE"), km::Variant(2.5));
    filter.AssignProperty(QStringLiteral("Navigator.Align"), km::Variant(2));
    // Enums take their index and sets take their bit mask as numbers. An index of 3 or a mask of 4
    // is out of range and raises an error.
    filter.AssignProperty(QStringLiteral("Navigator.Position"), km::Variant(3));
    // A string value is converted to the property's type.
    filter.AssignProperty(QStringLiteral("ShowDialog"), km::Variant(QStringLiteral("false")));
    EXPECT_EQ(filter.scale, 2.5);
    EXPECT_EQ(filter.align, 2);
    EXPECT_EQ(filter.position, 3u);
    EXPECT_FALSE(filter.ShowDialog);
    // Reading by name ignores case as well.
    EXPECT_EQ(filter.ReadProperty(QStringLiteral("count")).toInt(), 0);
    EXPECT_THROW(filter.AssignProperty(QStringLiteral("Navigator.Align"), km::Variant(3)), km::Error);
    EXPECT_THROW(filter.AssignProperty(QStringLiteral("Navigator.Position"), km::Variant(4)), km::Error);
    ASSERT_NE(filter.FindProperty(QStringLiteral("navigator.align")), nullptr);
    EXPECT_EQ(filter.FindProperty(QStringLiteral("navigator.align"))->PropType, pdEnum);
}

TEST(FilterOptions, DefaultsOfTheTextFormats)
{
    TkmTextExport text;
    const std::pair<const char*, const char*> textDefaults[] = {
        {"Default", "false"},        {"ShowDialog", "true"},       {"ScaleX", "1"},
        {"ScaleY", "1"},             {"KillEmptyLines", "true"},   {"ConvertToOEM", "false"},
        {"ExportFrames", "false"},   {"UsePseudographic", "false"}, {"PageBreaks", "true"},
        {"UTF8", "false"},
    };
    for (const auto& [name, value] : textDefaults)
        EXPECT_EQ(text.Options().ReadText(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    TkmCSVExport csv;
    EXPECT_EQ(csv.Options().ReadText(QStringLiteral("Delimiter")), QStringLiteral(";"));
    TkmHTMExport htm;
    EXPECT_EQ(htm.Options().ReadText(QStringLiteral("ExportPictures")), QStringLiteral("false"));
}

// ------------------------------------------------------------------ formats by name

TEST(ExportFormats, ByNameAndByExtension)
{
    const std::pair<const char*, const char*> byFile[] = {
        {"a.txt", "txt"},   {"a.CSV", "csv"},   {"a.htm", "htm"},   {"a.html", "html"}, {"a.rtf", "rtf"},
        {"a.xlsx", "xlsx"}, {"a.bmp", "bmp"},   {"a.jpg", "jpeg"},  {"a.jpeg", "jpeg"}, {"a.tif", "tiff"},
        {"a.tiff", "tiff"}, {"a.pdf", "pdf"},
    };
    for (const auto& [file, name] : byFile) {
        // Extensions match in any case, and several map to one format: jpg and jpeg both give
        // jpeg, and tif and tiff give tiff, while htm and html stay apart.
        const TkmExportFormat* format = ExportFormatForFile(QString::fromLatin1(file));
        ASSERT_NE(format, nullptr) << file;
        EXPECT_EQ(format->Name, QString::fromLatin1(name));
    }
    EXPECT_EQ(ExportFormatForFile(QStringLiteral("a.doc")), nullptr);
    // Lookup by name finds formats that no extension maps to, and answers null for an unknown
    // name.
    ASSERT_NE(FindExportFormat(QStringLiteral("RTF-Table")), nullptr);
    EXPECT_EQ(FindExportFormat(QStringLiteral("docx")), nullptr);
    for (const char* name : {"txt", "csv", "htm"}) {
        const TkmExportFormat* format = FindExportFormat(QString::fromLatin1(name));
        // Only the three formats built here are checked for being available and creatable.
        ASSERT_TRUE(format && format->Available()) << name;
        EXPECT_NE(format->Create(), nullptr);
    }
}

// ------------------------------------------------------------------ page ranges

TEST(PageRange, ParsesListsAndSpans)
{
    // Pages(10) lists the chosen pages of a ten-page report. Blank text means all pages, a
    // reversed span is read low to high, and duplicates collapse with the result sorted. Empty
    // items are skipped, and spans are cut at page 10, so an upper bound too large for int still
    // yields 9 and 10.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"  ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"2-3", {2, 3}},
        {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10}},
        {" 1 , 3 ", {1, 3}},
        {"3-1", {1, 2, 3}},
        {"4,4,2", {2, 4}},
        {"11-20", {}},
        {"9-99999999999999", {9, 10}},
        {"1,,2", {1, 2}},
    };
    for (const auto& [text, pages] : cases)
        EXPECT_EQ(TkmPageRange::Parse(QString::fromLatin1(text)).Pages(10), pages) << text;
}

TEST(PageRange, RefusesWhatIsNoRange)
{
    // Each text fails during parsing itself, before any page count is known: page 0, open spans, a
    // chained span, another separator, a sign and a decimal.
    for (const char* text : {"a", "1-", "-3", "0", "1-2-3", "2;3", "+1", "1.5"})
        EXPECT_THROW(TkmPageRange::Parse(QString::fromLatin1(text)), km::Error) << text;
}

// ------------------------------------------------------------------ line slots

TEST(PageLines, SlotsOfPositions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Positions above the page and NaN in either argument go to slot 0, and a far position stops
    // at the last allowed slot. At scale 1, position 7 is still slot 0 while 21 is slot 2, and
    // scale 2 puts 14 into slot 2.
    const std::tuple<double, double, int> cases[] = {
        {0, 1, 0},         {7, 1, 0},     {21, 1, 2},  {14, 2, 2},     {-50, 1, 0},
        {1e12, 1, TkmPageLines::kMaxSlots - 1},      {nan, 1, 0},     {100, nan, 0},
    };
    for (const auto& [y, scale, slot] : cases)
        EXPECT_EQ(TkmPageLines::SlotOf(y, scale), slot) << y << " at " << scale;
}

TkmTextRec piece(int x, const char* text)
{
    TkmTextRec rec;
    rec.PosX = x;
    rec.PieceText = QString::fromLatin1(text);
    return rec;
}

TEST(PageLines, PiecesSortedByPositionNewBeforeEqual)
{
    TkmPageLines lines;
    // Reset gives the initial number of slots with none used.
    lines.Reset();
    EXPECT_EQ(lines.Count(), TkmPageLines::kInitialSlots);
    EXPECT_EQ(lines.LastUsed(), -1);
    // The second piece at 30 is inserted after "c" yet comes out before it: among equal positions
    // the newer piece goes first.
    for (const auto& [x, text] : {std::pair{30, "c"}, std::pair{10, "a"}, std::pair{30, "b"}})
        lines.Insert(3, piece(x, text));
    QStringList order;
    for (const TkmTextRec& piece : lines.Slot(3))
        order << piece.PieceText;
    EXPECT_EQ(order, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(lines.LastUsed(), 3);
}

TEST(PageLines, SlotsGrowBelowThePageAndClampOutside)
{
    TkmPageLines lines;
    lines.Reset();
    // Slot 500 grows the table to 501 slots. A negative slot lands in slot 0, and a slot past the
    // limit is clamped to the last one, growing the table to exactly kMaxSlots.
    lines.Insert(500, piece(0, "low"));
    EXPECT_EQ(lines.Count(), 501);
    lines.Insert(-4, piece(0, "above"));
    EXPECT_EQ(lines.Slot(0).size(), 1u);
    lines.Insert(1 << 30, piece(0, "far"));
    EXPECT_EQ(lines.Count(), TkmPageLines::kMaxSlots);
    EXPECT_EQ(lines.LastUsed(), TkmPageLines::kMaxSlots - 1);
}

// ------------------------------------------------------------------ character grid

QString rowText(const TkmCharGrid& grid, int row)
{
    QString text;
    // Each cell becomes one character: frame cells show the last digit of their code, and the
    // trailing half of a wide character shows as a tilde.
    for (const TkmCharGrid::Cell c : grid.RowAt(row))
        text += TkmCharGrid::IsFrame(c) ? QChar(u'0' + TkmCharGrid::FrameCode(c) % 10)
                : TkmCharGrid::IsContinuation(c) ? QChar(u'~')
                                                 : QChar(static_cast<char16_t>(c));
    return text;
}

TEST(CharGrid, FramesJoinAndStayInsideTheRow)
{
    TkmCharGrid grid;
    grid.AppendRow();
    // Columns count from 1, so column 3 is the third cell. A second code on the same cell is
    // combined with the first, and 6 with 3 gives 7, which is their bits together.
    grid.PlaceFrame(0, 3, 6);
    grid.PlaceFrame(0, 3, 3);  // joins: 7
    grid.PlaceFrame(0, 0, 5);  // no column 0
    grid.PlaceFrame(0, -7, 5);
    grid.PlaceFrame(0, TkmCharGrid::kMaxColumns + 1, 5);
    grid.PlaceFrame(5, 1, 5);  // no such row
    // None of the refused placements adds a row or a cell.
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(rowText(grid, 0), QStringLiteral("  7"));
}

TEST(CharGrid, WideCharactersStayWhole)
{
    TkmTextEncoding gbk(TkmTextEncoding::Ansi);
    TkmCharGrid::Row line;
    // In the Ansi encoding the wide character takes two cells, the second marked as a
    // continuation.
    TkmCharGrid::AppendText(line, QStringLiteral("a价b"), gbk);
    ASSERT_EQ(line.size(), 4u);
    TkmCharGrid grid;
    grid.AppendRow();
    grid.PlaceFrame(0, 3, 5);  // on the second half of the wide character
    grid.Merge(0, line);
    // Merging the text over the frame cannot place the wide character whole, so it becomes a blank
    // and the frame stays.
    EXPECT_EQ(rowText(grid, 0), QStringLiteral("a 5b"));
    // A frame cutting a wide character already in the row blanks all of it.
    TkmCharGrid second;
    second.Merge(0, line);
    second.PlaceFrame(0, 2, 5);
    EXPECT_EQ(rowText(second, 0), QStringLiteral("a5 b"));
}

TEST(CharGrid, BlanksNeverPassTheLastColumn)
{
    TkmCharGrid::Row line;
    // A huge count stops at kMaxColumns, further blanks add nothing, and a negative count adds
    // none.
    TkmCharGrid::AppendBlanks(line, 1 << 30);
    EXPECT_EQ(line.size(), static_cast<size_t>(TkmCharGrid::kMaxColumns));
    TkmCharGrid::AppendBlanks(line, 5);
    EXPECT_EQ(line.size(), static_cast<size_t>(TkmCharGrid::kMaxColumns));
    TkmCharGrid::Row none;
    TkmCharGrid::AppendBlanks(none, -5);
    EXPECT_TRUE(none.empty());
}

}  // namespace

/*
 * Tests TkmPrinter with no platform printer attached, where it offers only the virtual printer on
 * A4 with all 67 table papers and one bin coded -1. SetPaper takes the table size for a known code
 * and swaps the sides for landscape. The custom code keeps the asked size even in landscape, and a
 * code missing from the table keeps the asked size. FillPageMetrics turns the selected size into
 * report units with an 18-unit offset on each side, and the index lookups and IsSamePaper are
 * checked against the same state.
 */
#include "printer/Printer.h"
#include "support/TestSupport.h"

using km::PaperOrientation;
using km::TkmPrinter;

namespace {

TEST(VirtualPrinter, IsTheOnlyEntryWithoutPlatformPrinters)
{
    const TkmPrinter printer;
    EXPECT_EQ(printer.PrinterNames(), QStringList{QStringLiteral("虚拟打印机")});
    // Index 0 is both the current printer and the virtual one, the only entry.
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_EQ(printer.VirtualPrinterIndex(), 0);
    EXPECT_TRUE(printer.IsVirtual());
    EXPECT_EQ(printer.CurrentPaper(), 9);
    EXPECT_EQ(printer.CurrentWidth(), 2100);
    EXPECT_EQ(printer.CurrentHeight(), 2970);
    EXPECT_EQ(printer.PaperCount(), 67);
    EXPECT_EQ(printer.PaperNames().size(), 67);
    EXPECT_EQ(printer.PaperNames().last(), QStringLiteral("自定义"));
    EXPECT_EQ(printer.BinNames(), QStringList{QStringLiteral("缺省")});
    EXPECT_EQ(printer.BinCodes(), QList<int>{-1});
    EXPECT_EQ(printer.BinCount(), 1);
}

TEST(VirtualPrinter, AttachingNoPlatformKeepsOnlyTheVirtualPrinter)
{
    TkmPrinter printer;
    // Attaching null adds no platform entries.
    printer.AttachPrinter(nullptr);
    EXPECT_EQ(printer.PrinterNames().size(), 1);
    EXPECT_TRUE(printer.IsVirtual());
}

struct PaperCase {
    const char* name;
    int code;
    int width;  // asked, tenths of a millimetre
    int height;
    PaperOrientation orientation;
    int currentWidth;  // selected
    int currentHeight;
    int pageWidth;  // report units
    int pageHeight;
};

void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.name; }

class VirtualPaper : public ::testing::TestWithParam<PaperCase> {};

TEST_P(VirtualPaper, SelectsSizeAndMeasuresThePage)
{
    const PaperCase& c = GetParam();
    TkmPrinter printer;
    printer.SetPaper(c.code, c.width, c.height, km::kDefaultBin, c.orientation, true);
    EXPECT_EQ(printer.CurrentPaper(), c.code);
    EXPECT_EQ(printer.CurrentWidth(), c.currentWidth);
    EXPECT_EQ(printer.CurrentHeight(), c.currentHeight);
    EXPECT_EQ(printer.CurrentOrientation(), c.orientation);

    km::PageMetrics m;
    // Prefilled device fields show that FillPageMetrics leaves them as they were.
    m.DevicePageWidth = 11;  // the virtual printer has no device fields to give
    m.DeviceOffsetY = 12;
    m.DevicePrintHeight = 13;
    printer.FillPageMetrics(m);
    // Tenths of a millimetre become report units: 2100 gives 758, 2970 gives 1071 and 1000 gives
    // 361.
    EXPECT_EQ(m.PageWidth, c.pageWidth);
    EXPECT_EQ(m.PageHeight, c.pageHeight);
    EXPECT_EQ(m.OffsetX, 18);
    EXPECT_EQ(m.OffsetY, 18);
    // The printable area is the page less 18 units at each side, 36 in all.
    EXPECT_EQ(m.PrintWidth, c.pageWidth - 36);
    EXPECT_EQ(m.PrintHeight, c.pageHeight - 36);
    EXPECT_EQ(m.DevicePageWidth, 11);
    EXPECT_EQ(m.DeviceOffsetY, 12);
    EXPECT_EQ(m.DevicePrintHeight, 13);
}

// Code 11 asked at 5 × 5 still gets its table size 1480 × 2100, code 256 in landscape keeps 1000 ×
// 2000 as asked, and the missing code 48 keeps 1234 × 2345.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualPaper,
    ::testing::Values(
        PaperCase{"A4Portrait", 9, 0, 0, PaperOrientation::Portrait, 2100, 2970, 758, 1071},
        PaperCase{"A4LandscapeExchangesTheSides", 9, 0, 0, PaperOrientation::Landscape, 2970, 2100, 1071, 758},
        PaperCase{"TableSizeWinsOverTheAskedOne", 11, 5, 5, PaperOrientation::Portrait, 1480, 2100, 534, 758},
        PaperCase{"Letter", 1, 0, 0, PaperOrientation::Portrait, 2159, 2794, 779, 1008},
        PaperCase{"CustomKeepsItsSize", 256, 1000, 1000, PaperOrientation::Portrait, 1000, 1000, 361, 361},
        PaperCase{"CustomLandscapeIsNotExchanged", 256, 1000, 2000, PaperOrientation::Landscape, 1000, 2000, 361,
                  721},
        PaperCase{"UnknownCodeKeepsTheAskedSize", 48, 1234, 2345, PaperOrientation::Portrait, 1234, 2345, 445,
                  846}),
    [](const auto& info) { return std::string(info.param.name); });

struct IndexCase {
    const char* name;
    int code;
    int paperIndex;
    int binIndex;
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class VirtualIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(VirtualIndex, FindsPaperAndBinPositions)
{
    const IndexCase& c = GetParam();
    const TkmPrinter printer;
    // Codes map to their table position, and a code not found falls to 66, the last, custom
    // position; code 50 sits at 47 because of the gap.
    EXPECT_EQ(printer.PaperIndex(c.code), c.paperIndex);
    // With one bin, each code here gives bin position 0.
    EXPECT_EQ(printer.BinIndex(c.code), c.binIndex);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualIndex,
                         ::testing::Values(IndexCase{"First", 1, 0, 0}, IndexCase{"A4", 9, 8, 0},
                                           IndexCase{"AfterTheGap", 50, 47, 0},
                                           IndexCase{"Custom", 256, 66, 0},
                                           IndexCase{"MissingFortyEight", 48, 66, 0},
                                           IndexCase{"Unknown", 1000, 66, 0},
                                           IndexCase{"DefaultBin", -1, 66, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SameCase {
    const char* name;
    int code;
    int width;
    int height;
    int bin;
    PaperOrientation orientation;
    bool same;
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.name; }

// Current paper of every case: A4 portrait from bin 4, or the custom size
// 1000 x 2000 in portrait from bin 4 for the cases on code 256.
class SamePaper : public ::testing::TestWithParam<SameCase> {};

TEST_P(SamePaper, ComparesWithTheCurrentPaper)
{
    const SameCase& c = GetParam();
    TkmPrinter printer;
    if (c.code == km::kCustomPaper)
        printer.SetPaper(256, 1000, 2000, 4, PaperOrientation::Portrait);
    else
        printer.SetPaper(9, 0, 0, 4, PaperOrientation::Portrait);
    // Standard papers compare code, orientation and bin, where -1 matches any bin, but never the
    // size. The custom paper compares width and height within 1 and the orientation, but not the
    // bin.
    EXPECT_EQ(printer.IsSamePaper(c.code, c.width, c.height, c.bin, c.orientation), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamePaper,
    ::testing::Values(SameCase{"SameCodeAndBin", 9, 0, 0, 4, PaperOrientation::Portrait, true},
                      SameCase{"DefaultBinMatchesAnyBin", 9, 0, 0, -1, PaperOrientation::Portrait, true},
                      SameCase{"SizeIsNotComparedForStandardCodes", 9, 1, 1, 4, PaperOrientation::Portrait, true},
                      SameCase{"OtherBin", 9, 0, 0, 5, PaperOrientation::Portrait, false},
                      SameCase{"OtherOrientation", 9, 0, 0, 4, PaperOrientation::Landscape, false},
                      SameCase{"OtherCode", 10, 0, 0, 4, PaperOrientation::Portrait, false},
                      SameCase{"CustomWithinOne", 256, 1001, 1999, 4, PaperOrientation::Portrait, true},
                      SameCase{"CustomBinIsNotCompared", 256, 1000, 2000, 9, PaperOrientation::Portrait, true},
                      SameCase{"CustomWidthOffByTwo", 256, 1002, 2000, 4, PaperOrientation::Portrait, false},
                      SameCase{"CustomHeightOffByTwo", 256, 1000, 1998, 4, PaperOrientation::Portrait, false},
                      SameCase{"CustomOtherOrientation", 256, 1000, 2000, 4, PaperOrientation::Landscape,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualPrinter, SetPrinterIndexIgnoresPositionsOutsideTheList)
{
    TkmPrinter printer;
    // 3 and -1 both lie outside the one-entry list, so the virtual printer stays selected.
    printer.SetPrinterIndex(3);
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_TRUE(printer.IsVirtual());
}

}  // namespace

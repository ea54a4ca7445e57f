/*
 * Checks how TkmPrinter behaves over a fake platform printer: listing the printers, reading paper
 * and bins, turning device pixels into page metrics, writing paper settings, and falling back to
 * the virtual printer. Each test shapes the fake through `device` before attach() hands it to the
 * model. Afterwards the shared DeviceLog holds the counts of device reads and mode writes the
 * model made. The virtual printer comes after the platform printers, so with the fake's two names
 * its index is 2.
 */
#include "output/FakePlatformPrinter.h"
#include "printer/Printer.h"
#include "support/TestSupport.h"

using km::DeviceMode;
using km::PaperOrientation;
using km::TkmPrinter;
using kmtest::DeviceLog;
using kmtest::FakePlatformPrinter;

namespace {

// A model attached to a fake device; `device` stays usable to change what
// the device answers after the model has taken it over.
class DevicePrinter : public ::testing::Test {
protected:
    // Runs once per test. The model reads the device during the attach, so any setting the attach
    // should see must be made before the call; `device` still points at the same fake, now owned
    // by `printer`.
    void attach()
    {
        auto owned = std::move(pending_);
        device = owned.get();
        printer.AttachPrinter(std::move(owned));
    }

    // The initializers depend on the fields above them: pending_ takes log and device takes
    // pending_.get(), so this declaration order has to stay.
    std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>();
    std::unique_ptr<FakePlatformPrinter> pending_ = std::make_unique<FakePlatformPrinter>(log);
    FakePlatformPrinter* device = pending_.get();
    TkmPrinter printer;
};

TEST_F(DevicePrinter, AttachListsThePlatformPrintersThenTheVirtualOne)
{
    // Selecting Label on the platform side before the attach shows that the model adopts the
    // platform's current index rather than starting at 0.
    device->current = 1;
    attach();
    EXPECT_EQ(printer.PrinterNames(),
              (QStringList{QStringLiteral("Office"), QStringLiteral("Label"), QStringLiteral("虚拟打印机")}));
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.VirtualPrinterIndex(), 2);
    EXPECT_FALSE(printer.IsVirtual());
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Label"));
    EXPECT_EQ(printer.DriverName(), QStringLiteral("driver"));
    EXPECT_EQ(printer.PortName(), QStringLiteral("port"));
}

TEST_F(DevicePrinter, ReadsPaperSizeFromThePhysicalMeasures)
{
    device->mode_.orientation = PaperOrientation::Landscape;
    attach();
    // Landscape does not swap the reported width and height; both still come from the pixel
    // measures of their own axis.
    EXPECT_EQ(printer.CurrentPaper(), 9);
    // 4960 px at 600 dpi and 3508 px at 300 dpi.
    EXPECT_EQ(printer.CurrentWidth(), 2100);
    EXPECT_EQ(printer.CurrentHeight(), 2970);
    EXPECT_EQ(printer.CurrentOrientation(), PaperOrientation::Landscape);
    EXPECT_EQ(printer.CurrentBin(), 7);
    EXPECT_EQ(printer.PaperCodes(), (QList<int>{9, 1, 256}));
    EXPECT_EQ(printer.PaperNames(), (QStringList{"A4", "Letter", "Custom"}));
    // The bin list starts with a default entry, code -1, ahead of the device's bins; a code that
    // is not listed resolves to a fallback index: 11 to 2, the last paper (Custom), and bin 99 to
    // 0, the default.
    EXPECT_EQ(printer.BinCodes(), (QList<int>{-1, 7, 4}));
    EXPECT_EQ(printer.BinNames(), (QStringList{QStringLiteral("缺省"), "Auto", "Manual"}));
    EXPECT_EQ(printer.PaperIndex(1), 1);
    EXPECT_EQ(printer.PaperIndex(11), 2);
    EXPECT_EQ(printer.BinIndex(4), 2);
    EXPECT_EQ(printer.BinIndex(99), 0);
}

TEST_F(DevicePrinter, CapsListsAndNamesAtTheDeviceLimits)
{
    // Both lists and their names exceed what the model keeps: 300 papers are cut to 256 with
    // 64-letter names, and 70 bins to 65 entries with 24-letter names; code 300 is cut off, so
    // PaperIndex gives the last index, 255.
    device->papers_.clear();
    for (int i = 0; i < 300; ++i)
        device->papers_.append({i + 1, QString(70, QLatin1Char('p'))});
    device->bins_.clear();
    for (int i = 0; i < 70; ++i)
        device->bins_.append({i + 1, QString(30, QLatin1Char('b'))});
    attach();
    EXPECT_EQ(printer.PaperCount(), 256);
    EXPECT_EQ(printer.PaperNames().first().size(), 64);
    EXPECT_EQ(printer.BinCount(), 65);
    EXPECT_EQ(printer.BinNames().last().size(), 24);
    EXPECT_EQ(printer.PaperIndex(300), 255);
}

TEST_F(DevicePrinter, FillsMetricsFromDevicePixelsPerAxis)
{
    attach();
    km::PageMetrics m;
    printer.FillPageMetrics(m);
    // Pixels stay as given and each is also converted with its own axis resolution at 91.6256
    // units an inch, rounded: 4960 / 600 × 91.6256 ≈ 757 and 3508 / 300 × 91.6256 ≈ 1071, margins
    // 100 / 600 → 15 and 60 / 300 → 18.
    const km::PageMetrics expected{4960, 3508, 757, 1071, 100, 60, 15, 18, 4760, 3388, 727, 1035};
    EXPECT_EQ(m, expected);
}

TEST_F(DevicePrinter, SamePaperTwiceTouchesTheDeviceOnlyWhenForced)
{
    attach();
    // The first call writes, since paper 1 differs from the device's 9; the second asks for what
    // is already current, and only the final true argument forces another write.
    printer.SetPaper(1, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_EQ(log->modeWrites, 1);
    printer.SetPaper(1, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_EQ(log->modeWrites, 1);
    printer.SetPaper(1, 0, 0, -1, PaperOrientation::Portrait, true);
    EXPECT_EQ(log->modeWrites, 2);
}

TEST_F(DevicePrinter, NothingChangesWhileAJobPrints)
{
    attach();
    // While the device reports a job in progress, even a forced request writes nothing, and the
    // paper and orientation stay as read at the attach.
    device->printing = true;
    printer.SetPaper(1, 0, 0, 4, PaperOrientation::Landscape, true);
    EXPECT_EQ(log->modeWrites, 0);
    EXPECT_EQ(printer.CurrentPaper(), 9);
    EXPECT_EQ(printer.CurrentOrientation(), PaperOrientation::Portrait);
}

TEST_F(DevicePrinter, StandardPaperGoesIntoTheDeclaredFields)
{
    // Copies is withdrawn from the declared fields so the written block can show that it stays
    // undeclared and its value 3 is not touched.
    device->mode_.withdraw(DeviceMode::Copies);
    attach();
    printer.SetPaper(1, 0, 0, 4, PaperOrientation::Landscape);
    const DeviceMode& written = log->lastWritten;
    EXPECT_EQ(written.paperSize, 1);
    EXPECT_EQ(written.orientation, PaperOrientation::Landscape);
    EXPECT_EQ(written.defaultSource, 4);
    EXPECT_FALSE(written.declares(DeviceMode::Copies));
    EXPECT_EQ(written.copies, 3) << "an undeclared field is left alone";
    EXPECT_FALSE(written.declares(DeviceMode::PaperLength));
    EXPECT_FALSE(written.declares(DeviceMode::PaperWidth));
    // What the device then reports is current.
    EXPECT_EQ(printer.CurrentPaper(), 1);
    EXPECT_EQ(printer.CurrentBin(), 4);
    EXPECT_EQ(printer.CurrentOrientation(), PaperOrientation::Landscape);
}

TEST_F(DevicePrinter, CustomPaperCarriesItsLengthAndWidth)
{
    attach();
    // The second argument is the width and the third the length, so 1000 lands in paperWidth and
    // 1500 in paperLength; bin -1 asks for no particular source.
    printer.SetPaper(256, 1000, 1500, -1, PaperOrientation::Portrait);
    const DeviceMode& written = log->lastWritten;
    EXPECT_TRUE(written.declares(DeviceMode::PaperLength));
    EXPECT_TRUE(written.declares(DeviceMode::PaperWidth));
    EXPECT_EQ(written.paperLength, 1500);
    EXPECT_EQ(written.paperWidth, 1000);
    EXPECT_EQ(written.paperSize, 256);
    EXPECT_EQ(written.copies, 1);
    EXPECT_EQ(written.defaultSource, 7) << "the default bin keeps the device's source";

    // Back to a standard paper: the custom marks go.
    printer.SetPaper(9, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_FALSE(log->lastWritten.declares(DeviceMode::PaperLength));
    EXPECT_FALSE(log->lastWritten.declares(DeviceMode::PaperWidth));
}

TEST_F(DevicePrinter, TheDriversChoiceBecomesCurrent)
{
    // The driver swaps paper 10 for 9 on write; the model reports what the device gives back, not
    // what it asked for.
    device->substitutes.insert(10, 9);
    attach();
    printer.SetPaper(10, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_EQ(printer.CurrentPaper(), 9);
}

TEST_F(DevicePrinter, ARejectedPaperRaises)
{
    // The refused write surfaces as km::Error to the caller, and the model keeps the real printer
    // instead of falling back.
    device->rejectWrites = true;
    attach();
    EXPECT_THROW(printer.SetPaper(1, 0, 0, -1, PaperOrientation::Portrait), km::Error);
    EXPECT_FALSE(printer.IsVirtual());
}

TEST_F(DevicePrinter, ASecondAskMayBringTheSettings)
{
    // One read without a settings block is followed by a good one, so the model asks again and
    // keeps the real printer.
    device->blocklessReads = 1;
    attach();
    EXPECT_FALSE(printer.IsVirtual());
    EXPECT_EQ(log->deviceReads, 2);
}

// Each case keeps the attach from getting usable settings: two reads without a block, a measures
// read that raises, or an x resolution of 0.
struct FallbackCase {
    const char* name;
    int blocklessReads;
    bool failReading;
    double resolution;
};

// Lets gtest show a case by its name in test output.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class DeviceFallback : public DevicePrinter, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DeviceFallback, SelectsTheVirtualPrinter)
{
    const FallbackCase& c = GetParam();
    device->blocklessReads = c.blocklessReads;
    device->failReading = c.failReading;
    device->measures_.resolutionX = c.resolution;
    // The failure must stay inside the attach; the model ends on the virtual printer with its own
    // 67 papers and A4, whose PageWidth of 758 differs from the 757 the device's pixels give.
    attach();
    EXPECT_TRUE(printer.IsVirtual());
    EXPECT_EQ(printer.PrinterIndex(), 2);
    EXPECT_EQ(printer.PaperCount(), 67);
    EXPECT_EQ(printer.CurrentWidth(), 2100);
    EXPECT_EQ(printer.CurrentHeight(), 2970);
    km::PageMetrics m;
    printer.FillPageMetrics(m);
    EXPECT_EQ(m.PageWidth, 758);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceFallback,
                         ::testing::Values(FallbackCase{"NoSettingsBlock", 2, false, 600},
                                           FallbackCase{"FailingDevice", 0, true, 600},
                                           FallbackCase{"NoResolution", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePrinter, SwitchingPrintersRereadsTheDevice)
{
    attach();
    const int readsAfterAttach = log->deviceReads;

    // The device is already at index 0, so selecting it again reads nothing; moving to 1 goes
    // through setCurrentIndex and rereads.
    printer.SetPrinterIndex(0);
    EXPECT_EQ(log->deviceReads, readsAfterAttach) << "the current printer is not read again";

    printer.SetPrinterIndex(1);
    EXPECT_EQ(device->current, 1);
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("Label"));
    EXPECT_GT(log->deviceReads, readsAfterAttach);

    printer.SetPrinterIndex(printer.VirtualPrinterIndex());
    EXPECT_TRUE(printer.IsVirtual());
    EXPECT_EQ(printer.PaperCount(), 67);
    EXPECT_EQ(printer.BinCount(), 1);

    // The device's paper changes while the virtual printer is selected; returning to 0 must reread
    // it, showing paper 1 and the device's three papers instead of the virtual 67.
    device->mode_.paperSize = 1;
    printer.SetPrinterIndex(0);
    EXPECT_EQ(device->current, 0);
    EXPECT_EQ(printer.CurrentPaper(), 1);
    EXPECT_EQ(printer.PaperCount(), 3);
}

TEST_F(DevicePrinter, RefreshReadsTheRealDeviceOnly)
{
    attach();
    device->mode_.paperSize = 1;
    printer.Refresh();
    EXPECT_EQ(printer.CurrentPaper(), 1);

    // On the virtual printer Refresh makes no device read and keeps it selected.
    printer.SetPrinterIndex(printer.VirtualPrinterIndex());
    const int reads = log->deviceReads;
    printer.Refresh();
    EXPECT_EQ(log->deviceReads, reads);
    EXPECT_TRUE(printer.IsVirtual());
}

TEST_F(DevicePrinter, APlatformThatCannotListItsPrintersChangesNothing)
{
    device->failListing = true;
    // Before the attach this acts on the virtual printer, giving paper 11 that must survive the
    // failed attach unchanged, with no platform printer kept.
    printer.SetPaper(11, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_THROW(attach(), km::Error);
    EXPECT_EQ(printer.PrinterNames(), QStringList{QStringLiteral("虚拟打印机")});
    EXPECT_TRUE(printer.IsVirtual());
    EXPECT_EQ(printer.platformPrinter(), nullptr);
    EXPECT_EQ(printer.CurrentPaper(), 11);
}

TEST_F(DevicePrinter, AnEmptyPlatformListLeavesTheVirtualPrinter)
{
    // With no platform printers the device is never read, and paper 1 on the virtual printer is
    // 2159 wide, in the same tenths of a millimetre where A4 is 2100.
    device->names.clear();
    attach();
    EXPECT_EQ(printer.PrinterNames(), QStringList{QStringLiteral("虚拟打印机")});
    EXPECT_TRUE(printer.IsVirtual());
    EXPECT_EQ(log->deviceReads, 0);
    // Paper requests do not reach the device either.
    printer.SetPaper(1, 0, 0, -1, PaperOrientation::Portrait);
    EXPECT_EQ(log->modeWrites, 0);
    EXPECT_EQ(printer.CurrentWidth(), 2159);
}

}  // namespace

/*
 * Covers how StartPrinterModel fills a PrinterState from a platform printer made by the given
 * factory. A working fake passes its paper code on. A factory that throws or returns null, a
 * listing that fails, or a device that gives no settings each still leave a ready state on the
 * virtual printer, with code 9 and width 2100. The VirtualOnly source never calls the factory, and
 * the source itself is read from KM_PRINTERS. The process-wide printerState and a model attached
 * to the host's real printers are checked as well.
 */
#include "output/FakePlatformPrinter.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"
#include "support/TestSupport.h"

#include <stdexcept>

using km::PrinterSource;
using km::PrinterState;
using kmtest::FakePlatformPrinter;

namespace {

TEST(PrinterStartup, TakesTheInitialPaperFromThePlatformPrinter)
{
    PrinterState state;
    // The factory is called inside StartPrinterModel, and the fake's paper code becomes the
    // initial paper.
    km::StartPrinterModel(state, PrinterSource::Platform, [] {
        auto device = std::make_unique<FakePlatformPrinter>();
        device->mode_.paperSize = 1;
        return device;
    });
    EXPECT_TRUE(state.PrinterReady);
    EXPECT_EQ(state.InitialPaper, 1);
    // A platform device that answers keeps the model off the virtual printer.
    EXPECT_FALSE(state.PrinterModel.IsVirtual());
}

struct FailureCase {
    const char* name;
    int printerCount;  // entries of the printer list afterwards
    km::PlatformPrinterFactory platform;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, LeavesAReadyVirtualPrinter)
{
    PrinterState state;
    km::StartPrinterModel(state, PrinterSource::Platform, GetParam().platform);
    EXPECT_TRUE(state.PrinterReady);
    // Code 9 with width 2100 is the A4 entry of the built-in table, which the failures fall back
    // to.
    EXPECT_EQ(state.InitialPaper, 9);
    EXPECT_TRUE(state.PrinterModel.IsVirtual());
    // Only DeviceGivesNoSettings keeps more than the virtual entry: its listing worked, so three
    // names remain, with the virtual one last.
    EXPECT_EQ(state.PrinterModel.PrinterNames().size(), GetParam().printerCount);
    EXPECT_EQ(state.PrinterModel.PrinterNames().last(), QStringLiteral("虚拟打印机"));
    EXPECT_EQ(state.PrinterModel.CurrentWidth(), 2100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailure,
    ::testing::Values(
        FailureCase{"NoPlatformObject", 1, []() -> std::unique_ptr<km::PlatformPrinter> { throw std::runtime_error("no spooler"); }},
        FailureCase{"NullPlatformObject", 1, []() -> std::unique_ptr<km::PlatformPrinter> { return nullptr; }},
        FailureCase{"ListingFails", 1,
                    []() -> std::unique_ptr<km::PlatformPrinter> {
                        auto device = std::make_unique<FakePlatformPrinter>();
                        device->failListing = true;
                        return device;
                    }},
        FailureCase{"DeviceGivesNoSettings", 3,
                    []() -> std::unique_ptr<km::PlatformPrinter> {
                        auto device = std::make_unique<FakePlatformPrinter>();
                        device->blocklessReads = 2;
                        return device;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterStartup, VirtualOnlyNeverAsksThePlatform)
{
    PrinterState state;
    bool asked = false;
    // The flag shows whether the factory was ever called for this source.
    km::StartPrinterModel(state, PrinterSource::VirtualOnly, [&asked] {
        asked = true;
        return std::make_unique<FakePlatformPrinter>();
    });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(state.PrinterReady);
    EXPECT_EQ(state.PrinterModel.PrinterNames(), QStringList{QStringLiteral("虚拟打印机")});
}

struct SourceCase {
    const char* name;
    const char* value;
    PrinterSource source;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class PrinterSourceSetting : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PrinterSourceSetting, ReadsTheEnvironment)
{
    const SourceCase& c = GetParam();
    // The variable is saved and written back so later tests see it as before; an unset variable
    // comes back empty, which reads as Platform.
    const QByteArray saved = qgetenv("KM_PRINTERS");
    qputenv("KM_PRINTERS", c.value);
    // Surrounding blanks and letter case are ignored, and any other value, empty included, means
    // the platform.
    EXPECT_EQ(km::printerSourceFromEnvironment(), c.source);
    qputenv("KM_PRINTERS", saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterSourceSetting,
                         ::testing::Values(SourceCase{"Virtual", "virtual", PrinterSource::VirtualOnly},
                                           SourceCase{"AnyCase", " Virtual ", PrinterSource::VirtualOnly},
                                           SourceCase{"Unset", "", PrinterSource::Platform},
                                           SourceCase{"Other", "cups", PrinterSource::Platform}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterStartup, ProcessModelHonoursTheVirtualSetting)
{
    qputenv("KM_PRINTERS", "virtual");
    PrinterState& state = km::printerState();
    // Both calls return the same object, so the state exists once per process.
    EXPECT_EQ(&state, &km::printerState());
    EXPECT_TRUE(state.PrinterReady);
    EXPECT_EQ(state.InitialPaper, 9);
    EXPECT_EQ(state.PrinterModel.PrinterNames(), QStringList{QStringLiteral("虚拟打印机")});
}

// Whatever printers the host has, the model attached to them stays whole:
// the virtual printer is last and the current printer has papers.
TEST(QtPrinters, AttachToAConsistentModel)
{
    km::TkmPrinter printer;
    // These are the host's real printers, so the checks must hold for any number of them.
    printer.AttachPrinter(std::make_unique<km::QtPlatformPrinter>());
    EXPECT_EQ(printer.PrinterNames().last(), QStringLiteral("虚拟打印机"));
    EXPECT_EQ(printer.VirtualPrinterIndex(), printer.PrinterNames().size() - 1);
    EXPECT_GT(printer.PaperCount(), 0);
    // At least one bin, as the virtual printer's single default bin gives.
    EXPECT_GE(printer.BinCount(), 1);
    km::PageMetrics m;
    printer.FillPageMetrics(m);
    EXPECT_GT(m.PageWidth, 0);
    EXPECT_GT(m.PrintWidth, 0);
}

}  // namespace

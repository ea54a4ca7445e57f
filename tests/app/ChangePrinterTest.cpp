// Choosing another printer for a report (the preview's printer list): the
// pages take their papers on it, and a printer that cannot be used is
// reported and the previous one taken back.
#include "app/Report.h"
#include "model/Page.h"
#include "output/FakePlatformPrinter.h"
#include "printer/PrinterModel.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

namespace {

// The process's printer model with two fake printers, "Office" (current)
// and "Label", and the virtual printer; back to the virtual printer alone
// afterwards.
class ChangePrinter : public ::testing::Test {
protected:
    ChangePrinter()
    {
        auto fake = std::make_unique<kmtest::FakePlatformPrinter>();
        device = fake.get();
        model().AttachPrinter(std::move(fake));
        report.Pages.AddPage();
        report.PrinterName = QStringLiteral("Office");
    }
    ~ChangePrinter() override { model().AttachPrinter(nullptr); }

    static km::TkmPrinter& model() { return km::printerState().PrinterModel; }

    RecordingScope recording;
    kmtest::FakePlatformPrinter* device = nullptr;
    TkmReport report;
};

TEST_F(ChangePrinter, PagesTakeTheirPaperOnTheChosenPrinter)
{
    ASSERT_EQ(model().PrinterIndex(), 0);
    TkmPage& page = *report.Pages[0];
    page.ChangePaper(1, 0, 0, -1, 1);  // Letter, landscape
    ASSERT_TRUE(report.ChangePrinter(1));
    EXPECT_EQ(model().PrinterIndex(), 1);
    EXPECT_EQ(report.PrinterName, QStringLiteral("Label"));
    EXPECT_EQ(page.PaperSize, 1);
    EXPECT_EQ(page.Orientation, 1);
    EXPECT_TRUE(recording->errors.isEmpty());
}

TEST_F(ChangePrinter, PrinterThatCannotBeUsedIsReportedAndTheOldOneKept)
{
    // The device gives no settings twice: the model falls back to the
    // virtual printer.
    device->blocklessReads = 2;
    EXPECT_FALSE(report.ChangePrinter(1));
    ASSERT_EQ(recording->errors.size(), 1);
    EXPECT_EQ(recording->errors.first(), QStringLiteral("错误: 所选打印机错误\rThe printer \"Label\" cannot be used"));
    EXPECT_EQ(model().PrinterIndex(), 0);
    EXPECT_EQ(report.PrinterName, QStringLiteral("Office"));
}

}  // namespace

// What a preparation goes on without is logged where it can be seen.
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "support/LogCapture.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A highlight condition that does not evaluate leaves the text
// unhighlighted; the report is prepared, and the failure logged once for
// the object, not once per row.
TEST(CarryOn, BrokenHighlightConditionIsLoggedOnce)
{
    RecordingScope recording;
    TkmReport report;
    report.ShowProgress = false;
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmBandView& band = build.AddBand(page, btMasterData, 100, 20, "3");
    TkmMemoView& memo = build.AddText(page, band, 0, 0, 200, 20, "Row [LINE#]");
    memo.Name = QStringLiteral("Amount");
    memo.HighlightCondition = QStringLiteral("NoSuchName > 1");
    kmtest::LogCapture log;
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    EXPECT_EQ(kmtest::PageTexts(report).front(), (QStringList{"Row 1", "Row 2", "Row 3"}));
    EXPECT_TRUE(log.Contains(QStringLiteral("km.highlight"),
                             QStringLiteral("Amount: highlight condition \"NoSuchName > 1\" cannot be evaluated")))
        << log.Text().toStdString();
    EXPECT_EQ(log.Text().count(QStringLiteral("km.highlight")), 1) << log.Text().toStdString();
}

}  // namespace

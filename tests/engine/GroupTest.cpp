// Groups in a formed report: a header and footer around each group, the
// footer's aggregates starting again for every group, and the record the
// footer sees being the last of its own group.
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "data/KmDataset.h"
#include "model/BandView.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {


// Nine records in groups of three: "K" is the group key (0, 1, 2), "V" the
// 1-based record number. Past the end the last record stays current, as a
// database dataset keeps it.
class Groups : public ::testing::Test {
protected:
    Groups() : build(report), page(build.AddPage())
    {
        report.ShowProgress = false;
        rows.RangeEnd = reCount;
        rows.RangeEndCount = 9;
        report.Dataset = &rows;
        report.OnGetValue = [this](const QString& name, km::Variant& value) {
            const int record = std::min(rows.RecordNo(), rows.RangeEndCount - 1);
            if (name == QLatin1String("K"))
                value = km::Variant(record / 3);
            else if (name == QLatin1String("V"))
                value = km::Variant(record + 1);
        };
        TkmBandView& header = build.AddBand(page, btGroupHeader, 100, 20, "K", "Group");
        build.AddText(page, header, 0, 0, 200, 20, "Group [K]");
        TkmBandView& data = build.AddBand(page, btMasterData, 150, 20, {}, "Data");
        build.AddText(page, data, 0, 0, 200, 20, "[V]");
        footer = &build.AddBand(page, btGroupFooter, 200, 20, {}, "GroupEnd");
    }

    QStringList Texts() { return kmtest::AllTexts(report); }

    RecordingScope recording;
    TkmUserDataset rows;
    TkmReport report;
    TemplateBuilder build;
    TkmPage& page;
    TkmBandView* footer = nullptr;
};

TEST_F(Groups, FooterAggregatesStartAgainForEveryGroup)
{
    build.AddText(page, *footer, 0, 0, 300, 20, "Sum [SUM([V])] of [COUNT(Data)]");
    TkmBandView& summary = build.AddBand(page, btReportSummary, 300, 20);
    build.AddText(page, summary, 0, 0, 300, 20, "Total [SUM([V])]");
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    EXPECT_EQ(Texts(), (QStringList{"Group 0", "1", "2", "3", "Sum 6 of 3",    //
                                    "Group 1", "4", "5", "6", "Sum 15 of 3",   //
                                    "Group 2", "7", "8", "9", "Sum 24 of 3",   //
                                    "Total 45"}));
}

// The footer is shown before the next group's first record is current.
TEST_F(Groups, FooterSeesTheLastRecordOfItsGroup)
{
    build.AddText(page, *footer, 0, 0, 300, 20, "End of [K] at [V]");
    ASSERT_TRUE(report.Prepare());
    const QStringList texts = Texts();
    EXPECT_EQ(texts.filter("End of"), (QStringList{"End of 0 at 3", "End of 1 at 6", "End of 2 at 9"}));
}

// An inner group's footer comes before the outer group's, and the inner
// aggregates start again at every inner break.
TEST_F(Groups, InnerFootersCloseBeforeOuterOnes)
{
    TkmBandView& inner = build.AddBand(page, btGroupHeader, 120, 20, "V > 1", "Inner");
    build.AddText(page, inner, 0, 0, 200, 20, "Inner");
    TkmBandView& innerEnd = build.AddBand(page, btGroupFooter, 180, 20, {}, "InnerEnd");
    build.AddText(page, innerEnd, 0, 0, 200, 20, "Inner sum [SUM([V])]");
    build.AddText(page, *footer, 0, 0, 300, 20, "Outer sum [SUM([V])]");
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    const QStringList texts = Texts();
    const QStringList sums = texts.filter(" sum ");
    EXPECT_EQ(sums, (QStringList{"Inner sum 1", "Inner sum 5", "Outer sum 6",  //
                                 "Inner sum 15", "Outer sum 15",             //
                                 "Inner sum 24", "Outer sum 24"}));
}

}  // namespace

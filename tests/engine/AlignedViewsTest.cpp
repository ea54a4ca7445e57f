// Views aligned inside their bands take their places against the page's
// limits and their row neighbours before and while a report is formed.
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using kmtest::PreparedTexts;

class AlignedViews : public ::testing::Test {
protected:
    AlignedViews() : build(report), page(build.AddPage())
    {
        report.ShowProgress = false;
        band = &build.AddBand(page, btMasterData, 100, 20, "2", "Data");
    }

    TkmMemoView& AddAligned(int left, TkmBandAlign align, const QString& text)
    {
        TkmMemoView& memo = build.AddText(page, *band, left, 0, 100, 20, text);
        memo.BandAlign = align;
        return memo;
    }
    // Where each text of the first prepared row came out.
    QMap<QString, int> FirstRowLefts()
    {
        QMap<QString, int> lefts;
        const auto pages = PreparedTexts(report);
        for (const kmtest::PreparedText& t : pages.front()) {
            if (!lefts.contains(t.Text))
                lefts.insert(t.Text, t.Left);
        }
        return lefts;
    }

    RecordingScope recording;
    TkmReport report;
    TemplateBuilder build;
    TkmPage& page;
    TkmBandView* band = nullptr;
};

TEST_F(AlignedViews, AlignedToThePageLimits)
{
    AddAligned(300, baRight, "Right");
    AddAligned(10, baCenter, "Center");
    // Preparing reads the template's pages back afterwards: the limits are
    // taken before.
    const int L = page.LeftMargin();
    const int R = page.RightLimit();
    ASSERT_TRUE(report.Prepare());
    const QMap<QString, int> lefts = FirstRowLefts();
    EXPECT_EQ(lefts.value("Right"), R - 100);
    EXPECT_EQ(lefts.value("Center"), L + (R - L - 100) / 2);
}

// A row of views aligned to the left lines up from the margin, each after
// its left neighbour, whatever their order on the page.
TEST_F(AlignedViews, RowNeighboursLineUp)
{
    AddAligned(500, baLeft, "Second");
    AddAligned(300, baLeft, "First");
    AddAligned(650, baRight, "Last");
    const int L = page.LeftMargin();
    const int R = page.RightLimit();
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    const QMap<QString, int> lefts = FirstRowLefts();
    EXPECT_EQ(lefts.value("First"), L);
    EXPECT_EQ(lefts.value("Second"), L + 100);
    EXPECT_EQ(lefts.value("Last"), R - 100);
}

}  // namespace

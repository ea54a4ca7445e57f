// Band scripts while a report is formed: scripts of every band type compile
// once and run; through the band's view a script hides, moves and sizes the
// runtime band, switches its dataset and steps through it.
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "data/KmDataset.h"
#include "model/BandView.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using kmtest::PreparedTexts;

// A page with a master band "Data" over the report's dataset of `records`
// rows; "REC" reads the 1-based record the dataset is on.
class BandScripts : public ::testing::Test {
protected:
    BandScripts() : build(report), page(build.AddPage())
    {
        report.ShowProgress = false;
        rows.RangeEnd = reCount;
        report.Dataset = &rows;
        report.OnGetValue = [this](const QString& name, km::Variant& value) {
            if (name == QLatin1String("REC"))
                value = km::Variant(rows.RecordNo() + 1);
        };
    }

    TkmBandView& AddData(int records, const QString& text = QStringLiteral("[REC]"), int top = 200)
    {
        rows.RangeEndCount = records;
        TkmBandView& band = build.AddBand(page, btMasterData, top, 20, {}, "Data");
        build.AddText(page, band, 10, 0, 200, 20, text);
        return band;
    }
    TkmBandView& AddSummary(const QString& text)
    {
        TkmBandView& band = build.AddBand(page, btReportSummary, 400, 20, {}, "Summary");
        build.AddText(page, band, 10, 0, 300, 20, text);
        return band;
    }
    QStringList Texts() { return kmtest::AllTexts(report); }

    RecordingScope recording;
    TkmUserDataset rows;
    TkmReport report;
    TemplateBuilder build;
    TkmPage& page;
};

// Each band type's script was compiled a second time from its compiled
// lines and failed with "Need ':=' here".
TEST_F(BandScripts, AssignmentsRunInEveryKindOfBand)
{
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20, {}, "Title");
    title.Script = {"begin T := 1; D := 0 end"};
    build.AddText(page, title, 0, 0, 100, 20, "Title [T]");
    AddData(2).Script = {"begin D := D + 1; S := 'x' end"};
    AddSummary("Summary [D] [S]").Script = {"D := D * 10"};
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    EXPECT_EQ(Texts(), (QStringList{"Title 1", "1", "2", "Summary 20 x"}));
}

TEST_F(BandScripts, CompileErrorOfABandScriptNamesItsPlaceInTheScript)
{
    AddData(2).Script = {"begin", "  X := 1", "  Y := 2", "end"};
    EXPECT_EQ(report.TryPrepare(), TkmPrepareResult::Failed);
    ASSERT_EQ(recording->errors.size(), 1);
    EXPECT_TRUE(recording->errors.first().contains("对象: Data\r\rLine 3/3: Need \";\" or \"end\" here"))
        << recording->errors.first().toStdString();
}

// Hidden rows are not printed and stay out of the aggregates, unless the
// aggregate's flag is "1"; COUNT counts the same way.
TEST_F(BandScripts, HiddenRowsStayOutOfAggregatesUnlessFlagged)
{
    AddData(6).Script = {"if [LINE#] mod 2 = 0 then Data.Visible := FALSE else Data.Visible := TRUE"};
    AddSummary("[SUM([REC])] [SUM([REC], Data, 1)] [COUNT(Data)] [COUNT(Data, 1)] [AVG([REC])]");
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    // 1 + 3 + 5 of 21; AVG divides by every row.
    EXPECT_EQ(Texts(), (QStringList{"1", "3", "5", "9 21 3 6 1.5"}));
}

TEST_F(BandScripts, HideAndShowAreMethodsOfTheBand)
{
    AddData(4).Script = {"begin if [REC] = 2 then Data.Hide else Data.Show end"};
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(Texts(), (QStringList{"1", "3", "4"}));
}

// The template keeps what it was: the band is visible again afterwards.
TEST_F(BandScripts, ScriptChangesLastOnlyForThePreparation)
{
    TkmBandView& band = AddData(2);
    band.Script = {"Data.Visible := FALSE"};
    ASSERT_TRUE(report.Prepare());
    EXPECT_TRUE(Texts().isEmpty());
    const auto* again = dynamic_cast<TkmBandView*>(report.FindObject("Data"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Visible);
    EXPECT_EQ(again->Runtime, nullptr);
}

TEST_F(BandScripts, HeightSetByTheScriptSpacesTheRows)
{
    AddData(3).Script = {"if [REC] = 2 then Data.Height := 50 else Data.Height := 20"};
    AddSummary("End");
    ASSERT_TRUE(report.Prepare());
    const auto texts = PreparedTexts(report).front();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].Top, texts[0].Top + 20);
    EXPECT_EQ(texts[2].Top, texts[1].Top + 50);
    EXPECT_EQ(texts[3].Top, texts[2].Top + 20);
}

// An overlay keeps its own place on the page; its script moves it.
TEST_F(BandScripts, TopSetByTheScriptMovesAFixedBand)
{
    AddData(1);
    TkmBandView& overlay = build.AddBand(page, btOverlay, 100, 20, {}, "Stamp");
    build.AddText(page, overlay, 5, 0, 100, 20, "Draft");
    overlay.Script = {"begin Stamp.Top := Stamp.Top + 300; Seen := Stamp.Top end"};
    AddSummary("[Seen]");
    ASSERT_TRUE(report.Prepare());
    const auto texts = PreparedTexts(report).front();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "Draft");
    EXPECT_EQ(texts[0].Top, 400);
    EXPECT_EQ(texts[2].Text, "400");
}

// "DATASOURCE" releases the band's dataset and opens the named one; a
// name that is no dataset stops the preparation with that name.
TEST_F(BandScripts, DataSourceSwitchesTheDatasetOfTheBand)
{
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20, {}, "Title");
    title.Script = {"Data.DataSource := '3'"};
    AddData(7, "Row [LINE#]");
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(Texts(), (QStringList{"Row 1", "Row 2", "Row 3"}));

    title.Script = {"Data.DataSource := 'NoSuchData'"};
    EXPECT_EQ(report.TryPrepare(), TkmPrepareResult::Failed);
    ASSERT_FALSE(recording->errors.isEmpty());
    EXPECT_TRUE(recording->errors.last().contains("NoSuchData")) << recording->errors.last().toStdString();
}

struct StepCase {
    const char* name;
    const char* script;
    int records;
    const char* printed;
};

class BandDataSteps : public BandScripts, public ::testing::WithParamInterface<StepCase> {};

// NEXT, PRIOR and FIRST move the band's dataset; EOF reads its end.
TEST_P(BandDataSteps, ScriptMovesTheDataset)
{
    AddData(GetParam().records).Script = {QString::fromUtf8(GetParam().script)};
    ASSERT_TRUE(report.Prepare()) << recording->errors.join('\n').toStdString();
    EXPECT_EQ(Texts().join(','), QString::fromUtf8(GetParam().printed));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandDataSteps,
    ::testing::Values(
        StepCase{"next_skips_every_other_record", "begin Data.Next end", 6, "2,4,6"},
        StepCase{"eof_after_next_hides_the_band",
                 "begin Data.Next; if Data.EOF then Data.Visible := FALSE else Data.Visible := TRUE end", 5, "2,4"},
        StepCase{"prior_repeats_a_record", "begin if [LINE#] = 3 then Data.Prior end", 4, "1,2,2,3,4"},
        StepCase{"first_starts_again", "begin if [LINE#] = 3 then Data.First end", 3, "1,2,1,2,3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

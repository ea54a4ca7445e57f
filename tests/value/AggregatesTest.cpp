// Aggregates over counted bands, driven through the entry points the
// engine calls: collection, rows shown, summary bands printed.

#include "value/ValueTestSupport.h"

#include "script/Aggregates.h"

namespace {

using km::script::TkmAggregateBand;

// A band with a fixed name and type for the aggregator. Its third argument answers
// HoldsOtherBandObjects, which only the cross-tab test sets.
class FakeBand : public TkmAggregateBand {
public:
    FakeBand(QString name, TkmBandType type, bool crossCells = false)
        : name_(std::move(name)), type_(type), crossCells_(crossCells)
    {
    }
    QString BandName() const override { return name_; }
    TkmBandType BandType() const override { return type_; }
    bool HoldsOtherBandObjects() const override { return crossCells_; }

private:
    QString name_;
    TkmBandType type_;
    bool crossCells_;
};

struct Row {
    int qty;
    bool visible;
};

// Rows of MasterData1 summed up in a summary band.
struct AggregateCase {
    const char* name;
    TkmBandType summaryType;
    const char* call;
    std::vector<Row> rows;
    const char* result;

    friend void PrintTo(const AggregateCase& c, std::ostream* os) { *os << c.name << ": " << c.call; }
};

// Each row's visible flag goes to AccumulateRow. SumSkipsHiddenRows gives 1+3 = 4, while a third
// argument of 1 also counts the hidden row, giving 1+2 = 3. AvgDividesByHiddenRowsToo sums the
// visible 2+4 = 6 and divides by all three rows, giving 2. MinOverNoRows shows the starting
// minimum 1E300, and MaxOfNegatives shows that the maximum starts from 0.
const AggregateCase kAggregateCases[] = {
    {"Sum", btReportSummary, "SUM([Qty])", {{1, true}, {2, true}, {3, true}}, "6"},
    {"SumSkipsHiddenRows", btReportSummary, "SUM([Qty])", {{1, true}, {2, false}, {3, true}}, "4"},
    {"SumWithFlagCountsHiddenRows", btReportSummary, "SUM([Qty], MasterData1, 1)", {{1, true}, {2, false}}, "3"},
    {"SumNamingTheBand", btGroupFooter, "SUM([Qty] * 2, masterdata1)", {{1, true}, {2, true}}, "6"},
    {"SumNamingAnotherBand", btReportSummary, "SUM([Qty], MasterData2)", {{1, true}}, "0"},
    {"SumInAFooterOfAnotherLevel", btDetailFooter, "SUM([Qty])", {{1, true}}, "0"},
    {"SumInAPageFooter", btPageFooter, "SUM([Qty])", {{4, true}, {5, true}}, "9"},
    {"Avg", btReportSummary, "AVG([Qty])", {{2, true}, {4, true}}, "3"},
    {"AvgDividesByHiddenRowsToo", btReportSummary, "AVG([Qty])", {{2, true}, {4, true}, {6, false}}, "2"},
    {"AvgOverNoRows", btReportSummary, "AVG([Qty])", {}, "0"},
    {"Min", btMasterFooter, "MIN([Qty])", {{5, true}, {2, true}, {9, true}}, "2"},
    {"MinOverNoRows", btReportSummary, "MIN([Qty])", {}, "1E300"},
    {"Max", btReportSummary, "MAX([Qty])", {{5, true}, {2, true}, {9, true}}, "9"},
    {"MaxOfNegatives", btReportSummary, "MAX([Qty])", {{-5, true}, {-2, true}}, "0"},
    {"Count", btReportSummary, "COUNT(MasterData1)", {{5, true}, {2, false}, {9, true}}, "2"},
    {"CountWithFlag", btReportSummary, "COUNT(MasterData1, 1)", {{5, true}, {2, false}, {9, true}}, "3"},
};

class Aggregates : public kmtest::ReportEvaluation {
protected:
    void SetUp() override
    {
        ReportEvaluation::SetUp();
        // [Qty] resolves through this callback to the qty member, which show() sets before each
        // row.
        report.OnGetValue = [this](const QString& name, km::Variant& value) {
            if (name == QLatin1String("Qty"))
                value = km::Variant(qty);
        };
    }

    void show(FakeBand& band, const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            qty = row.qty;
            // qty must be set before AccumulateRow so that the collected expressions see this
            // row's value.
            aggregator().AccumulateRow(band, row.visible);
        }
    }

    km::Variant read(FakeBand& summary, const QString& call)
    {
        // An aggregate call reads the accumulators of the band set as CurrentBand, so this
        // assignment must come before evaluate.
        aggregator().CurrentBand = &summary;
        return evaluate(call);
    }

    static km::script::TkmAggregator& aggregator() { return km::script::Globals().Aggregator; }

    int qty = 0;
    FakeBand master{QStringLiteral("MasterData1"), btMasterData};
};

class AggregateTable : public Aggregates, public ::testing::WithParamInterface<AggregateCase> {};

TEST_P(AggregateTable, AccumulateTheRowsOfTheirDataBand)
{
    const AggregateCase& c = GetParam();
    FakeBand summary(QStringLiteral("Summary1"), c.summaryType);
    const QString call = QString::fromUtf8(c.call);
    // This test collects the call in the form TkmParser::ToPostfix produces, while the other tests
    // give Collect plain text.
    aggregator().Collect(master, summary, {km::script::TkmParser::ToPostfix(call)});
    show(master, c.rows);
    EXPECT_EQ(read(summary, call).toString(), QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Calls, AggregateTable, ::testing::ValuesIn(kAggregateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Aggregates, GroupFootersResetTheirOwnAccumulatorsOnly)
{
    FakeBand group(QStringLiteral("GroupFooter1"), btGroupFooter);
    FakeBand summary(QStringLiteral("ReportSummary1"), btReportSummary);
    const QString sum = QStringLiteral("SUM([Qty])");
    aggregator().Collect(master, group, {sum});
    aggregator().Collect(master, summary, {sum});

    show(master, {{1, true}, {2, true}, {3, true}});
    EXPECT_EQ(read(group, sum).toInt(), 6);
    // Only the group footer's accumulators are reset, after which master.Aggregates reports no
    // rows. The next rows 4+5 give the group 9, while the summary, never reset, has 1+2+3+4+5 =
    // 15.
    aggregator().ResetAggregates(group);
    EXPECT_EQ(master.Aggregates.RowCount(), 0);
    show(master, {{4, true}, {5, true}});
    EXPECT_EQ(read(group, sum).toInt(), 9);
    EXPECT_EQ(read(summary, sum).toInt(), 15);
}

TEST_F(Aggregates, TwoDataBandsKeepTheirOwnSums)
{
    FakeBand second(QStringLiteral("MasterData2"), btMasterData);
    FakeBand summary(QStringLiteral("ReportSummary1"), btReportSummary);
    const QString sum = QStringLiteral("SUM([Qty], MasterData2)");
    // Both data bands are collected for the same call naming MasterData2, so only the second
    // band's rows count (1+2 = 3) and MasterData1's 100 is left out.
    aggregator().Collect(master, summary, {sum});
    aggregator().Collect(second, summary, {sum});
    show(master, {{100, true}});
    show(second, {{1, true}, {2, true}});
    EXPECT_EQ(read(summary, sum).toInt(), 3);
}

TEST_F(Aggregates, CollectionFindsCallsInTextsScriptsAndDictionaryVariables)
{
    report.Dictionary.VariableList.SetVariable(QStringLiteral("Total"), km::Variant(QStringLiteral("SUM([Qty])")));
    QStringList calls;
    km::script::TAggregateFunctionsSplitter splitter(report.Dictionary.VariableList, calls);
    // Calls are found inside the bracketed parts, and Total is expanded to its SUM call. The
    // expected order follows the text first, then the compiled script.
    splitter.CollectFromText({QStringLiteral("Sum: [SUM([Qty] * 2)] of [COUNT(MasterData1)] [Total]")});
    QStringList compiled;
    QStringList errors;
    // The splitter reads the compiled lines rather than the script source, so the script is
    // compiled first.
    km::script::Globals().SharedInterpreter().CompileScript({QStringLiteral("begin x := MAX([Qty]) end")}, compiled,
                                                            errors);
    splitter.CollectFromScript(compiled);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SUM([Qty] * 2)"), QStringLiteral("COUNT(MasterData1)"),
                                  QStringLiteral("SUM([Qty])"), QStringLiteral("MAX([Qty])")}));
}

TEST_F(Aggregates, CrossTabCellsKeepOnePerColumnCopy)
{
    FakeBand cells(QStringLiteral("MasterData1"), btMasterData, true);
    FakeBand footer(QStringLiteral("MasterFooter1"), btMasterFooter, true);
    aggregator().Collect(cells, footer, {QStringLiteral("SUM([Qty])")});
    for (int column = 1; column <= 2; ++column) {
        // ColumnPos selects the per-column copy: column 1 sums 10+1 = 11 and column 2 sums 20+2 =
        // 22, while column 0 got no rows and reads 0.
        aggregator().ColumnPos = column;
        show(cells, {{column * 10, true}, {column, true}});
    }
    const auto& accumulators = cells.Aggregates.Accumulators();
    // The key names the footer as its Band and uses the SUM argument text, without the function
    // name, as its Expression.
    km::script::TkmAggregateKey key;
    key.Band = QStringLiteral("MasterFooter1");
    key.Expression = QStringLiteral("[Qty]");
    key.Column = QStringLiteral("1");
    EXPECT_EQ(accumulators.GetVariable(key.Text()).toInt(), 11);
    key.Column = QStringLiteral("2");
    EXPECT_EQ(accumulators.GetVariable(key.Text()).toInt(), 22);
    key.Column = QStringLiteral("0");
    EXPECT_EQ(accumulators.GetVariable(key.Text()).toInt(), 0);
}

TEST(AggregateKeys, ReadTheirFieldsByPosition)
{
    km::script::TkmAggregateKey key;
    key.Column = QStringLiteral("3");
    key.Band = QStringLiteral("Footer");
    key.Code = km::script::TkmAggregateCode::Count;
    key.Expression = QStringLiteral("MasterData1");
    key.Flag = QStringLiteral("1");
    // Text() joins Column, Band, Code, Expression and Flag in that order, each followed by \x01.
    // Parse splits them back by position, so the round trip must restore every field.
    EXPECT_EQ(key.Text(), QStringLiteral("3\x01" "Footer\x01\x0f\x01MasterData1\x01" "1\x01"));
    const km::script::TkmAggregateKey read = km::script::TkmAggregateKey::Parse(key.Text());
    EXPECT_EQ(read.Column, key.Column);
    EXPECT_EQ(read.Band, key.Band);
    EXPECT_EQ(read.Code, key.Code);
    EXPECT_EQ(read.Expression, key.Expression);
    EXPECT_EQ(read.Flag, key.Flag);
}

}  // namespace

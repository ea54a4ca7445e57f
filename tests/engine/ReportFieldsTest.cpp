/*
 * Checks that expressions in a report whose main dataset wraps an SQLite table read the current
 * record's fields by name, and that they read the new row after the table moves.
 */
#include "SqliteFixture.h"

#include "app/Report.h"
#include "data/KmDataset.h"
#include "model/EngineState.h"
#include "engine/ValueResolver.h"
#include "support/TestSupport.h"

namespace {

using ReportFields = kmtest::SqliteFixture;

// A report whose main dataset is a table reads its fields by name.
TEST_F(ReportFields, ExpressionsReadTheMainDatasetsFields)
{
    auto table = Table(QStringLiteral("customers"));
    table->Open();
    TkmDBDataSet source;
    source.SetDataSet(table.get());
    TkmReport report;
    report.Dataset = &source;
    km::script::InstallReportEvaluation(report);
    EXPECT_EQ(EvaluateInReport(QStringLiteral("[name]")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(EvaluateInReport(QStringLiteral("FIELDISNULL('email')")).toInt(), 0);
    table->Next();
    // The cache is cleared after Next so the next evaluation reads row 2, where even id 2 gives
    // country FR.
    report.Dictionary.ClearCache();
    EXPECT_EQ(EvaluateInReport(QStringLiteral("[name] + '/' + [country]")).toString(), QStringLiteral("C2/FR"));
}

}  // namespace

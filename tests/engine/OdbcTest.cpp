/*
 * Reaches the fixture's SQLite file through the Qt ODBC driver and checks that counting, walking
 * forward and stepping back give the same results as the native driver. The test fails outright
 * when QODBC is not installed.
 */
#include "SqliteFixture.h"

#include "support/TestSupport.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace {

using OdbcTest = kmtest::SqliteFixture;

// The SQLite file of the fixture, reached through the ODBC driver.
TEST_F(OdbcTest, WalksATableThroughOdbc)
{
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")));
    connection->SetConnectionString(QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + path);
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    EXPECT_EQ(t->RecordCount(), 200);
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
        ++n;
    EXPECT_EQ(n, 200);
    for (int i = 0; i < 100; ++i)
        t->Prior();
    EXPECT_EQ(t->FieldValue(QStringLiteral("ID")).toInt(), 100);
}

}  // namespace

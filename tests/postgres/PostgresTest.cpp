// Runs the dataset layer against a real PostgreSQL server. The connection
// settings come from KM_TEST_PG ("host=.. port=.. dbname=.. user=..
// password=..", exported by ./test.sh); without them every test fails.
#include "data/Connection.h"
#include "data/KmDataset.h"
#include "data/SqlDataSets.h"
#include "data/SqlError.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parses KM_TEST_PG as space-separated key=value items, so values cannot contain spaces. Items
// with no "=", or with nothing before it, are dropped, and a repeated key keeps its last value.
QHash<QString, QString> Settings()
{
    QHash<QString, QString> out;
    for (const QString& item : qEnvironmentVariable("KM_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(item.left(eq), item.mid(eq + 1));
    }
    return out;
}

class PostgresTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops SetUp, gtest skips the test body, and TearDown still runs.
    void SetUp() override
    {
        s = Settings();
        ASSERT_FALSE(s.value(QStringLiteral("dbname")).isEmpty())
            << "KM_TEST_PG is not set: run the suite through ./test.sh";
        // The process id suffix gives each concurrent run its own tables and index.
        suffix = QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
        connection = std::make_unique<km::Connection>();
        connection->SetConnectionString(AdoString(s.value(QStringLiteral("password"))));
        ASSERT_NO_THROW(connection->Open());
        QSqlQuery q(connection->Database());
        Exec(q, "CREATE TABLE customers%1 (id INTEGER PRIMARY KEY, name TEXT, born DATE)");
        Exec(q, "CREATE TABLE orders%1 (id SERIAL PRIMARY KEY, customer_id INTEGER, amount DOUBLE PRECISION)");
        Exec(q, "CREATE INDEX customers_by_name%1 ON customers%1 (name)");
        // 150 customers, ids 1 to 150, named C001 to C150 by padding to three digits.
        Exec(q, "INSERT INTO customers%1 SELECT i, 'C' || lpad(i::text, 3, '0'), DATE '2000-01-01' + i "
                "FROM generate_series(1, 150) i");
        // customer_id is i/2+1 for i from 0 to 299, so every customer gets exactly two orders:
        // i=0,1 give 1 and i=298,299 give 150.
        Exec(q, "INSERT INTO orders%1 (customer_id, amount) SELECT i / 2 + 1, i FROM generate_series(0, 299) i");
    }

    void TearDown() override
    {
        // Nothing to drop when the connection never opened.
        if (!connection || !connection->Connected())
            return;
        QSqlQuery q(connection->Database());
        Exec(q, "DROP TABLE IF EXISTS orders%1");
        Exec(q, "DROP TABLE IF EXISTS customers%1");
    }

    // ASSERT inside this void helper returns only from Exec, so the caller carries on after a
    // failed statement.
    void Exec(QSqlQuery& q, const char* sql)
    {
        // arg replaces every %1, so statements that name the suffix twice get it in both places.
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql).arg(suffix))) << sql;
    }

    // Builds an ADO-style connection string from the settings, with the password passed in so a
    // test can supply a wrong one.
    QString AdoString(const QString& password) const
    {
        return QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;Initial Catalog=%3;User ID=%4;Password=%5")
            .arg(s.value(QStringLiteral("host")), s.value(QStringLiteral("port")), s.value(QStringLiteral("dbname")),
                 s.value(QStringLiteral("user")), password);
    }

    // A table dataset bound to the shared connection and to this run's suffixed table; it is not
    // yet open.
    std::unique_ptr<km::TableDataSet> Table(const char* name)
    {
        auto t = std::make_unique<km::TableDataSet>();
        t->SetConnection(connection.get());
        t->TableName = QString::fromLatin1(name) + suffix;
        return t;
    }

    QHash<QString, QString> s;
    QString suffix;
    std::unique_ptr<km::Connection> connection;
};

// The expected id 30 is 150-120, which holds only if Eof leaves the dataset on the last record.
// The field lookup "ID" against column id also relies on names matching regardless of case.
TEST_F(PostgresTest, WalksBothWaysAndCounts)
{
    auto t = Table("customers");
    t->Open();
    EXPECT_EQ(t->RecordCount(), 150);
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
        ++n;
    EXPECT_EQ(n, 150);
    for (int i = 0; i < 120; ++i)
        t->Prior();
    EXPECT_EQ(t->FieldValue(QStringLiteral("ID")).toInt(), 30);
    EXPECT_EQ(t->FieldValue(QStringLiteral("born")).type(), km::VarType::DateTime);
}

TEST_F(PostgresTest, DetailFollowsMasterWhileBothAreOpen)
{
    auto master = Table("customers");
    km::DataSource source;
    source.Set = master.get();
    auto detail = Table("orders");
    // Pairs the detail field customer_id with the master field id.
    detail->MasterFields = QStringLiteral("customer_id=id");
    detail->SetMasterSource(&source);
    master->Open();
    detail->Open();
    TkmDBDataSet report;
    report.SetDataSet(master.get());
    report.Init();
    int customers = 0, orders = 0;
    for (report.First(); !report.Eof(); report.Next()) {
        ++customers;
        for (detail->First(); !detail->Eof(); detail->Next())
            ++orders;
    }
    EXPECT_EQ(customers, 150);
    EXPECT_EQ(orders, 300);
}

TEST_F(PostgresTest, ParametersAreBound)
{
    km::QueryDataSet q;
    q.SetConnection(connection.get());
    // ":id::int" must give one parameter, with the cast left in the SQL; the size check below
    // asserts that.
    q.SetSql({QStringLiteral("SELECT count(*) AS n FROM customers%1 WHERE name = :name OR id = :id::int").arg(suffix)});
    ASSERT_EQ(q.Params().size(), 2u);
    // The quoted value is bound as data, so it matches no name; only id 7 matches, giving a count
    // of 1.
    q.Params()[0].Value = km::Variant(QStringLiteral("x' OR '1'='1"));
    q.Params()[1].Value = km::Variant(7);
    q.Open();
    EXPECT_EQ(q.FieldValue(QStringLiteral("n")).toInt(), 1);
}

TEST_F(PostgresTest, IndexNamesAndOrder)
{
    auto t = Table("customers");
    // Index names are read from the database before the table is opened.
    EXPECT_TRUE(t->IndexNames().contains(QStringLiteral("customers_by_name") + suffix));
    t->IndexName = QStringLiteral("customers_by_name") + suffix;
    t->Open();
    // Ordered by the name index, the first record is C001.
    EXPECT_EQ(t->FieldValue(QStringLiteral("name")).toString(), QStringLiteral("C001"));
}

TEST_F(PostgresTest, PasswordFromTheEnvironmentAndNeverInErrors)
{
    km::Connection direct;
    // This connection string carries no password; Open has to take it from KM_DB_PASSWORD.
    direct.SetConnectionString(QStringLiteral("QtDriver=QPSQL;Host=%1;Port=%2;Database=%3;User=%4")
                                   .arg(s.value(QStringLiteral("host")), s.value(QStringLiteral("port")),
                                        s.value(QStringLiteral("dbname")), s.value(QStringLiteral("user"))));
    qputenv("KM_DB_PASSWORD", s.value(QStringLiteral("password")).toUtf8());
    EXPECT_NO_THROW(direct.Open());
    // Removed again so later tests do not inherit it.
    qunsetenv("KM_DB_PASSWORD");

    km::Connection wrong;
    wrong.SetConnectionString(AdoString(QStringLiteral("Wr0ngSecret")));
    try {
        wrong.Open();
        FAIL() << "connected with a wrong password";
    } catch (const km::SqlError& e) {
        // The error text for a failed login must not repeat the password given.
        EXPECT_FALSE(e.message().contains(QStringLiteral("Wr0ngSecret"))) << e.message().toStdString();
    }
}

}  // namespace

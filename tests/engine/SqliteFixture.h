/*
 * Gives each database test a new SQLite file in a temporary folder. SetUp first fills the file
 * through Qt's SQL module on a separate named connection, then points a km::Connection at the same
 * file through a connection string. Table and Query return datasets that borrow that connection
 * and that this code does not open, so they should not outlive the fixture.
 */
#pragma once

#include "data/Connection.h"
#include "data/SqlDataSets.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kmtest {

// A real SQLite file in a temporary folder with customers (n rows, id 1..n,
// name "C<id>", country alternating "DE"/"FR", every fifth email null) and
// orders (two per customer: amounts id*10 and id*10+5).
class SqliteFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary folder there is no place for the database file.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("shop.sqlite"));
        Fill(200);
        connection = std::make_unique<km::Connection>();
        connection->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
    }

    void Fill(int n)
    {
        // A named connection keeps the filling separate from Qt's default connection.
        const QString name = QStringLiteral("fill");
        {
            // The inner scope destroys db and q before removeDatabase, so the connection is no
            // longer in use when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, country TEXT, email TEXT)"));
            q.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, amount REAL)"));
            q.exec(QStringLiteral("CREATE INDEX customers_by_name ON customers(name DESC)"));
            // One transaction holds all 200 customers and their 400 orders.
            db.transaction();
            for (int i = 1; i <= n; ++i) {
                q.prepare(QStringLiteral("INSERT INTO customers VALUES (?, ?, ?, ?)"));
                q.addBindValue(i);
                q.addBindValue(QStringLiteral("C%1").arg(i));
                // Odd ids get DE and even ids FR: id 1 is DE and id 2 is FR.
                q.addBindValue(i % 2 ? QStringLiteral("DE") : QStringLiteral("FR"));
                // An empty QVariant stores NULL for ids divisible by five: 5, 10 and so on.
                q.addBindValue(i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("c%1@example.com").arg(i)));
                q.exec();
                for (int k = 0; k < 2; ++k) {
                    q.prepare(QStringLiteral("INSERT INTO orders (customer_id, amount) VALUES (?, ?)"));
                    q.addBindValue(i);
                    // k = 0 and k = 1 give id * 10 and id * 10 + 5; for id 3 these are 30 and 35.
                    q.addBindValue(i * 10.0 + k * 5);
                    q.exec();
                }
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::unique_ptr<km::TableDataSet> Table(const QString& tableName)
    {
        auto t = std::make_unique<km::TableDataSet>();
        t->SetConnection(connection.get());
        t->TableName = tableName;
        return t;
    }

    std::unique_ptr<km::QueryDataSet> Query(const QString& sql)
    {
        auto q = std::make_unique<km::QueryDataSet>();
        q->SetConnection(connection.get());
        q->SetSql({sql});
        return q;
    }

    // The folder and its file are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<km::Connection> connection;
};

}  // namespace kmtest

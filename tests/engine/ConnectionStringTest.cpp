/*
 * Checks how connection strings become Qt SQL driver settings, and how their password part is
 * masked, stripped, replaced or read. Each parse case gives the raw text and the expected driver,
 * database, host, port, user and password. A port of -1 means no port was given. A relative SQLite
 * path is resolved against the base directory passed as "/tpl".
 */
#include "data/ConnectionString.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    const char* driver;
    const char* database;
    const char* host;
    int port;
    const char* user;
    const char* password;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, MapsToQtDriver)
{
    const ParseCase& c = GetParam();
    // The second argument is the base for relative Data Source paths. "shop.sqlite" becomes
    // "/tpl/shop.sqlite", while "/data/shop.sqlite" is kept as it is.
    const km::ConnectionSettings s = km::ParseConnectionString(QString::fromUtf8(c.text), QStringLiteral("/tpl"));
    EXPECT_EQ(s.Driver, QString::fromUtf8(c.driver));
    EXPECT_EQ(s.Database, QString::fromUtf8(c.database));
    EXPECT_EQ(s.Host, QString::fromUtf8(c.host));
    EXPECT_EQ(s.Port, c.port);
    EXPECT_EQ(s.User, QString::fromUtf8(c.user));
    EXPECT_EQ(s.Password, QString::fromUtf8(c.password));
}

// A Data Source of host:port is split, giving 5433 in the fourth case. A trailing segment "x" with
// no '=' does not reach the password, and a double-quoted value keeps its ';'. For MSDASQL, DSN
// and UID stay together as the database text while PWD becomes the password. A QtDriver value is
// upper-cased.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseTest,
    ::testing::Values(
        ParseCase{"Provider=SQLite;Data Source=/data/shop.sqlite", "QSQLITE", "/data/shop.sqlite", "", -1, "", ""},
        ParseCase{"Provider=SQLite;Data Source=shop.sqlite", "QSQLITE", "/tpl/shop.sqlite", "", -1, "", ""},
        ParseCase{"Data Source=data/shop.sqlite", "QSQLITE", "/tpl/data/shop.sqlite", "", -1, "", ""},
        ParseCase{"Provider=PostgreSQL;Data Source=db.local:5433;Initial Catalog=shop;User ID=ann;Password=s;x",
                  "QPSQL", "shop", "db.local", 5433, "ann", "s"},
        ParseCase{"Provider=PostgreSQL;Data Source=db.local;Initial Catalog=shop;User ID=ann;Password=\"a;b\"",
                  "QPSQL", "shop", "db.local", -1, "ann", "a;b"},
        ParseCase{"Provider=MSDASQL;DSN=shop;UID=ann;PWD=pw", "QODBC", "DSN=shop;UID=ann", "", -1, "ann", "pw"},
        ParseCase{"QtDriver=QPSQL;Database=shop;Host=127.0.0.1;Port=5432;User=ann;Password=pw", "QPSQL", "shop",
                  "127.0.0.1", 5432, "ann", "pw"},
        ParseCase{"QtDriver=qsqlite;Database=:memory:", "QSQLITE", ":memory:", "", -1, "", ""}));

struct MaskCase {
    const char* text;
    const char* masked;
    const char* stripped;
};

class MaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTest, HidesPassword)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(km::MaskPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked));
    EXPECT_EQ(km::StripPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.stripped));
}

// Masking swaps only the password value for four asterisks, whether the key is spelled Password or
// pwd. Stripping drops the whole pair and its separator. A text with no password comes back
// unchanged from both.
INSTANTIATE_TEST_SUITE_P(
    Texts, MaskTest,
    ::testing::Values(MaskCase{"Provider=SQLite;Data Source=a.db", "Provider=SQLite;Data Source=a.db",
                               "Provider=SQLite;Data Source=a.db"},
                      MaskCase{"Provider=PostgreSQL;User ID=u;Password=secret", "Provider=PostgreSQL;User ID=u;Password=****",
                               "Provider=PostgreSQL;User ID=u"},
                      MaskCase{"DSN=x;pwd=secret;UID=u", "DSN=x;pwd=****;UID=u", "DSN=x;UID=u"}));

// WithPassword replaces an existing value or appends ";Password=..." when none is present.
// PasswordOf also reads the PWD spelling.
TEST(ConnectionStringTest, WithPasswordReplacesOrAdds)
{
    EXPECT_EQ(km::WithPassword(QStringLiteral("A=1;Password=x"), QStringLiteral("y")), QStringLiteral("A=1;Password=y"));
    EXPECT_EQ(km::WithPassword(QStringLiteral("A=1"), QStringLiteral("y")), QStringLiteral("A=1;Password=y"));
    EXPECT_EQ(km::PasswordOf(QStringLiteral("A=1;PWD=z")), QStringLiteral("z"));
}

}  // namespace

/*
 * Checks how a dotted field path is resolved to a dataset and field, and how values and null tests
 * behave with typed persistent fields. In the path tests, customers is placed on the dialog form
 * as "Customers", and orders is passed as the current dataset.
 */
#include "data/Components.h"
#include "engine/FieldAccess.h"
#include "platform/Error.h"
#include "SqliteFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// field is the expected field name, empty when the path resolves to nothing.
struct PathCase {
    const char* text;
    bool current;     // resolved against the current dataset
    const char* field;
};

class FieldAccessTest : public kmtest::SqliteFixture, public ::testing::WithParamInterface<PathCase> {};

// Parenting and naming the table is what lets a path prefix reach it. The prefix is matched in any
// case and may begin with DialogForm. A quoted field is unquoted, but "a.b" resolves to no field.
TEST_P(FieldAccessTest, FindDataField)
{
    auto table = Table(QStringLiteral("customers"));
    table->setParent(&DialogForm());
    table->setObjectName(QStringLiteral("Customers"));
    auto other = Table(QStringLiteral("orders"));
    const TkmDataFieldRef ref = FindDataField(QString::fromUtf8(GetParam().text), other.get());
    EXPECT_EQ(ref.DataSet, GetParam().current ? other.get() : table.get());
    EXPECT_EQ(ref.Field, QString::fromUtf8(GetParam().field));
}

INSTANTIATE_TEST_SUITE_P(Paths, FieldAccessTest,
                         ::testing::Values(PathCase{"amount", true, "amount"}, PathCase{"nosuch", true, ""},
                                           PathCase{"Customers.name", false, "name"},
                                           PathCase{"customers.\"email\"", false, "email"},
                                           PathCase{"DialogForm.Customers.country", false, "country"},
                                           PathCase{"Customers.\"a.b\"", false, ""}));

using FieldValueTest = kmtest::SqliteFixture;

// A null becomes the empty value of the persistent field's type: an empty string for ftString and
// 0 for ftInteger. Reading a value opens the query. FieldIsNull is true for a null, for an unknown
// field and for a null dataset.
TEST_F(FieldValueTest, NullsBecomeEmptyValuesAndTheDatasetOpens)
{
    auto q = Query(QStringLiteral("SELECT NULL AS t, CAST(NULL AS INTEGER) AS i, 'x' AS s"));
    q->PersistentFields().push_back({QStringLiteral("t"), km::ftString, 10, false, {}, {}, {}, {}});
    q->PersistentFields().push_back({QStringLiteral("i"), km::ftInteger, 0, false, {}, {}, {}, {}});
    q->PersistentFields().push_back({QStringLiteral("s"), km::ftString, 0, false, {}, {}, {}, {}});
    EXPECT_TRUE(FieldValue(*q, QStringLiteral("t")).identical(km::Variant(QString())));
    EXPECT_TRUE(q->Active());
    EXPECT_TRUE(FieldValue(*q, QStringLiteral("I")).identical(km::Variant(0)));
    EXPECT_TRUE(FieldValue(*q, QStringLiteral("s")).identical(km::Variant(QStringLiteral("x"))));
    EXPECT_TRUE(FieldIsNull(QStringLiteral("t"), q.get()));
    EXPECT_FALSE(FieldIsNull(QStringLiteral("s"), q.get()));
    EXPECT_TRUE(FieldIsNull(QStringLiteral("nosuch"), q.get()));
    EXPECT_TRUE(FieldIsNull(QStringLiteral("s"), nullptr));
}

// A dataset whose database cannot list its fields says why, instead of
// answering that the field does not exist.
TEST_F(FieldValueTest, FieldListingFailureReachesTheCaller)
{
    // The table does not exist, so listing fields fails. The error must reach the caller and name
    // the table, rather than the lookup quietly finding no field.
    auto q = Query(QStringLiteral("SELECT * FROM nosuch_table"));
    try {
        FindDataField(QStringLiteral("name"), q.get());
        ADD_FAILURE() << "no error";
    } catch (const km::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("nosuch_table"))) << error.message().toStdString();
    }
}

}  // namespace

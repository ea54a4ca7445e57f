/*
 * Evaluates filter expressions against one fixed record supplied through a name-to-value callback.
 * Covers comparisons, AND, OR, NOT, LIKE patterns, null tests, bare boolean fields, bracketed
 * names and both kinds of quote. Malformed texts must throw SqlError when the expression is built,
 * before any record is matched.
 */
#include "data/FilterExpression.h"
#include "data/SqlError.h"

#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* filter;
    bool expected;
};

class FilterTest : public ::testing::TestWithParam<FilterCase> {};

// Record: Name "Anna Weber", Country "Germany", Amount 120, Paid true, Note null.
km::Variant Field(const QString& name)
{
    // Keys are upper-case and the asked name is upper-cased too, so field names match in any case.
    // Any other name, such as Note, yields a null value.
    static const QHash<QString, km::Variant> record{
        {QStringLiteral("NAME"), km::Variant(QStringLiteral("Anna Weber"))},
        {QStringLiteral("COUNTRY"), km::Variant(QStringLiteral("Germany"))},
        {QStringLiteral("AMOUNT"), km::Variant(120)},
        {QStringLiteral("PAID"), km::Variant(true)},
        {QStringLiteral("ORDER DATE"), km::Variant(QStringLiteral("2024-01-05"))},
    };
    return record.value(name.toUpper(), km::Variant::null());
}

TEST_P(FilterTest, Matches)
{
    const km::FilterExpression f(QString::fromUtf8(GetParam().filter));
    EXPECT_EQ(f.Matches(Field), GetParam().expected) << GetParam().filter;
}

// String equality ignores case. In LIKE, * and % match any run of characters, while ? and _ match
// exactly one, so 'Ann_Weber' is one character short and 'Ann___Weber' one too long. Comparing
// against a null is false. A doubled quote stands for one quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    ::testing::Values(FilterCase{"Country = 'Germany'", true}, FilterCase{"country = 'germany'", true},
                      FilterCase{"Country <> 'Germany'", false}, FilterCase{"Amount > 100", true},
                      FilterCase{"Amount >= 120 AND Amount <= 120", true}, FilterCase{"Amount < 100.5", false},
                      FilterCase{"Amount != 120 OR Country = 'Germany'", true},
                      FilterCase{"NOT (Amount = 120)", false}, FilterCase{"Name LIKE 'A*'", true},
                      FilterCase{"Name LIKE '%Web%'", true}, FilterCase{"Name LIKE 'Ann? W*'", true},
                      FilterCase{"Name LIKE 'B*'", false}, FilterCase{"Name LIKE 'Ann_ Weber'", true},
                      FilterCase{"Name LIKE '_nna_Weber'", true}, FilterCase{"Name LIKE 'Ann_Weber'", false},
                      FilterCase{"Name LIKE 'Anna Weber_'", false}, FilterCase{"Name LIKE 'Ann___Weber'", false},
                      FilterCase{"Note IS NULL", true},
                      FilterCase{"Note IS NOT NULL", false}, FilterCase{"Note = 'x'", false},
                      FilterCase{"Paid", true}, FilterCase{"NOT Paid", false},
                      FilterCase{"[Order Date] = '2024-01-05'", true}, FilterCase{"Name = 'It''s'", false},
                      FilterCase{"(Amount > 200 OR Paid) AND Country = \"Germany\"", true}));

class BadFilterTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadFilterTest, Raises)
{
    EXPECT_THROW(km::FilterExpression(QString::fromUtf8(GetParam())), km::SqlError);
}

// Covers an unclosed string, an unclosed parenthesis, a missing operand, two terms with no
// operator between them, and a stray character.
INSTANTIATE_TEST_SUITE_P(Cases, BadFilterTest,
                         ::testing::Values("Name = 'open", "(Amount > 1", "Amount >", "Amount = 1 Paid", "#"));

}  // namespace

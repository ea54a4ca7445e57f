/*
 * Tests TkmVariables as a name and value list whose names match without letter case, whose index
 * access tolerates bad indices, which can be kept sorted and which can be copied with Assign. It
 * then runs TkmFunctionSplitter over table cases and checks which calls of the matched functions
 * it collects from an expression text, including calls reached through variables named in that
 * text. Every splitter case shares one match list and one variable list, both built in the test
 * body.
 */
#include "script/FunctionSplitter.h"
#include "script/Variables.h"
#include "support/TestSupport.h"

using km::Variant;
using km::script::TkmFunctionSplitter;
using km::script::TkmVariables;

namespace {

TEST(Variables, NamesAreUniqueAndMatchedWithoutLetterCase)
{
    TkmVariables v;
    v.SetVariable(QStringLiteral("Total"), Variant(1));
    // The second set differs only in letter case, so it overwrites the first entry's value but
    // keeps the first spelling: the count stays 1 and the name stays "Total".
    v.SetVariable(QStringLiteral("TOTAL"), Variant(2));
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.GetNameAt(0), QStringLiteral("Total"));
    EXPECT_EQ(v.GetVariable(QStringLiteral("total")).toInt(), 2);
    EXPECT_TRUE(v.GetVariable(QStringLiteral("missing")).isNull());
}

TEST(Variables, OutOfRangeAccessIsHarmless)
{
    TkmVariables v;
    v.SetVariable(QStringLiteral("a"), Variant(1));
    EXPECT_EQ(v.GetNameAt(5), QString());
    // A read outside the range gives the value 0 rather than null, which identical() checks; the
    // write and delete at index 3 below change nothing.
    EXPECT_TRUE(v.GetValueAt(-1).identical(Variant(0)));
    v.SetValueAt(3, Variant(9));
    v.DeleteAt(3);
    EXPECT_EQ(v.Count(), 1);
}

TEST(Variables, InsertAtPlacesNameWithValueZero)
{
    TkmVariables v;
    v.SetVariable(QStringLiteral("a"), Variant(1));
    v.SetVariable(QStringLiteral("b"), Variant(2));
    v.InsertAt(0, QStringLiteral("c"));
    EXPECT_EQ(v.GetNameAt(0), QStringLiteral("c"));
    EXPECT_TRUE(v.GetValueAt(0).identical(Variant(0)));
    // After "c" is inserted at 0 the order is c, a, b, so "B", matched without case, is at index
    // 2.
    EXPECT_EQ(v.IndexOf(QStringLiteral("B")), 2);
}

TEST(Variables, SortedListFindsByBinarySearchAndKeepsOrder)
{
    TkmVariables v;
    for (const char* name : {"delta", "Alpha", "charlie", "bravo"})
        v.SetVariable(QString::fromLatin1(name), Variant(QString::fromLatin1(name)));
    // Turning sorting on reorders the four existing names, and the later "Beta" lands between
    // "Alpha" and "bravo", so the order ignores letter case.
    v.SetSorted(true);
    v.SetVariable(QStringLiteral("Beta"), Variant(5));
    QStringList names;
    for (int i = 0; i < v.Count(); ++i)
        names.append(v.GetNameAt(i));
    EXPECT_EQ(names, QStringList({"Alpha", "Beta", "bravo", "charlie", "delta"}));
    // In the sorted list Alpha, Beta, bravo, charlie, delta, "CHARLIE" is found at 3; an absent
    // name gives -1.
    EXPECT_EQ(v.IndexOf(QStringLiteral("CHARLIE")), 3);
    EXPECT_EQ(v.IndexOf(QStringLiteral("echo")), -1);
}

TEST(Variables, AssignCopiesPairsInOrder)
{
    TkmVariables a;
    a.SetVariable(QStringLiteral("x"), Variant(1));
    a.SetVariable(QStringLiteral("y"), Variant(QStringLiteral("t")));
    TkmVariables b;
    b.SetVariable(QStringLiteral("old"), Variant(3));
    // Assign replaces b's pairs rather than merging into them, so "old" is gone afterwards.
    b.Assign(a);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(b.GetNameAt(1), QStringLiteral("y"));
    EXPECT_EQ(b.GetVariable(QStringLiteral("old")).isNull(), true);
}

// ---- function splitter ----------------------------------------------------------

struct SplitCase {
    const char* name;
    const char* text;
    QStringList expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class FunctionSplitter : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FunctionSplitter, CollectsCallsOfMatchedFunctions)
{
    // The match list mixes letter cases. Net holds a SUM call for the expansion cases, and Loop
    // refers to itself for the self-reference case.
    const QStringList match{QStringLiteral("SUM"), QStringLiteral("count")};
    TkmVariables variables;
    variables.SetVariable(QStringLiteral("Net"), Variant(QStringLiteral("SUM([Amount]) - 1")));
    variables.SetVariable(QStringLiteral("Loop"), Variant(QStringLiteral("[Loop] + SUM(1)")));
    QStringList output;
    TkmFunctionSplitter(match, variables, output).CollectCalls(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(output, GetParam().expected);
}

// In keeps_blank_before_call the collected text keeps the blank before SUM. In
// arguments_first_then_call the inner COUNT(a) comes out before the outer SUM. In
// self_reference_is_cut the [Loop] inside Loop's own value is not expanded again, so only its
// SUM(1) is collected.
INSTANTIATE_TEST_SUITE_P(
    Cases, FunctionSplitter,
    ::testing::Values(
        SplitCase{"keeps_blank_before_call", "[Price] * SUM([Qty])", {" SUM([Qty])"}},
        SplitCase{"quoted_text_gives_nothing", "'SUM(1)'", {}},
        SplitCase{"match_ignores_letter_case", "Count(x) + sum(y)", {"Count(x)", " sum(y)"}},
        SplitCase{"arguments_first_then_call", "SUM(COUNT(a))", {"COUNT(a)", "SUM(COUNT(a))"}},
        SplitCase{"arguments_are_trimmed_before_splitting", "IF(a, SUM(b), 0)", {"SUM(b)"}},
        SplitCase{"bracketed_variable_is_expanded", "[Net] / 2", {"SUM([Amount])"}},
        SplitCase{"plain_variable_is_expanded", "1 + Net", {"SUM([Amount])"}},
        SplitCase{"self_reference_is_cut", "[Loop]", {" SUM(1)"}},
        SplitCase{"empty_text", "   ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

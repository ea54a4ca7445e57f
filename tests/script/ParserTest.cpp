/*
 * Exercises TkmParser, which turns infix expression text into a postfix string with operator codes
 * and evaluates that string to a Variant. Table-driven cases pin the result type and text of
 * evaluation, the stored postfix form as rendered by showPostfix, the static readers for
 * identifiers, bracketed names, quoted strings and call arguments, and exact error messages.
 * Further tests check what OnResolveName and OnCallFunction receive, that a callback may re-enter
 * the same parser, and that callback exceptions propagate. Operand-depth limits, failing literals
 * in untaken branches, and decimal separators under a changed FormatSettings come last.
 */
#include "platform/Error.h"
#include "platform/Locale.h"
#include "script/Parser.h"
#include "script/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <QStringList>

using km::Variant;
using km::VarType;
using km::script::TkmParser;

namespace {

// gtest case names may hold only letters, digits and underscores, so every other character becomes
// '_'. The unsigned char cast keeps negative char values out of std::isalnum.
std::string caseName(const char* name)
{
    std::string s;
    for (const char* p = name; *p; ++p)
        s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return s;
}

// ---- evaluation -------------------------------------------------------------

struct EvalCase {
    const char* name;
    const char* expression;
    // Expected Variant type of the result, compared by type name so that a failure prints readable
    // names.
    VarType type;
    // Expected result of Variant::toString; Null results print as empty text.
    const char* text;
};

void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.name; }

class ParserEvaluate : public ::testing::TestWithParam<EvalCase> {};

TEST_P(ParserEvaluate, GivesTypeAndText)
{
    const EvalCase& c = GetParam();
    TkmParser parser;
    const Variant v = parser.Evaluate(QString::fromUtf8(c.expression));
    // Type names are compared as std::string, so a mismatch shows both names rather than enum
    // values.
    EXPECT_EQ(Variant::typeName(v.type()), std::string(Variant::typeName(c.type))) << c.expression;
    EXPECT_EQ(v.toString(), QString::fromUtf8(c.text)) << c.expression;
}

// Numeric literals parse as Float, while comparisons and division by zero give Integer. "and"
// multiplies: 3 and 2 gives 6. It binds like *, so 1 = 1 and 2 = 2 reads as (1 = (1 and 2)) = 2,
// which is (1 = 2) = 2, then 0 = 2, giving 0. ROUND sends halves to the even neighbour. INT snaps
// values within a tiny distance of a whole number. A ';' outside a string ends the expression, so
// "1 + 2 ; 5" gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserEvaluate,
    ::testing::Values(
        EvalCase{"empty_text_is_integer_0", "", VarType::Integer, "0"},
        EvalCase{"blanks_only_is_integer_0", "   ", VarType::Integer, "0"},
        EvalCase{"numbers_are_floats", "42", VarType::Float, "42"},
        EvalCase{"times_binds_tighter_than_plus", "1 + 2 * 3", VarType::Float, "7"},
        EvalCase{"minus_groups_from_the_left", "10 - 4 - 3", VarType::Float, "3"},
        EvalCase{"division_is_floating", "7 / 2", VarType::Float, "3.5"},
        EvalCase{"division_by_zero_gives_0", "7 / 0", VarType::Integer, "0"},
        EvalCase{"division_by_zero_float", "7 / (1 - 1)", VarType::Integer, "0"},
        EvalCase{"parentheses", "(1 + 2) * 3", VarType::Float, "9"},
        EvalCase{"comparison_gives_integer", "3 > 2", VarType::Integer, "1"},
        EvalCase{"comparison_false", "3 < 2", VarType::Integer, "0"},
        EvalCase{"greater_equal", "2 >= 2", VarType::Integer, "1"},
        EvalCase{"less_equal", "3 <= 2", VarType::Integer, "0"},
        EvalCase{"not_equal", "3 <> 2", VarType::Integer, "1"},
        EvalCase{"true_is_boolean", "TRUE", VarType::Boolean, "True"},
        EvalCase{"false_any_case", "fAlSe", VarType::Boolean, "False"},
        EvalCase{"doubled_quote", "'it''s'", VarType::String, "it's"},
        EvalCase{"concatenation", "'a' + 'b'", VarType::String, "ab"},
        EvalCase{"comma_decimal", "1,5 + 1", VarType::Float, "2.5"},
        EvalCase{"int_snaps_near_whole", "INT(2.9999999999999)", VarType::Float, "3"},
        EvalCase{"int_truncates_toward_zero", "INT(-2.5)", VarType::Float, "-2"},
        EvalCase{"frac", "FRAC(2.75)", VarType::Float, "0.75"},
        EvalCase{"round_half_to_even_down", "ROUND(2.5)", VarType::Integer, "2"},
        EvalCase{"round_half_to_even_up", "ROUND(3.5)", VarType::Integer, "4"},
        EvalCase{"str_of_number", "STR(1.5) + 'x'", VarType::String, "1.5x"},
        EvalCase{"str_of_null_is_empty", "STR(unknown)", VarType::String, ""},
        EvalCase{"mod", "10 mod 3", VarType::Integer, "1"},
        // MOD binds like * and /: tighter than + and -, from the left with * and /.
        EvalCase{"mod_before_plus", "1 + 7 mod 4", VarType::Float, "4"},
        EvalCase{"mod_before_minus", "10 - 7 mod 4", VarType::Float, "7"},
        EvalCase{"mod_after_times", "2 * 7 mod 4", VarType::Integer, "2"},
        EvalCase{"mod_after_divide", "20 / 4 mod 3", VarType::Integer, "2"},
        EvalCase{"times_after_mod", "7 mod 4 * 2", VarType::Float, "6"},
        EvalCase{"and_multiplies", "3 and 2", VarType::Float, "6"},
        EvalCase{"or_of_integers_is_bitwise", "(1 > 0) or (2 > 0)", VarType::Integer, "1"},
        EvalCase{"and_binds_like_times", "1 = 1 and 2 = 2", VarType::Integer, "0"},
        EvalCase{"parenthesised_comparisons", "(1 = 1) and (2 = 2)", VarType::Integer, "1"},
        EvalCase{"not_binds_before_comparison", "not 0 = 1", VarType::Integer, "1"},
        EvalCase{"unary_minus", "-3 * 2", VarType::Float, "-6"},
        EvalCase{"unary_plus", "+3", VarType::Float, "3"},
        EvalCase{"copy", "COPY('abcdef', 2, 3)", VarType::String, "bcd"},
        EvalCase{"copy_past_the_end", "COPY('abc', 3, 10)", VarType::String, "c"},
        EvalCase{"if_true_branch", "IF(2 > 1, 'yes', 'no')", VarType::String, "yes"},
        EvalCase{"if_false_branch", "IF(1 > 2, 'yes', 'no')", VarType::String, "no"},
        EvalCase{"strtodate", "STRTODATE('2024-3-5')", VarType::DateTime, "2024-3-5"},
        EvalCase{"semicolon_after_blank", "1 + 2 ; 5", VarType::Float, "3"},
        EvalCase{"semicolon_after_operand", "1 + 2; 5", VarType::Float, "3"},
        EvalCase{"semicolon_inside_string", "'a;b'", VarType::String, "a;b"},
        EvalCase{"unknown_name_is_null", "price", VarType::Null, ""},
        EvalCase{"unknown_function_is_null", "F(1)", VarType::Null, ""}),
    [](const auto& info) { return caseName(info.param.name); });

// ---- postfix form -------------------------------------------------------------

struct PostfixCase {
    const char* infix;
    // The expected text; for example "1 2 3 *+" means operands first, then * and +.
    const char* postfix;  // operator codes spelled out by showPostfix
};

void PrintTo(const PostfixCase& c, std::ostream* os) { *os << c.infix; }

class ParserToPostfix : public ::testing::TestWithParam<PostfixCase> {};

TEST_P(ParserToPostfix, GivesStoredForm)
{
    // ToPostfix is static, so no parser instance or callbacks take part.
    EXPECT_EQ(kmtest::showPostfix(TkmParser::ToPostfix(QString::fromUtf8(GetParam().infix))),
              QString::fromUtf8(GetParam().postfix));
}

// Function calls such as SUM(...), bracketed names, quoted names and indexed names stay whole as
// single operands. Built-ins such as INT become operator codes after their argument. No separator
// follows a call operand, as in "SUM([x], MasterData1)2 *". An unbalanced "(1" keeps the "(" at
// the end instead of raising.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserToPostfix,
    ::testing::Values(PostfixCase{"1 + 2 * 3", "1 2 3 *+"},
                      PostfixCase{"a = 1 and b = 2", "a 1 b {AND}=2 ="},
                      PostfixCase{"not a = b", "a {NOT}b ="},
                      PostfixCase{"-x", "x {NEG}"},
                      PostfixCase{"a >= b", "a b {>=}"},
                      PostfixCase{"a <> b", "a b {<>}"},
                      PostfixCase{"'it''s' + [Table1.\"Qty\"]", "'it''s' [Table1.\"Qty\"] +"},
                      PostfixCase{"SUM([x], MasterData1) * 2", "SUM([x], MasterData1)2 *"},
                      PostfixCase{"Arr[2] + 1", "Arr[2] 1 +"},
                      PostfixCase{"Table1.\"Order No\" - 1", "Table1.\"Order No\" 1 -"},
                      PostfixCase{"INT(x) mod 2", "x {INT}2 {MOD}"},
                      PostfixCase{"(1", "1 ("}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Two texts are compared by their postfix forms, so the expected grouping needs no hand-written
// operator codes.
TEST(ParserPostfixForm, AndBindsLikeTimesAndComparisonsLoosest)
{
    // a = 1 and b = 2 reads as (a = (1 and b)) = 2.
    EXPECT_EQ(kmtest::showPostfix(TkmParser::ToPostfix(QStringLiteral("a = 1 and b = 2"))),
              kmtest::showPostfix(TkmParser::ToPostfix(QStringLiteral("(a = (1 and b)) = 2"))));
}

// ---- reading helpers ----------------------------------------------------------

struct IdentifierCase {
    const char* text;
    // Start index passed to ReadIdentifier.
    int start;
    const char* identifier;
    // Expected position after the call: the first character not taken into the identifier.
    int end;
};

void PrintTo(const IdentifierCase& c, std::ostream* os) { *os << c.text; }

class ParserReadIdentifier : public ::testing::TestWithParam<IdentifierCase> {};

// Leading blanks and tabs are skipped. Reading stops at a blank, an operator, '[' or '(' outside
// double quotes. Inside double quotes, blanks and '-' belong to the name, as in "Order No" and
// "A-B".
TEST_P(ParserReadIdentifier, StopsOnDelimiterOutsideDoubleQuotes)
{
    const IdentifierCase& c = GetParam();
    qsizetype pos = c.start;
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(TkmParser::ReadIdentifier(text, pos), QString::fromUtf8(c.identifier));
    EXPECT_EQ(pos, c.end);
}

// The fifth case shows that ',', ';', '.', ']' and a single quote do not end an identifier. The
// last case shows that empty text gives an empty result with the position unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ParserReadIdentifier,
                         ::testing::Values(IdentifierCase{"abc+1", 0, "abc", 3},
                                           IdentifierCase{"  \tabc def", 0, "abc", 6},
                                           IdentifierCase{"Table1.\"Order No\" + 1", 0, "Table1.\"Order No\"", 17},
                                           IdentifierCase{"Query1.\"A-B\"-2", 0, "Query1.\"A-B\"", 12},
                                           IdentifierCase{"a,b;c.d]e'f g", 0, "a,b;c.d]e'f", 11},
                                           IdentifierCase{"Arr[3]", 0, "Arr", 3},
                                           IdentifierCase{"x(1)", 0, "x", 1},
                                           IdentifierCase{"", 0, "", 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct BracketCase {
    const char* text;
    int start;
    const char* inner;
    int end;
};

void PrintTo(const BracketCase& c, std::ostream* os) { *os << c.text; }

class ParserReadBracketedName : public ::testing::TestWithParam<BracketCase> {};

TEST_P(ParserReadBracketedName, FindsMatchingBracketOutsideQuotes)
{
    const BracketCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    qsizetype start = c.start;
    // end starts at -1 so that each case proves the call writes it.
    qsizetype end = -1;
    EXPECT_EQ(TkmParser::ReadBracketedName(text, start, end), QString::fromUtf8(c.inner));
    EXPECT_EQ(end, c.end);
}

// end is the index of the matching ']'. Nested brackets are counted, and ']' inside double or
// single quotes is skipped. Text not starting with '[' gives an empty result and end 0. An
// unclosed "[open" returns the rest, with end at the text length, 5.
INSTANTIATE_TEST_SUITE_P(Cases, ParserReadBracketedName,
                         ::testing::Values(BracketCase{"[Price] * 2", 0, "Price", 6},
                                           BracketCase{"[a[1]] + 1", 0, "a[1]", 5},
                                           BracketCase{"[T.\"x]y\"]", 0, "T.\"x]y\"", 8},
                                           BracketCase{"[IF(a, ']', b)]", 0, "IF(a, ']', b)", 14},
                                           BracketCase{"x [a]", 0, "", 0},
                                           BracketCase{"[open", 0, "open", 5}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ParserReadQuotedString, KeepsQuotesAndDoubledQuotes)
{
    const QString text = QStringLiteral("x 'it''s' + 1");
    qsizetype pos = 2;
    // The result keeps the outer quotes and the doubled inner quote. pos ends just past the
    // closing quote: index 9 in "x 'it''s' + 1".
    EXPECT_EQ(TkmParser::ReadQuotedString(text, pos), QStringLiteral("'it''s'"));
    EXPECT_EQ(pos, 9);
}

struct ArgumentsCase {
    const char* text;
    const char* first;
    const char* second;
    const char* third;
    // Expected position just past the closing ')'.
    int end;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.text; }

class ParserReadArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ParserReadArguments, SplitsAtTopLevelCommas)
{
    const ArgumentsCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // ReadArguments starts with pos on the opening parenthesis.
    qsizetype pos = text.indexOf(QLatin1Char('('));
    const km::script::ArgumentTexts args = TkmParser::ReadArguments(text, pos);
    EXPECT_EQ(args[0], QString::fromUtf8(c.first));
    EXPECT_EQ(args[1], QString::fromUtf8(c.second));
    EXPECT_EQ(args[2], QString::fromUtf8(c.third));
    EXPECT_EQ(pos, c.end);
}

// Arguments are split only at commas outside nested calls and quotes, and are kept untrimmed.
// Missing slots stay empty. Everything after the second top-level comma stays in the third text,
// so "c, d" is not split.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserReadArguments,
    ::testing::Values(ArgumentsCase{"F( [x] , 2)", " [x] ", " 2", "", 11},
                      ArgumentsCase{"F()+1", "", "", "", 3},
                      ArgumentsCase{"F(G(1, 2), 'a,b', c)", "G(1, 2)", " 'a,b'", " c", 20},
                      ArgumentsCase{"F(a, b, c, d)", "a", " b", " c, d", 13}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The message quotes the whole text, so the failing call can be found in a larger script.
TEST(ParserArguments, UnclosedCallRaisesNamingTheCall)
{
    qsizetype pos = 1;
    try {
        TkmParser::ReadArguments(QStringLiteral("F(1, (2)"), pos);
        FAIL() << "no error";
    } catch (const km::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Missing \")\" in \"F(1, (2)\""));
    }
}

// ---- callbacks ------------------------------------------------------------------

// Records what the parser asks for; answers names from a table.
class Recorder {
public:
    // The callbacks capture this, so a Recorder must stay alive and in place for as long as the
    // parser may call them. Names other than PRICE leave the value untouched, and every function
    // call answers 7.
    explicit Recorder(TkmParser& parser)
    {
        parser.OnResolveName = [this](const QString& name, Variant& value) {
            names.append(name);
            if (name == QLatin1String("PRICE"))
                value = Variant(2.5);
        };
        parser.OnCallFunction = [this](const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                       Variant& value) {
            calls.append(name + QLatin1Char('|') + p1.toString() + QLatin1Char('|') + p2.toString() +
                         QLatin1Char('|') + p3.toString());
            value = Variant(7);
        };
    }
    QStringList names;
    QStringList calls;
};

TEST(ParserCallbacks, PlainNamesUpperCasedBracketedNamesAsWritten)
{
    TkmParser parser;
    Recorder r(parser);
    // "price" reaches the callback as PRICE, resolves to 2.5, and 2.5 * 2 gives 5.
    EXPECT_EQ(parser.Evaluate(QStringLiteral("price * 2")).toString(), QStringLiteral("5"));
    // A bracketed name is passed exactly as written, so "price" here does not match PRICE.
    parser.Evaluate(QStringLiteral("[price]"));
    EXPECT_EQ(r.names, (QStringList{QStringLiteral("PRICE"), QStringLiteral("price")}));
}

// Only the branch that IF chooses is resolved: 1 > 2 is false, so B is asked for and A never is.
TEST(ParserCallbacks, IfAsksOnlyForTheChosenBranch)
{
    TkmParser parser;
    Recorder r(parser);
    parser.Evaluate(QStringLiteral("IF(1 > 2, [A], [B])"));
    EXPECT_EQ(r.names, QStringList{QStringLiteral("B")});
}

TEST(ParserCallbacks, FunctionGetsUpperCasedNameAndUntrimmedArgumentTexts)
{
    TkmParser parser;
    Recorder r(parser);
    // The name arrives upper-cased, and the arguments arrive as raw untrimmed texts, not values,
    // so [x] is never resolved. The callback's 7 plus 1 gives 8.
    EXPECT_EQ(parser.Evaluate(QStringLiteral("f( [x] , 2) + 1")).toString(), QStringLiteral("8"));
    EXPECT_EQ(r.calls, QStringList{QStringLiteral("F| [x] | 2|")});
    EXPECT_TRUE(r.names.isEmpty());
}

TEST(ParserCallbacks, ArrayElementIsAGetArrayCall)
{
    TkmParser parser;
    Recorder r(parser);
    // An indexed read becomes a GETARRAY call, with the array name and the index text as its
    // arguments.
    parser.Evaluate(QStringLiteral("Arr[3]"));
    EXPECT_EQ(r.calls, QStringList{QStringLiteral("GETARRAY|Arr| 3|")});
}

TEST(ParserCallbacks, CallbackMayEvaluateOnTheSameParser)
{
    TkmParser parser;
    // Re-entrant evaluation: TOTAL is [Net] * 2 + 1 with Net = 10 - 4 = 6, so TOTAL is 13, and 100
    // - 13 * 3 gives 61.
    parser.OnResolveName = [&parser](const QString& name, Variant& value) {
        if (name == QLatin1String("TOTAL"))
            value = parser.Evaluate(QStringLiteral("[Net] * 2 + 1"));
        else if (name == QLatin1String("Net"))
            value = parser.Evaluate(QStringLiteral("10 - 4"));
    };
    EXPECT_EQ(parser.Evaluate(QStringLiteral("100 - total * 3")).toString(), QStringLiteral("61"));
}

TEST(ParserCallbacks, ErrorOfCallbackPropagates)
{
    TkmParser parser;
    // Any name lookup throws, and the exception must leave Evaluate unchanged.
    parser.OnResolveName = [](const QString&, Variant&) { throw km::Error(QStringLiteral("unknown")); };
    EXPECT_THROW(parser.Evaluate(QStringLiteral("1 + x")), km::Error);
}

// ---- failures -------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* expression;
    // nullptr skips the message check when only the exception type matters.
    const char* message;  // nullptr: any message
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ParserFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParserFailure, RaisesInsteadOfReadingOutsideTheStack)
{
    const FailureCase& c = GetParam();
    TkmParser parser;
    try {
        parser.Evaluate(QString::fromUtf8(c.expression));
        FAIL() << c.expression << " did not fail";
    } catch (const km::Error& e) {
        // Cases without a fixed message only need some km::Error to be raised.
        if (c.message) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A unary minus directly after a binary operator, as in "2 * -3", is reported as a missing
// operand. A lone operator is reported the same way. Malformed numbers, a string plus a number, a
// non-integer COPY position and an unreadable date must raise, but their messages are not pinned.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserFailure,
    ::testing::Values(FailureCase{"times_then_unary_minus", "2 * -3", "Operand missing in expression"},
                      FailureCase{"minus_then_unary_minus", "2 - -3", "Operand missing in expression"},
                      FailureCase{"lone_operator", "*", "Operand missing in expression"},
                      FailureCase{"unclosed_call", "F(1, 2", "Missing \")\" in \"F(1, 2\""},
                      FailureCase{"number_that_is_none", "1.2.3", nullptr},
                      FailureCase{"word_plus_number", "'abc' + 1", nullptr},
                      FailureCase{"copy_position_not_integer", "COPY('abc', 'x', 1)", nullptr},
                      FailureCase{"no_date", "STRTODATE('tomorrow')", nullptr}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(ParserLimits, MoreOperandsThanSlotsRaise)
{
    TkmParser parser;
    QString text = QStringLiteral("1");
    // Each round wraps the text in "1 - (...)", giving 40 nested levels. This must exceed the
    // parser's operand slots, while the three-level text below stays within them.
    for (int i = 0; i < 40; ++i)
        text = QStringLiteral("1 - (") + text + QLatin1Char(')');
    EXPECT_THROW(parser.Evaluate(text), km::Error);
    EXPECT_NO_THROW(parser.Evaluate(QStringLiteral("1 - (1 - (1 - 1))")));
}

TEST(ParserLimits, LiteralInBranchNotTakenDoesNotFail)
{
    TkmParser parser;
    // The malformed literal sits in the branch IF does not take, so it is never converted and
    // cannot fail.
    EXPECT_EQ(parser.Evaluate(QStringLiteral("IF(1, 'ok', 1.2.3)")).toString(), QStringLiteral("ok"));
}

TEST(ParserLimits, SameTextFailsAgainOnEveryEvaluation)
{
    TkmParser parser;
    // The postfix is built once and evaluated twice, so a failure must not leave state that lets
    // the second evaluation pass.
    const QString postfix = TkmParser::ToPostfix(QStringLiteral("2 * -3"));
    EXPECT_THROW(parser.EvaluatePostfix(postfix), km::Error);
    EXPECT_THROW(parser.EvaluatePostfix(postfix), km::Error);
}

TEST(ParserLocale, CommaAndDotAreDecimalSeparatorsUnderAnyLocale)
{
    km::FormatSettings german;
    german.decimalSeparator = QLatin1Char(',');
    // The current settings are saved and restored, so the changed decimal separator does not leak
    // into later tests.
    const km::FormatSettings saved = km::FormatSettings::current();
    km::FormatSettings::setCurrent(german);
    TkmParser parser;
    const double a = parser.Evaluate(QStringLiteral("1.5 + 1")).toDouble();
    const double b = parser.Evaluate(QStringLiteral("1,5 + 1")).toDouble();
    // Both results are taken before restoring, so the expectations check values computed under the
    // ',' separator.
    km::FormatSettings::setCurrent(saved);
    EXPECT_DOUBLE_EQ(a, 2.5);
    EXPECT_DOUBLE_EQ(b, 2.5);
}

}  // namespace

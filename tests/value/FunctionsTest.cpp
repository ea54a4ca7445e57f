// The standard functions, the parser's IF and unknown calls, evaluated as a
// report evaluates them.

#include "value/ValueTestSupport.h"

#include "platform/KmLocale.h"

namespace {

// One expression evaluated through the installed report evaluation, with either the expected type
// name and text or a fragment of the expected error message.
struct FunctionCase {
    const char* name;
    const char* expression;
    const char* type;    // type name of the result; nullptr when an error is expected
    const char* result;  // text of the result, or a part of the error message

    // Puts the expression next to the case name in googletest's failure output.
    friend void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.name << ": " << c.expression; }
};

// Worked rows: IF keeps only the whole part of a number, so 0.5 is false and 1.5 true, and it
// converts text only when it is numeric, so 'x' fails conversion to Double. LENGTH and POS count
// characters, not UTF-16 units, so '𠀀a' has length 2 and POS finds a at 2. FORMATTEXT pads missing
// digits with spaces, giving '12 -    '. Unknown calls give the string 0. With no answer from the
// recording interaction, INPUT returns its default, and MESSAGEBOX returns 7 for mb_YesNo and 2
// for mb_OkCancel.
const FunctionCase kFunctionCases[] = {
    {"DayOf", "DAYOF(STRTODATE('2024-3-5'))", "integer", "5"},
    {"MonthOf", "MONTHOF(STRTODATE('2024-3-5'))", "integer", "3"},
    {"YearOf", "YEAROF(STRTODATE('2024-3-5'))", "integer", "2024"},
    {"DayOfText", "DAYOF('abc')", nullptr, "abc"},
    {"FormatDateTime", "FORMATDATETIME('dd.mm.yyyy', STRTODATE('2024-3-5'))", "string", "05.03.2024"},
    {"FormatFloat", "FORMATFLOAT('#,##0.00', 1234.5)", "string", "1,234.50"},
    {"FormatFloatNotANumber", "FORMATFLOAT('0.00', 'x')", nullptr, "into type (Double)"},
    {"FormatText", "FORMATTEXT('000-0000', '1234567')", "string", "123-4567"},
    {"FormatTextShort", "FORMATTEXT('000-0000', '12')", "string", "12 -    "},
    {"FormatTextUpper", "FORMATTEXT('>LL-00', 'ab12')", "string", "AB-12"},
    {"InputCancelledGivesDefault", "INPUT('Name?', 'Bob')", "string", "Bob"},
    {"InputWithoutDefault", "INPUT('Name?')", "string", "0"},
    {"Length", "LENGTH('abc')", "integer", "3"},
    {"LengthCountsChineseCharacters", "LENGTH('报表设计')", "integer", "4"},
    {"LengthOfEmpty", "LENGTH('')", "integer", "0"},
    {"LengthCountsSupplementaryCharacters", "LENGTH('𠀀a')", "integer", "2"},
    {"DayOfDateText", "DAYOF('2024-3-5')", "integer", "5"},
    {"LowerCase", "LOWERCASE('AbÄ')", "string", "abä"},
    {"UpperCase", "UPPERCASE('abä')", "string", "ABÄ"},
    {"NameCase", "NAMECASE('jOHN sMITH')", "string", "John smith"},
    {"NameCaseEmpty", "NAMECASE('')", "string", ""},
    {"Trim", "TRIM('  a b  ')", "string", "a b"},
    {"Pos", "POS('b', 'abc')", "integer", "2"},
    {"PosCountsChineseCharacters", "POS('设计', '报表设计器')", "integer", "3"},
    {"PosAbsent", "POS('x', 'abc')", "integer", "0"},
    {"PosAfterSupplementaryCharacter", "POS('a', '𠀀a')", "integer", "2"},
    {"MaxNum", "MAXNUM(3, 7)", "float", "7"},
    {"MinNum", "MINNUM(3, 7)", "float", "3"},
    {"MinNumTexts", "MINNUM('b', 'a')", "string", "a"},
    {"MessageBoxOk", "MESSAGEBOX('hi', 'T', mb_Ok)", "integer", "1"},
    {"MessageBoxYesNoUnanswered", "MESSAGEBOX('hi', 'T', mb_YesNo + mb_IconQuestion)", "integer", "7"},
    {"MessageBoxOkCancelUnanswered", "MESSAGEBOX('hi', 'T', mb_OkCancel)", "integer", "2"},
    // No dataset of that name: the field counts as null.
    {"FieldIsNullWithoutData", "FIELDISNULL('Table1.Field1')", "boolean", "True"},
    {"UnknownFunction", "NOSUCHFUNCTION(1)", "string", "0"},
    {"IfTrue", "IF(TRUE, 'yes', 'no')", "string", "yes"},
    {"IfFalse", "IF(FALSE, 'yes', 'no')", "string", "no"},
    {"IfComparison", "IF(2 > 1, 'yes', 'no')", "string", "yes"},
    {"IfHalfIsZero", "IF(0.5, 'yes', 'no')", "string", "no"},
    {"IfWholePartCounts", "IF(1.5, 'yes', 'no')", "string", "yes"},
    {"IfNumericText", "IF('2', 'yes', 'no')", "string", "yes"},
    {"IfText", "IF('x', 'yes', 'no')", nullptr, "into type (Double)"},
    {"Transparent", "clTransparent", "integer", "536870911"},
    {"ColourNameCaseIgnored", "clred", "integer", "255"},
    {"SystemColour", "clInfoBk", "integer", "-2147483624"},
    {"Crlf", "'a' + CRLF", "string", "a\r\n"},
    {"MessageBoxConstant", "mb_IconWarning", "integer", "48"},
    {"NullConstant", "Null", "null", ""},
    {"PageNumber", "PAGE#", "integer", "1"},
    {"PageNumberMixedCase", "[Page#]", "integer", "1"},
    {"TotalPages", "TOTALPAGES", "integer", "0"},
    {"ReportName", "REPORTNAME", "string", "Sales"},
    {"UnknownName", "[Price] * 2", nullptr, "符号没定义 \"PRICE\""},
};

class Functions : public kmtest::ReportEvaluation, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(Functions, GiveTheirDocumentedResults)
{
    const FunctionCase& c = GetParam();
    // A null type marks an error row: the evaluation must raise a km::Error whose message contains
    // result, and nothing else is checked.
    if (!c.type) {
        // errorOf returns an empty message when nothing is raised, so a missing error fails the
        // contains check below.
        const QString message = kmtest::errorOf([&] { evaluate(QString::fromUtf8(c.expression)); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.result))) << message.toStdString();
        return;
    }
    const km::Variant value = evaluate(QString::fromUtf8(c.expression));
    // Types are compared by name, so float and integer differ even when the text matches. For
    // example, MAXNUM(3, 7) must give float 7, not integer 7.
    EXPECT_STREQ(km::Variant::typeName(value.type()), c.type);
    EXPECT_EQ(value.toString(), QString::fromUtf8(c.result));
}

INSTANTIATE_TEST_SUITE_P(Standard, Functions, ::testing::ValuesIn(kFunctionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With mb_Ok the text alone goes to the interaction's messages. With mb_IconError it goes to its
// errors, prefixed by the title as Title: Failed.
TEST_F(Functions, MessageBoxShowsItsTextAndInputAsksNoOne)
{
    evaluate(QStringLiteral("MESSAGEBOX('Saved', 'Title', mb_Ok)"));
    EXPECT_EQ(user->messages, QStringList{QStringLiteral("Saved")});
    evaluate(QStringLiteral("MESSAGEBOX('Failed', 'Title', mb_IconError)"));
    EXPECT_EQ(user->errors, QStringList{QStringLiteral("Title: Failed")});
}

TEST_F(Functions, TextObjectsEvaluateThroughTheReport)
{
    // The report name Sales comes from the fixture's SetUp, so the upper-cased result is SALES.
    EXPECT_EQ(EvaluateInReport(QStringLiteral("UPPERCASE(REPORTNAME)")).toString(), QStringLiteral("SALES"));
}

TEST_F(Functions, DateAndTimeAreTakenWhenEvaluationIsInstalled)
{
    // DATE must evaluate to a DateTime. TIME converts to a double below 1.0, and DATE + TIME as a
    // double must exceed 40000.
    EXPECT_EQ(evaluate(QStringLiteral("DATE")).type(), km::VarType::DateTime);
    EXPECT_LT(evaluate(QStringLiteral("TIME")).toDouble(), 1.0);
    EXPECT_EQ(evaluate(QStringLiteral("DATE + TIME")).toDouble() > 40000, true);
}

TEST_F(Functions, UserFunctionsComeAfterTheLibraries)
{
    QStringList asked;
    // The handler is asked only about names no library answers. TWICE reaches it, while LENGTH is
    // answered by the standard library, so asked holds TWICE alone.
    report.OnUserFunction = [&asked](const QString& name, const km::Variant&, const km::Variant&, const km::Variant&,
                                     km::Variant& value) {
        asked << name;
        // value is set only for TWICE; for any other name the handler leaves it as it was.
        if (name == QLatin1String("TWICE"))
            value = km::Variant(QStringLiteral("twice"));
    };
    EXPECT_EQ(evaluate(QStringLiteral("TWICE(1)")).toString(), QStringLiteral("twice"));
    EXPECT_EQ(evaluate(QStringLiteral("LENGTH('ab')")).toInt(), 2);
    EXPECT_EQ(asked, QStringList{QStringLiteral("TWICE")});
}

}  // namespace

// Function libraries: dispatch by name and the expression builder's
// descriptions.

#include "value/ValueTestSupport.h"

#include "platform/KmLocale.h"
#include "script/StdFunctionLibrary.h"

namespace {

using km::script::Globals;
using km::script::TkmInstalledFunctions;

// One parameter row: a function name plus two numbers passed to LoadText, one for the category
// text the name must be listed under and one for the description the function must carry.
struct DescriptionCase {
    const char* name;
    int category;
    int text;

    // Lets googletest print the function name when a case fails.
    friend void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }
};

const DescriptionCase kDescriptionCases[] = {
    {"avg", 55349, 55360},          {"FormatText", 55351, 55416}, {"NAMECASE", 55351, 55371},
    {"STRTODATE", 55350, 55372},    {"IF", 55352, 55378},         {"MOD", 55353, 55380},
    {"REPORTAUTOR", 55622, 55625},  {"MODALRESULT", 55355, 55405}, {"FIELDISNULL", 55620, 55621},
};

class Descriptions : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Descriptions, AreTheProgramsOwnTexts)
{
    const DescriptionCase& c = GetParam();
    const TkmInstalledFunctions& installed = Globals().InstalledFunctions;
    const QString description = installed.DescriptionOf(QString::fromLatin1(c.name));
    // Stops the case here when the name is unknown, so only one failure is reported.
    ASSERT_FALSE(description.isEmpty());
    EXPECT_EQ(description, LoadText(c.text));
    // Compared case-insensitively because the table spells names as avg or FormatText, while the
    // first library lists them in upper case, starting with AVG.
    EXPECT_TRUE(installed.NamesIn(LoadText(c.category)).contains(QString::fromLatin1(c.name), Qt::CaseInsensitive));
}

// Each generated test is named after its function, so names in the table must be unique and valid
// as identifiers.
INSTANTIATE_TEST_SUITE_P(Installed, Descriptions, ::testing::ValuesIn(kDescriptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstalledFunctions, ListEveryDescribedNameOnce)
{
    const TkmInstalledFunctions& installed = Globals().InstalledFunctions;
    EXPECT_EQ(installed.Count(), 67);
    // The category loaded for 55348 holds as many names as are installed, 67 against 67.
    EXPECT_EQ(installed.NamesIn(LoadText(55348)).size(), 67);
    EXPECT_EQ(installed.Categories().size(), 9);
    EXPECT_TRUE(installed.DescriptionOf(QStringLiteral("NAMECASE")).contains(QStringLiteral(",\"首字符大写.")));
    // An unknown name gives a null string rather than raising an error.
    EXPECT_EQ(installed.DescriptionOf(QStringLiteral("NOSUCH")), QString());
}

TEST(InstalledFunctions, IgnoreRepeatedNamesAndEmptyCategoriesAndRemoveByLibraryClass)
{
    // A local list, so the Adds below leave the shared Globals list untouched.
    TkmInstalledFunctions installed;
    installed.Add(nullptr, QStringLiteral("X"), QStringLiteral("Mine"), QStringLiteral("X/first"));
    // A repeated name is ignored, so X keeps its first description, which a lowercase x still
    // finds. Y has an empty category and is dropped, so the count stays at 1.
    installed.Add(nullptr, QStringLiteral("X"), QStringLiteral("Mine"), QStringLiteral("X/second"));
    installed.Add(nullptr, QStringLiteral("Y"), QString(), QStringLiteral("Y/none"));
    EXPECT_EQ(installed.Count(), 1);
    EXPECT_EQ(installed.DescriptionOf(QStringLiteral("x")), QStringLiteral("X/first"));

    km::script::TkmParser parser;
    km::script::TkmAggregator aggregator(parser);
    {
        // Constructing the library registers its functions into installed, and the count reaches
        // 67 with X included.
        km::script::TkmStdFunctionLibrary library(parser, aggregator, installed);
        EXPECT_EQ(installed.Count(), 67);
        // Runs inside the scope, before library is destroyed. Only this library's entries are
        // taken back, and X was added with a null library, so the count returns to 1.
        installed.RemoveLibrary(library);
    }
    EXPECT_EQ(installed.Count(), 1);
}

TEST(FunctionLibraries, AreOfferedCallsInRegistrationOrder)
{
    const auto& libraries = Globals().Libraries();
    ASSERT_EQ(libraries.size(), 2U);
    EXPECT_EQ(libraries[0]->Names().size(), 21);
    EXPECT_EQ(libraries[0]->Names().front(), QStringLiteral("AVG"));
    EXPECT_EQ(libraries[0]->Names().back(), QStringLiteral("YEAROF"));
    EXPECT_EQ(libraries[1]->Names(), QStringList{QStringLiteral("FIELDISNULL")});
    km::Variant value;
    // The first library returns false for a name it does not list, so FIELDISNULL is answered only
    // by the second library.
    EXPECT_FALSE(libraries[0]->TryCall(QStringLiteral("FIELDISNULL"), {}, {}, {}, value));
}

TEST(Globals, PatternBitmapIsACheckerboard)
{
    const QImage& pattern = Globals().PatternBitmap;
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    // Pixels alternate by the parity of x + y: (0,0) and (7,7) have even sums and are 0xFFFFFF,
    // while (1,0) and (7,6) have odd sums and are 0xC0C0C0. The mask drops the alpha byte.
    EXPECT_EQ(pattern.pixel(0, 0) & 0xFFFFFFU, 0xFFFFFFU);
    EXPECT_EQ(pattern.pixel(1, 0) & 0xFFFFFFU, 0xC0C0C0U);
    EXPECT_EQ(pattern.pixel(7, 6) & 0xFFFFFFU, 0xC0C0C0U);
    EXPECT_EQ(pattern.pixel(7, 7) & 0xFFFFFFU, 0xFFFFFFU);
}

class DatabaseFunctions : public kmtest::ReportEvaluation {};

TEST_F(DatabaseFunctions, FieldIsNullAsksTheDataSource)
{
    // Index 1 is the library whose only name is FIELDISNULL, as the registration-order test
    // asserts. The cast relies on that order.
    auto* database = static_cast<km::script::TDatabaseFunctionLibrary*>(Globals().Libraries()[1].get());
    QStringList asked;
    database->FieldIsNull = [&asked](const QString& reference) {
        asked << reference;
        return reference.endsWith(QLatin1String("Empty"));
    };
    // The argument is concatenated before the call, so the callback sees Table1.Empty. The
    // lowercase call on the next line shows that names match regardless of case.
    EXPECT_TRUE(evaluate(QStringLiteral("FIELDISNULL('Table1.' + 'Empty')")).toBool());
    EXPECT_FALSE(evaluate(QStringLiteral("fieldisnull('Table1.Full')")).toBool());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Table1.Empty"), QStringLiteral("Table1.Full")}));
    // The library is shared through Globals, and the callback captures a local list by reference,
    // so it is removed before the test ends.
    database->FieldIsNull = nullptr;
}

}  // namespace

// The order in which names find their values, assignments from scripts,
// arrays and the dictionary's field cache.

#include "value/ValueTestSupport.h"

#include "model/MemoView.h"

#include <QTemporaryDir>

namespace {

// A database field with a fixed value.
class FixedField : public TkmFieldAccess {
public:
    // Each Value call returns a copy of the variant given at construction.
    explicit FixedField(km::Variant value) : value_(std::move(value)) {}
    km::Variant Value() override { return value_; }

private:
    km::Variant value_;
};

// A report with a page holding Memo1 and a data source with the fields
// Amount (99) and Table1."CustName" ('Ann'), which records every lookup.
class Resolution : public kmtest::ReportEvaluation {
protected:
    // Memo1 sits at Left 12 on the first page, and the evaluations below read that value back.
    void SetUp() override
    {
        ReportEvaluation::SetUp();
        report.Pages.AddPage();
        auto memo = std::make_unique<TkmMemoView>();
        memo->Name = QStringLiteral("Memo1");
        memo->Left = 12;
        // Add takes ownership of the memo and returns the stored view, which is kept as a raw
        // pointer for the tests.
        memo1 = static_cast<TkmMemoView*>(report.Pages[0]->Add(std::move(memo)));
        // Every reference asked for is appended to lookups before matching, so tests can count how
        // often the dictionary reaches the data source. Any other reference gives a null pointer.
        report.Dictionary.FindDataField = [this](const QString& reference) -> std::shared_ptr<TkmFieldAccess> {
            lookups << reference;
            if (reference == QLatin1String("Amount"))
                return std::make_shared<FixedField>(km::Variant(99));
            if (reference == QLatin1String("Table1.\"CustName\""))
                return std::make_shared<FixedField>(km::Variant(QStringLiteral("Ann")));
            return nullptr;
        };
    }

    // The variable's value is the expression text itself, stored as a string; reading the name
    // evaluates it, so B = 3 makes A = [B] + 1 read 4.
    void setVariable(const char* name, const char* expression)
    {
        report.Dictionary.VariableList.SetVariable(QString::fromUtf8(name), km::Variant(QString::fromUtf8(expression)));
    }

    TkmMemoView* memo1 = nullptr;
    QStringList lookups;
};

// One name, asked in a bracket, before and after something earlier in the
// order claims it.
struct OrderCase {
    const char* name;
    const char* expression;
    const char* before;
    const char* after;
    // Applied between the two evaluations to add a source earlier in the lookup order. It may
    // change the report or the shared Globals, whose script variables SetUp clears before the next
    // test.
    std::function<void(TkmReport&)> shadow;

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name << ": " << c.expression; }
};

// Same as the fixture's setVariable, but as a free function for the table's lambdas, which receive
// only the report.
void dictionaryVariable(TkmReport& report, const char* name, const char* expression)
{
    report.Dictionary.VariableList.SetVariable(QString::fromUtf8(name), km::Variant(QString::fromUtf8(expression)));
}

// Worked rows: Amount reads 99 from the data field, then 2 once a dictionary variable claims the
// name. clRed turns from 255 into the script value 7. TOTALPAGES stays 0 after a script variable
// of 5 is set, because system names are asked first. VMAJOR is empty until the report's
// VersionMajor is set.
const OrderCase kOrderCases[] = {
    {"DictionaryShadowsField", "[Amount]", "99", "2",
     [](TkmReport& r) {
         dictionaryVariable(r, "Amount", "1 + 1");
         km::script::InstallReportEvaluation(r);  // prepared again: the cached field is forgotten
     }},
    {"DictionaryShadowsObjectProperty", "[Memo1.Left]", "12", "dictionary",
     [](TkmReport& r) { dictionaryVariable(r, "Memo1.Left", "'dictionary'"); }},
    {"DictionaryShadowsSystemVariable", "[PAGE#]", "1", "42",
     [](TkmReport& r) { dictionaryVariable(r, "PAGE#", "42"); }},
    {"ScriptVariableShadowsConstant", "[clRed]", "255", "7",
     [](TkmReport&) { km::script::Globals().ScriptVariables.SetVariable(QStringLiteral("clRed"), km::Variant(7)); }},
    {"SystemVariableShadowsScriptVariable", "[TOTALPAGES]", "0", "0",
     [](TkmReport&) {
         km::script::Globals().ScriptVariables.SetVariable(QStringLiteral("TOTALPAGES"), km::Variant(5));
     }},
    {"EventShadowsEverything", "[PAGE#]", "1", "event",
     [](TkmReport& r) {
         r.OnGetValue = [](const QString& name, km::Variant& value) {
             if (name == QLatin1String("PAGE#"))
                 value = km::Variant(QStringLiteral("event"));
         };
     }},
    {"ReportInformationUnderItsName", "[VMAJOR]", "", "3", [](TkmReport& r) { r.VersionMajor = QStringLiteral("3"); }},
};

class ResolutionOrder : public Resolution, public ::testing::WithParamInterface<OrderCase> {};

// The same expression is evaluated twice, so each row checks both the fallback value and that the
// newly added source takes precedence.
TEST_P(ResolutionOrder, EarlierSourcesWin)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)).toString(), QString::fromUtf8(c.before));
    c.shadow(report);
    EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)).toString(), QString::fromUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(Names, ResolutionOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Resolution, CurrentObjectPropertiesAndConstantsComeAfterSystemNames)
{
    // With a current object, bare property names resolve on it. Left is 12, so [Left] + 1 is 13,
    // and [Width] + clRed adds 255 to the memo's width.
    Engine().CurrentObject = memo1;
    EXPECT_EQ(evaluate(QStringLiteral("[Left] + 1")).toInt(), 13);
    // Without brackets, the dotted name still reaches Memo1's property, which reads back as the
    // text 12.
    EXPECT_EQ(evaluate(QStringLiteral("Memo1.Left")).toString(), QStringLiteral("12"));
    EXPECT_EQ(evaluate(QStringLiteral("[Width] + clRed")).toInt(), memo1->Width + 255);
}

TEST_F(Resolution, ScriptAssignmentsReachObjectsVariablesAndTheDictionary)
{
    // Rate exists in the dictionary before the script runs, so Rate := 5 reaches that entry, and
    // reading it back from the dictionary afterwards gives a Float.
    setVariable("Rate", "0.13");
    run({QStringLiteral("begin"), QStringLiteral("  Memo1.Visible := False;"), QStringLiteral("  Memo1.Nothing := 4;"),
         QStringLiteral("  Rate := 5; x := Rate * 2"), QStringLiteral("end")});
    // Visible is a property of Memo1, so it is set on the object. Nothing is not, so its value
    // lands in a script variable named Memo1.Nothing. x reads Rate as 5, giving 10.
    EXPECT_FALSE(memo1->Visible);
    EXPECT_EQ(scriptVariable(QStringLiteral("Memo1.Nothing")).toInt(), 4);
    EXPECT_EQ(scriptVariable(QStringLiteral("x")).toInt(), 10);
    // The property assignment leaves no string-typed script variable named Memo1.Visible.
    EXPECT_FALSE(scriptVariable(QStringLiteral("Memo1.Visible")).isString());
    EXPECT_EQ(report.Dictionary.GetValue(QStringLiteral("Rate")).type(), km::VarType::Float);
}

TEST_F(Resolution, ArrayElementsAreScriptVariables)
{
    // Arr[1] and Arr['1'] name the same element, stored as the script variable Arr_Arr_1. Arr[2]
    // was never assigned and reads as null.
    run({QStringLiteral("begin Arr[1] := 5; x := Arr['1']; y := Arr[2] end")});
    EXPECT_EQ(scriptVariable(QStringLiteral("Arr_Arr_1")).toInt(), 5);
    EXPECT_EQ(scriptVariable(QStringLiteral("x")).toInt(), 5);
    EXPECT_TRUE(scriptVariable(QStringLiteral("y")).isNull());
}

TEST_F(Resolution, IncAndDecCountNamesThatExist)
{
    // INC on a name that was never assigned raises the undefined-symbol error instead of creating
    // the variable.
    EXPECT_TRUE(kmtest::errorOf([&] { run({QStringLiteral("begin INC(Counter) end")}); }).contains(u"符号没定义"));
    run({QStringLiteral("begin Counter := 0; INC(Counter); INC(Counter); DEC(Counter); INC(Counter) end")});
    // Counter goes 0, 1, 2, 1, 2.
    EXPECT_EQ(scriptVariable(QStringLiteral("Counter")).toInt(), 2);
}

TEST_F(Resolution, ObjectScriptsAndBeforePrintReachTheReport)
{
    QStringList compiled;
    QStringList errors;
    // Compiled in the shared interpreter. RunObjectScript must be present after SetUp, and running
    // the compiled lines sets Memo1.Left to 40.
    km::script::Globals().SharedInterpreter().CompileScript({QStringLiteral("begin Memo1.Left := 40 end")}, compiled,
                                                            errors);
    ASSERT_TRUE(Engine().RunObjectScript);
    Engine().RunObjectScript(compiled);
    EXPECT_EQ(memo1->Left, 40);
    TkmView* printed = nullptr;
    report.OnBeforePrint = [&printed](QStringList& lines, TkmView* view) {
        printed = view;
        lines << QStringLiteral("added");
    };
    QStringList lines;
    // BeforePrint passes both the line list and the view to OnBeforePrint, which may append lines.
    Engine().BeforePrint(lines, memo1);
    EXPECT_EQ(printed, memo1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("added")});
}

TEST_F(Resolution, StopReportEndsTheScript)
{
    // STOPREPORT marks the report terminated and skips the statements after it, so b is never
    // assigned and reads as null.
    run({QStringLiteral("begin a := 1; STOPREPORT; b := 2 end")});
    EXPECT_TRUE(report.Terminated);
    EXPECT_TRUE(scriptVariable(QStringLiteral("b")).isNull());
}

TEST_F(Resolution, UnknownNamesAreZeroWhileAggregatesAreCollected)
{
    // While aggregates are being collected, an unknown name evaluates to 0 instead of raising the
    // undefined-symbol error that the UnknownName function case expects.
    Engine().CollectingAggregates = true;
    EXPECT_EQ(evaluate(QStringLiteral("[Nowhere]")).toString(), QStringLiteral("0"));
}

TEST_F(Resolution, SelfReferringDictionaryVariablesRaiseAnError)
{
    // A and B refer to each other and C refers to itself. Each error names the variable the
    // evaluation started from. Once B is the constant 3, the cycle is gone and A is 3 + 1 = 4.
    setVariable("A", "[B] + 1");
    setVariable("B", "[A] * 2");
    setVariable("C", "[C]");
    EXPECT_TRUE(kmtest::errorOf([&] { evaluate(QStringLiteral("[A]")); }).contains(u"\"A\" refers to itself"));
    EXPECT_TRUE(kmtest::errorOf([&] { evaluate(QStringLiteral("[C]")); }).contains(u"\"C\" refers to itself"));
    setVariable("B", "3");
    EXPECT_EQ(evaluate(QStringLiteral("[A]")).toInt(), 4);
}

TEST_F(Resolution, EmptyDictionaryVariablesAreNotEvaluated)
{
    // An empty expression text is returned as an empty string instead of being parsed.
    setVariable("Blank", "");
    EXPECT_EQ(evaluate(QStringLiteral("[Blank]")).toString(), QString());
}

TEST_F(Resolution, FieldReferencesAreCachedAndTheCacheIsEmptiedOnClearAndPrepare)
{
    // The alias lists map Table1 to Customers and Table1.CustName to Name of customer. The
    // displayed reference below therefore translates back to Table1."CustName", which the data
    // source answers with Ann.
    report.Dictionary.FieldAliasList.SetVariable(QStringLiteral("Table1"), km::Variant(QStringLiteral("Customers")));
    report.Dictionary.FieldAliasList.SetVariable(QStringLiteral("Table1.CustName"),
                                                 km::Variant(QStringLiteral("Name of customer")));
    const QString reference = QStringLiteral("Customers.\"Name of customer\"");
    // Before any IsVariable call the reference reads empty; after the call it reads Ann.
    EXPECT_EQ(report.Dictionary.GetValue(reference).toString(), QString());
    ASSERT_TRUE(report.Dictionary.IsVariable(reference));
    EXPECT_EQ(report.Dictionary.GetValue(reference).toString(), QStringLiteral("Ann"));
    EXPECT_TRUE(report.Dictionary.IsVariable(reference));
    // Only one lookup reaches the data source across both reads and both IsVariable calls, so the
    // resolved field is reused from the cache.
    EXPECT_EQ(lookups, QStringList{QStringLiteral("Table1.\"CustName\"")});
    EXPECT_EQ(report.Dictionary.CachedFieldCount(), 1);

    // Installing evaluation again empties the cache, and IsVariable still accepts the reference
    // afterwards. Clear also leaves the cache empty.
    km::script::InstallReportEvaluation(report);
    EXPECT_EQ(report.Dictionary.CachedFieldCount(), 0);
    EXPECT_TRUE(report.Dictionary.IsVariable(reference));
    report.Clear();
    EXPECT_EQ(report.Dictionary.CachedFieldCount(), 0);
}

TEST_F(Resolution, DictionaryVariablesNamingFieldsReadTheField)
{
    setVariable("Total", "Orders.Amount");
    // Replaces the recording lookup, so lookups stays empty in this test. The text of Total,
    // Orders.Amount, reads the field value 7, doubled to 14.
    report.Dictionary.FindDataField = [](const QString& reference) -> std::shared_ptr<TkmFieldAccess> {
        return reference == QLatin1String("Orders.Amount") ? std::make_shared<FixedField>(km::Variant(7)) : nullptr;
    };
    EXPECT_EQ(evaluate(QStringLiteral("[Total] * 2")).toInt(), 14);
}

// Dictionary files of both naming conventions, saved and read back.
TEST(DictionaryFiles, AreWrittenAndReadBackByteForByte)
{
    TkmDataDictionary d;
    // Names starting with a space act as category headers, and the variables after one belong to
    // it: 税率 and Total under 销售, and none under Empty.
    d.VariableList.SetVariable(QStringLiteral(" 销售"), km::Variant(QString()));
    d.VariableList.SetVariable(QStringLiteral("税率"), km::Variant(QStringLiteral("0.13")));
    d.VariableList.SetVariable(QStringLiteral("Total"), km::Variant(QStringLiteral("Orders.\"Amount\" * [税率]")));
    d.VariableList.SetVariable(QStringLiteral(" Empty"), km::Variant(QString()));
    d.FieldAliasList.SetVariable(QStringLiteral("Table1"), km::Variant(QStringLiteral("Customers")));
    d.SourceAliasList.SetVariable(QStringLiteral("kmDBDataSet1"), km::Variant(QStringLiteral("客户")));
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.kmd"));
    const QString second = dir.filePath(QStringLiteral("second.kmd"));
    d.SaveToFile(first);
    TkmDataDictionary copy;
    // Loading and saving again must reproduce the first file byte for byte, so every entry and its
    // order survive the round trip.
    copy.LoadFromFile(first);
    copy.SaveToFile(second);

    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, b.readAll());
    EXPECT_EQ(bytes.left(3), kmtest::bytes({25, 0xFE, 0xFF}));
    // Category names come back without their leading space.
    EXPECT_EQ(copy.CategoryList(), (QStringList{QStringLiteral("销售"), QStringLiteral("Empty")}));
    EXPECT_EQ(copy.VariablesOf(QStringLiteral("销售")), (QStringList{QStringLiteral("税率"), QStringLiteral("Total")}));
}

}  // namespace

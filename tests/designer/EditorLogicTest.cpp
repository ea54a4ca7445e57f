// What the editors compute, without windows: the code editor's scanner and
// indentation rules, the format word, data-source texts, expression texts,
// the dictionary's working copies and lists, millimetres.

#include "designer/editors/CodeEditing.h"
#include "designer/editors/EditorTexts.h"
#include "designer/editors/PageSettings.h"
#include "designer/editors/SyntaxScanner.h"
#include "script/DictionaryEditing.h"
#include "script/DictionaryLists.h"

#include <gtest/gtest.h>

using namespace km::design;
using km::script::TkmDictionaryEditing;

namespace {

// The codes as letters: "." plain, "c" comment, "k" keyword, "s" string.
std::string letters(const QByteArray& codes)
{
    std::string out;
    for (const char c : codes)
        out += c == scComment ? 'c' : c == scKeyword ? 'k' : c == scString ? 's' : '.';
    return out;
}

// One row of the scanner table: Codes holds the expected letters for Text, character by character.
struct ScanCase {
    TkmSyntaxLanguage Language;
    const char* Text;
    const char* Codes;
};

}  // namespace

TEST(SyntaxScanner, MarksKeywordsCommentsAndStrings)
{
    using L = TkmSyntaxLanguage;
    // Worked cases. Keywords match in any case but only as whole words, so "beginx" stays plain.
    // The three characters "(*)" make a whole comment and "end" right after it is still a keyword.
    // A "//" comment stops before the newline. A doubled quote stays inside the string. An
    // unclosed string ends at the line break. Braces span lines. In Script, "--" and double quotes
    // mean nothing. In Sql, braces mean nothing and double quotes mark a string. With no language
    // only quoted strings are marked.
    const ScanCase cases[] = {
        {L::Script, "BeGin beginx", "kkkkk......."},
        {L::Script, "(*)end", "ccckkk"},
        {L::Script, "{x}y", "ccc."},
        {L::Script, "a // c\nb", "..cccc.."},
        {L::Script, "'it''s'", "sssssss"},
        {L::Script, "x := 'abc\ny", ".....ssss.."},
        {L::Script, "{a\nb}c", "ccccc."},
        {L::Script, "-- x", "...."},
        {L::Script, "\"a\"", "..."},
        {L::Sql, "select 'a\"b", "kkkkkk.sss."},
        {L::Sql, "-- x\nfrom", "cccc.kkkk"},
        {L::Sql, "/* a */x", "ccccccc."},
        {L::Sql, "\"Name\" begin", "ssssss.kkkkk"},
        {L::Sql, "{x}", "..."},
        {L::None, "begin 'x' {y}", "......sss...."},
    };
    // The text is streamed into the failure message so a failing row names itself.
    for (const ScanCase& c : cases)
        EXPECT_EQ(letters(ScanSyntax(QString::fromUtf8(c.Text), c.Language)), c.Codes) << c.Text;
}

TEST(SyntaxScanner, ColoursCommentsNavyItalicAndKeywordsBold)
{
    EXPECT_EQ(SyntaxStyle(scComment).Color, QColor(0, 0, 0x80));
    EXPECT_TRUE(SyntaxStyle(scComment).Italic);
    EXPECT_TRUE(SyntaxStyle(scKeyword).Bold);
    // An invalid colour means keywords keep the editor's ordinary text colour and differ only by
    // weight.
    EXPECT_FALSE(SyntaxStyle(scKeyword).Color.isValid());
    EXPECT_FALSE(SyntaxStyle(scString).Bold);
    EXPECT_FALSE(SyntaxStyle(scPlain).Italic);
}

TEST(CodeEditing, IndentationRules)
{
    const QStringList lines{QStringLiteral("    if x then"), QStringLiteral("        y := 1;"), QString()};
    // Splitting "    if x" at column 9, its end, carries the line's 4 leading blanks onto the new
    // line.
    EXPECT_EQ(IndentAfterSplit(QStringLiteral("    if x"), 9), 4);
    // An all-blank line split at its end keeps all 6 blanks.
    EXPECT_EQ(IndentAfterSplit(QStringLiteral("      "), 7), 6);
    // Backspace at the first non-blank column of a line indented by 8 under
    // one indented by 4 goes back to column 5.
    EXPECT_EQ(UnindentTarget(lines, 2, 9), 5);
    // A result of 0 means no special move, so Backspace deletes a single character as usual.
    EXPECT_EQ(UnindentTarget(lines, 2, 10), 0) << "inside the text";
    // Tab under "if x then" at column 5 jumps past "if" and its blank.
    EXPECT_EQ(SmartTabTarget(lines, 2, 5), 8);
    EXPECT_EQ(SmartTabTarget(lines, 2, 1), 5) << "blank at the caret: the next non-blank column";
    EXPECT_EQ(SmartTabTarget(lines, 1, 1), 0) << "no line above";
    // The expected 1 is the smaller of the two indents (3 and 1), and the empty third line does
    // not pull it down to zero.
    EXPECT_EQ(UnindentCount({QStringLiteral("   a"), QStringLiteral(" b"), QString()}), 1);
}

TEST(EditorTexts, FormatWordAndTypes)
{
    // The expected word is built from the same inputs: 46 is the character code of '.', and it
    // sits in the lowest part of the word.
    EXPECT_EQ(FormatWord(1, 1, QStringLiteral("2"), QStringLiteral(".")), 0x01010200u + 46u);
    // The second case shows that an unreadable digit count "x" adds nothing and that an empty
    // separator becomes a comma.
    EXPECT_EQ(FormatWord(1, 0, QStringLiteral("x"), QString()), 0x01000000u + ',');
    // FormatTypes returns (id, text) pairs per category.
    EXPECT_EQ(FormatTypes(0).size(), 1) << "text has only none";
    ASSERT_EQ(FormatTypes(4).size(), 5);
    // Category 4's choices are pairs of texts joined by ';'.
    EXPECT_EQ(FormatTypes(4).at(1).second, QStringLiteral("否;是"));
    // Entry 4 of category 1 carries id 4.
    EXPECT_EQ(FormatTypes(1).at(4).first, 4);
}

TEST(EditorTexts, ExpressionsAndScripts)
{
    // Letters, digits, underscores and the dot between dataset and field stay bare.
    EXPECT_EQ(WrapName(QStringLiteral("Table1.Amount_2")), QStringLiteral("Table1.Amount_2"));
    // Anything else, such as '#' or a quoted field, makes the whole name bracketed.
    EXPECT_EQ(WrapName(QStringLiteral("页#")), QStringLiteral("[页#]"));
    EXPECT_EQ(WrapName(QStringLiteral("Customers.\"Name\"")), QStringLiteral("[Customers.\"Name\"]"));
    // A single bracketed name is left alone; anything longer gets one more outer pair of brackets.
    EXPECT_EQ(BracketExpression(QStringLiteral("[Total]")), QStringLiteral("[Total]"));
    EXPECT_EQ(BracketExpression(QStringLiteral("[A] + [B]")), QStringLiteral("[[A] + [B]]"));
    // Empty trailing arguments are left out rather than written as empty slots.
    EXPECT_EQ(FunctionCall(QStringLiteral("SUM"), QStringLiteral("x"), QString(), QString()), QStringLiteral("SUM(x)"));
    EXPECT_EQ(FunctionCall(QStringLiteral("SUM"), QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("1")),
              QStringLiteral("SUM(x, B, 1)"));
    // One required argument plus two nested optional ones make 3; a name with no parentheses takes
    // none.
    EXPECT_EQ(ArgumentCount(QStringLiteral("SUM(<Expression> [,BandName [,1]])")), 3);
    EXPECT_EQ(ArgumentCount(QStringLiteral("DATE")), 0);
    // Only the first '/' splits the text; later slashes stay in the explanation.
    EXPECT_EQ(SplitFunctionDescription(QStringLiteral("A(x)/B/C")).Explanation, QStringLiteral("B/C"));
    // BEGIN/end in any case, blank lines and surrounding spaces alone count as an empty script.
    EXPECT_TRUE(IsEmptyScript({QStringLiteral("BEGIN"), QStringLiteral("  "), QStringLiteral(" end ")}));
    EXPECT_FALSE(IsEmptyScript({QStringLiteral("begin x := 1 end")}));
    // The "Line L/C:" prefix of a compiler message becomes (line, column); text without it gives
    // no position.
    EXPECT_EQ(ErrorPosition(QStringLiteral("Line 2/7: 缺少表达式")), std::make_pair(2, 7));
    EXPECT_FALSE(ErrorPosition(QStringLiteral("something")).has_value());
    // The dataset part is split at the dot and the quotes around the field name are dropped.
    const auto ref = SplitValueReference(QStringLiteral("Customers.\"Name\""));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->first, QStringLiteral("Customers"));
    EXPECT_EQ(ref->second, QStringLiteral("Name"));
}

TEST(EditorTexts, BandDataSources)
{
    // Only a positive whole number counts as a record count; zero and dataset names do not.
    EXPECT_TRUE(IsRecordCount(QStringLiteral("25")));
    EXPECT_FALSE(IsRecordCount(QStringLiteral("0")));
    EXPECT_FALSE(IsRecordCount(QStringLiteral("_Orders")));
    // Cross-band text is "Band=source;" entries, each ended by a semicolon.
    const QString text = QStringLiteral("MasterData1=_Orders;Detail1=5;");
    // Band names match without regard to case.
    EXPECT_EQ(CrossBandSource(text, QStringLiteral("masterdata1")), QStringLiteral("_Orders"));
    EXPECT_EQ(CrossBandSource(text, QStringLiteral("Detail1")), QStringLiteral("5"));
    // A band missing from the list gets "0".
    EXPECT_EQ(CrossBandSource(text, QStringLiteral("Other")), QStringLiteral("0"));
    // A text that is not a list at all applies to every band.
    EXPECT_EQ(CrossBandSource(QStringLiteral("12"), QStringLiteral("Other")), QStringLiteral("12"));
    // "Data1" is a tail of "MasterData1" but does not match it.
    EXPECT_EQ(CrossBandSource(text, QStringLiteral("Data1")), QStringLiteral("0")) << "only whole names";
    // CrossBandText writes the pairs back in the same format, trailing semicolon included, so it
    // round-trips the text above.
    EXPECT_EQ(CrossBandText({{QStringLiteral("MasterData1"), QStringLiteral("_Orders")},
                             {QStringLiteral("Detail1"), QStringLiteral("5")}}),
              text);
}

TEST(PageSettings, MillimetresAndPixels)
{
    // 10 mm is 36 pixels, i.e. 3.6 pixels per millimetre, so 45 pixels are 12.5 mm; whole values
    // print with no decimals.
    EXPECT_EQ(MillimetresAsPixels(QStringLiteral("10")), 36);
    EXPECT_EQ(PixelsAsMillimetres(36), QStringLiteral("10"));
    EXPECT_EQ(PixelsAsMillimetres(45), QStringLiteral("12.5"));
    // A comma is accepted as the decimal separator.
    EXPECT_EQ(MillimetresAsPixels(QStringLiteral("12,5")), 45);
    // Tenths of a millimetre: 100 mm is 1000; zero is rejected here.
    EXPECT_EQ(MillimetresAsTenths(QStringLiteral("100")), 1000);
    EXPECT_FALSE(MillimetresAsTenths(QStringLiteral("0")).has_value());
    // A letter O in place of a zero, and a negative value, both give no value rather than a
    // partial number.
    EXPECT_FALSE(MillimetresAsPixels(QStringLiteral("1O")).has_value());
    EXPECT_FALSE(MillimetresAsPixels(QStringLiteral("-3")).has_value());
    // Surrounding blanks are trimmed, but a fraction is rejected.
    EXPECT_EQ(WholeNumber(QStringLiteral(" 3 "), 100), 3);
    EXPECT_FALSE(WholeNumber(QStringLiteral("3.5"), 100).has_value());
}

namespace {

// In these tests a name with a leading blank is a category, and the plain names after it are that
// category's variables.
TkmDataDictionary dictionaryWith(std::initializer_list<std::pair<const char*, const char*>> variables)
{
    TkmDataDictionary d;
    for (const auto& [name, value] : variables)
        d.VariableList.SetVariable(QString::fromUtf8(name), QString::fromUtf8(value));
    return d;
}

// Names in list order, for comparing whole lists.
QStringList names(const km::script::TkmVariables& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.GetNameAt(i);
    return out;
}

}  // namespace

TEST(DictionaryEditing, CategoriesAndVariables)
{
    // NewCategory returns the index of the new entry and numbers names from 1.
    TkmDictionaryEditing empty{TkmDataDictionary()};
    EXPECT_EQ(empty.NewCategory(), 0);
    EXPECT_EQ(empty.NewCategory(), 1);
    EXPECT_EQ(names(empty.Variables), (QStringList{QStringLiteral(" Category1"), QStringLiteral(" Category2")}));

    // Two categories: Totals holds Amount and Tax, Other holds Note.
    const TkmDataDictionary d = dictionaryWith({{" Totals", ""}, {"Amount", "1"}, {"Tax", "2"}, {" Other", ""},
                                                {"Note", "'x'"}});
    TkmDictionaryEditing e(d);
    // A variable of the first category selected: the new one ends it.
    EXPECT_EQ(e.NewVariable(1), 3);
    EXPECT_EQ(names(e.Variables), (QStringList{QStringLiteral(" Totals"), QStringLiteral("Amount"),
                                               QStringLiteral("Tax"), QStringLiteral("Variable1"),
                                               QStringLiteral(" Other"), QStringLiteral("Note")}));
    // Selecting " Other" at index 4 appends after Note, which is now at index 5.
    EXPECT_EQ(e.NewVariable(4), 6) << "the last category: appended";
    // A rename to a name in use keeps the old name and the value.
    EXPECT_FALSE(e.Rename(1, QStringLiteral("tax")));
    EXPECT_EQ(e.Variables.GetNameAt(1), QStringLiteral("Amount"));
    EXPECT_EQ(e.Variables.GetValueAt(1).toString(), QStringLiteral("1"));
    // A change of case to the variable's own name is allowed.
    EXPECT_TRUE(e.Rename(1, QStringLiteral("AMOUNT")));
    // Category names are compared with their leading blank added, so "Other" clashes with "
    // Other".
    EXPECT_FALSE(e.Rename(0, QStringLiteral("Other")));
    EXPECT_TRUE(e.Rename(0, QStringLiteral("Sums")));
    // The stored category name gets its leading blank back.
    EXPECT_EQ(e.Variables.GetNameAt(0), QStringLiteral(" Sums"));
    // Removes " Sums" together with Amount, Tax and Variable1.
    e.Delete(0);
    EXPECT_EQ(names(e.Variables).first(), QStringLiteral(" Other")) << "a category goes with its variables";
    // Nothing reaches the dictionary before Apply.
    EXPECT_EQ(d.VariableList.Count(), 5);
}

TEST(DictionaryEditing, VariablesListText)
{
    const TkmDataDictionary d = dictionaryWith({{" Totals", ""}, {"Amount", "[Price] * 2"}});
    TkmDictionaryEditing e(d);
    // The text view turns the stored form around: categories flush left, variables indented by one
    // blank.
    EXPECT_EQ(e.VariablesText(), QStringLiteral("Totals\n Amount"));
    // Blank lines and the trailing newline are dropped, an indented line becomes a variable and a
    // flush one a category.
    e.SetVariablesText(QStringLiteral("Totals\n Amount\n\n Count\nMore\n"));
    EXPECT_EQ(names(e.Variables), (QStringList{QStringLiteral(" Totals"), QStringLiteral("Amount"),
                                               QStringLiteral("Count"), QStringLiteral(" More")}));
    // A variable kept by name keeps its value; a new one starts empty.
    EXPECT_EQ(e.Variables.GetValueAt(1).toString(), QStringLiteral("[Price] * 2"));
    EXPECT_EQ(e.Variables.GetValueAt(2).toString(), QString());
}

TEST(DictionaryEditing, ExcludingAndIncludingAFieldLeavesNoKey)
{
    TkmDictionaryEditing e{TkmDataDictionary()};
    // AddDataset creates the dataset's entry in FieldAliases.
    e.AddDataset(QStringLiteral("Customers"));
    e.SetExcluded(QStringLiteral("Customers"), QStringLiteral("Name"), true);
    EXPECT_TRUE(e.IsExcluded(QStringLiteral("Customers"), QStringLiteral("Name")));
    // Excluding and then including the field again must leave only the dataset's entry, not an
    // empty key for the field.
    e.SetExcluded(QStringLiteral("Customers"), QStringLiteral("Name"), false);
    EXPECT_EQ(names(e.FieldAliases), QStringList{QStringLiteral("Customers")});
    e.SetAlias(km::script::FieldKey(QStringLiteral("Customers"), QStringLiteral("City")), QStringLiteral("Town"));
    // Removing the dataset takes the field alias set just above with it.
    e.RemoveDataset(QStringLiteral("Customers"));
    EXPECT_EQ(e.FieldAliases.Count(), 0) << "the dataset takes its fields' entries";
}

TEST(DictionaryLists, AliasesExclusionsAndDisabledDatasets)
{
    km::script::TkmDataComponents components;
    components.Datasets = [] {
        return QStringList{QStringLiteral("Table1"), QStringLiteral("Query1"), QStringLiteral("QueryOrders"),
                           QStringLiteral("SubQuery1")};
    };
    components.ReportDatasets = [] { return QStringList{QStringLiteral("_Table1"), QStringLiteral("_Query1")}; };
    components.Fields = [](const QString& dataset) {
        return dataset == QLatin1String("Table1") ? QStringList{QStringLiteral("CustName"), QStringLiteral("City"),
                                                                 QStringLiteral("Secret")}
                                                  : QStringList();
    };
    TkmDataDictionary d;
    // "Query*" hides Query1 and QueryOrders, but not SubQuery1, whose name only contains "Query".
    d.DisabledDatasetList = {QStringLiteral("Query*")};
    const km::script::TkmDictionaryLists plain(d, components);
    // The dataset list comes back sorted, not in the providers' order.
    EXPECT_EQ(plain.DatasetList(), (QStringList{QStringLiteral("SubQuery1"), QStringLiteral("Table1")}));
    // The disabled pattern does not touch report sources: "_Query1" does not start with "Query".
    EXPECT_EQ(plain.SourceList(), (QStringList{QStringLiteral("_Query1"), QStringLiteral("_Table1")}));

    d.FieldAliasList.SetVariable(QStringLiteral("Table1"), QStringLiteral("Customers"));
    d.FieldAliasList.SetVariable(QStringLiteral("Table1.\"CustName\""), QStringLiteral("Name of customer"));
    // An empty alias leaves the field out of the field list.
    d.FieldAliasList.SetVariable(QStringLiteral("Table1.\"Secret\""), QString());
    d.SourceAliasList.SetVariable(QStringLiteral("_Table1"), QStringLiteral("Orders"));
    const km::script::TkmDictionaryLists lists(d, components);
    // Once aliases exist, only aliased datasets are listed, under their alias; SubQuery1 drops
    // out.
    EXPECT_EQ(lists.DatasetList(), QStringList{QStringLiteral("Customers")});
    // City has no alias and shows under its own name; Secret is left out.
    EXPECT_EQ(lists.FieldList(QStringLiteral("Customers")),
              (QStringList{QStringLiteral("Name of customer"), QStringLiteral("City")}));
    // The reverse lookups turn shown names back into component and field names.
    EXPECT_EQ(lists.DatasetName(QStringLiteral("Customers")), QStringLiteral("Table1"));
    EXPECT_EQ(lists.FieldName(QStringLiteral("Customers"), QStringLiteral("Name of customer")),
              QStringLiteral("CustName"));
    // With a source alias present, only the aliased source is listed.
    EXPECT_EQ(lists.SourceList(), QStringList{QStringLiteral("Orders")});
    EXPECT_EQ(lists.SourceName(QStringLiteral("Orders")), QStringLiteral("_Table1"));
}

TEST(DictionaryLists, SystemVariables)
{
    // StoredSystemVariable and ShownSystemVariable map between the shown and stored spellings of
    // these names.
    EXPECT_EQ(km::script::SystemVariableNames().size(), 8);
    EXPECT_EQ(km::script::StoredSystemVariable(QStringLiteral("页#")), QStringLiteral("PAGE#"));
    EXPECT_EQ(km::script::ShownSystemVariable(QStringLiteral("date")), QStringLiteral("日期"));
}

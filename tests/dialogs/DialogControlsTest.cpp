/*
 * Tests the dialog controls and their add-in registration: label, edit, memo, button, check box,
 * radio button, list box, combo box, date edit and DB lookup. Controls are made by class name with
 * Make and changed through AssignProperty via Set, the same property path scripts use. Records
 * come from kmtest::recordOf and are read back with kmtest::readInto at the current stream
 * version. OldComboRecord builds records in older layouts by patching the version bytes of a base
 * view record. DialogScripts builds a dialog page in a report, installs script evaluation and
 * switches the shared engine to rmBuild in SetUp, then undoes all of that in TearDown.
 */
#include "app/Report.h"
#include "dialogs/ButtonControls.h"
#include "dialogs/DateEditControl.h"
#include "dialogs/EditControls.h"
#include "dialogs/LabelControl.h"
#include "dialogs/ListControls.h"
#include "engine/ValueResolver.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "script/Globals.h"

#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QXmlStreamReader>

#include <functional>

namespace {

// Creates a control through the add-in registry and names it.
std::unique_ptr<TkmView> Make(const char* className, const char* name)
{
    std::unique_ptr<TkmView> view = CreateObject(okAddIn, QString::fromLatin1(className));
    view->AssignProperty(QStringLiteral("Name"), km::Variant(QString::fromLatin1(name)));
    return view;
}

// Goes through AssignProperty, so each change takes the same path as a script assignment.
void Set(TkmView& view, const char* property, const km::Variant& value)
{
    view.AssignProperty(QString::fromLatin1(property), value);
}

struct RecordCase {
    // Labels the instance through kmtest::NamedCase.
    const char* name;
    const char* className;
    // Sets the class-specific state before the record is taken.
    std::function<void(TkmView&)> configure;
    // Properties that must read the same after the record was read back.
    std::vector<const char*> properties;
};

class ControlRecord : public ::testing::TestWithParam<RecordCase> {};

// Every control writes a record that reads back into the same state and is
// written again byte for byte.
TEST_P(ControlRecord, RoundTripsByteForByte)
{
    // Common state is set first, then the case's own. A record that survives a second write
    // unchanged lost or reordered nothing.
    const RecordCase& c = GetParam();
    std::unique_ptr<TkmView> original = Make(c.className, "Control1");
    Set(*original, "Left", 12);
    Set(*original, "Top", 34);
    Set(*original, "Color", 0x00C0FFEE);
    Set(*original, "Enabled", false);
    Set(*original, "Font.Name", QStringLiteral("Arial"));
    Set(*original, "Font.Size", 11);
    Set(*original, "Font.Style", 2);
    // Script lines are part of the record, so they must survive as well.
    original->Script = {QStringLiteral("begin"), QStringLiteral("end")};
    c.configure(*original);
    const QByteArray record = kmtest::recordOf(*original);

    std::unique_ptr<TkmView> loaded = CreateObject(okAddIn, QString::fromLatin1(c.className));
    // The fresh control is read at the current stream version, the same one recordOf writes.
    kmtest::readInto(*loaded, record, km::kCurrentStreamVersion);
    EXPECT_EQ(kmtest::recordOf(*loaded), record);
    // Width is compared although it was never set, so any width a control works out for itself
    // must also come back the same.
    for (const char* property : std::vector<const char*>{"Name", "Left", "Width", "Color", "Enabled", "Font.Name",
                                                         "Font.Size", "Font.Style"})
        EXPECT_TRUE(loaded->ReadProperty(property).identical(original->ReadProperty(property))) << property;
    for (const char* property : c.properties)
        EXPECT_TRUE(loaded->ReadProperty(property).identical(original->ReadProperty(property))) << property;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlRecord,
    ::testing::Values(
        RecordCase{"label", "TkmLabelControl",
                   [](TkmView& v) {
                       // Non-ASCII text and an accelerator "&" check that strings round-trip
                       // unchanged.
                       Set(v, "Caption", QStringLiteral("客户 &Name:"));
                       Set(v, "Alignment", 2);
                       Set(v, "WordWrap", true);
                   },
                   {"Caption", "Alignment", "AutoSize", "WordWrap", "Height"}},
        RecordCase{"label_fixed_size", "TkmLabelControl",
                   [](TkmView& v) {
                       // AutoSize is switched off first. With it on, the caption decides the size,
                       // as the label test below shows.
                       Set(v, "AutoSize", false);
                       Set(v, "Width", 200);
                       Set(v, "Height", 40);
                   },
                   {"AutoSize", "Width", "Height"}},
        RecordCase{"edit", "TkmEditControl",
                   [](TkmView& v) {
                       Set(v, "Text", QStringLiteral("张三"));
                       Set(v, "ReadOnly", true);
                   },
                   {"Text", "ReadOnly"}},
        RecordCase{"memo", "TkmMemoControl", [](TkmView& v) { Set(v, "Text", QStringLiteral("one\r\ntwo\r\n")); },
                   {"Text", "Lines.Count", "ReadOnly"}},
        RecordCase{"button", "TkmButtonControl",
                   [](TkmView& v) {
                       Set(v, "Caption", QStringLiteral("确认"));
                       Set(v, "ModalResult", 1);
                   },
                   {"Caption", "ModalResult", "Default", "Cancel"}},
        RecordCase{"check_box", "TkmCheckBoxControl",
                   [](TkmView& v) {
                       Set(v, "Checked", true);
                       Set(v, "Alignment", 0);
                       Set(v, "Caption", QStringLiteral("Paid only"));
                   },
                   {"Checked", "Alignment", "Caption"}},
        RecordCase{"radio_button", "TkmRadioButtonControl", [](TkmView& v) { Set(v, "Checked", true); },
                   {"Checked", "Alignment", "Caption"}},
        RecordCase{"list_box", "TkmListBoxControl",
                   [](TkmView& v) { static_cast<TkmListBoxControl&>(v).SetItems({"North", "", "South"}); },
                   {"Items.Count"}},
        RecordCase{"combo_box", "TkmComboBoxControl",
                   [](TkmView& v) {
                       // Items in "display;value" form, the form the lookup style splits.
                       static_cast<TkmComboBoxControl&>(v).SetItems({"North;N1", "South;S1"});
                       Set(v, "Style", 3);
                   },
                   {"Items.Count", "Style"}},
        RecordCase{"date_edit", "TkmDateEditControl", [](TkmView& v) { Set(v, "DateFormat", 1); }, {"DateFormat"}},
        RecordCase{"db_lookup", "TkmDBLookupControl",
                   [](TkmView& v) {
                       Set(v, "KeyField", QStringLiteral("id"));
                       Set(v, "ListField", QStringLiteral("name"));
                   },
                   {"KeyField", "ListField", "ListSource"}}),
    kmtest::NamedCase{});

// A button's modal result sets its cancel and default flags when read.
TEST(ButtonRecord, ModalResultSetsCancelAndDefault)
{
    const struct {
        int result;
        bool cancel;
        bool isDefault;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        TkmButtonControl written;
        written.ModalResult = c.result;
        written.Cancel = !c.cancel;
        written.Default = !c.isDefault;
        TkmButtonControl read;
        kmtest::readInto(read, kmtest::recordOf(written), km::kCurrentStreamVersion);
        EXPECT_EQ(read.ReadProperty("ModalResult").toInt(), c.result);
        EXPECT_EQ(read.ReadProperty("Cancel").toBool(), c.cancel) << c.result;
        EXPECT_EQ(read.ReadProperty("Default").toBool(), c.isDefault) << c.result;
    }
}

// A combo box record as an older version wrote it: view record of that
// version, the control's fields, the items and, from version 11 on, a style
// byte.
QByteArray OldComboRecord(int major, int minor, std::optional<int> styleByte)
{
    TkmComboBoxControl combo;
    combo.Name = QStringLiteral("ComboBox1");
    combo.Items = {QStringLiteral("a"), QStringLiteral("b")};
    QByteArray view;
    {
        QBuffer out(&view);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter w(out);
        // Base-class call: writes only the view record, without the combo box's own fields, so
        // they can be appended in the old layout.
        combo.TkmView::WriteRecord(w);
    }
    // The version bytes follow the name. For "ComboBox1", nine characters long, major sits at
    // offset 12 and minor at 13.
    const int versionAt = 2 + combo.Name.size() + 1;
    view[versionAt] = static_cast<char>(major);
    view[versionAt + 1] = static_cast<char>(minor);
    if (major <= 1)
        view.chop(1);  // the band alignment byte came with version 2
    // Reopened for appending after the patched view record.
    QBuffer out(&view);
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    km::StreamWriter w(out);
    w.WriteInteger(static_cast<std::int32_t>(combo.Color));
    w.WriteBoolean(true);
    w.WriteFont(combo.Font);
    w.WriteMemo(combo.Items);
    // Only version 11 and later records carry the style byte.
    if (styleByte)
        w.WriteByte(static_cast<std::uint8_t>(*styleByte));
    return view;
}

// The stored style byte means different things by version. Version 20 maps 0, 1 and 2 to
// drop-down, drop-down list and lookup. Version 21 maps 2 and 3 to drop-down list and lookup.
// Version 10 has no byte and gives drop-down.
TEST(ComboBoxRecord, OlderVersionsNumberedTheStylesDifferently)
{
    const struct {
        int major, minor;
        std::optional<int> stored;
        int style;
    } cases[] = {
        {2, 0, 0, csDropDown}, {2, 0, 1, csDropDownList}, {2, 0, 2, csLookup},
        {1, 1, 1, csDropDownList},  // version 11
        {1, 0, std::nullopt, csDropDown},  // version 10: no style byte
        {2, 1, 2, csDropDownList}, {2, 1, 3, csLookup},
    };
    for (const auto& c : cases) {
        TkmComboBoxControl combo;
        kmtest::readInto(combo, OldComboRecord(c.major, c.minor, c.stored), km::kCurrentStreamVersion);
        EXPECT_EQ(combo.ReadProperty("Style").toInt(), c.style) << c.major << c.minor;
        EXPECT_EQ(combo.Items.size(), 2);
        // Written again as version 21 with the style itself.
        const QByteArray again = kmtest::recordOf(combo);
        const int versionAt = 2 + combo.Name.size() + 1;
        // Writing again always uses major 2 and minor 1, whatever version was read.
        EXPECT_EQ(again.at(versionAt), 2);
        EXPECT_EQ(again.at(versionAt + 1), 1);
        // The last byte is the style written as the style's own value.
        EXPECT_EQ(again.back(), static_cast<char>(c.style));
    }
}

// In the lookup style an item splits at its first ';'. Text is the trimmed part after it, so
// "East; E 2 ;x" gives "E 2 ;x". The shown part is the text before it. Without a ';', or in other
// styles, both are the whole item.
TEST(ComboBox, TextOfTheLookupStyleIsTheValuePart)
{
    const struct {
        int style;
        const char* item;
        const char* text;
        const char* shown;
    } cases[] = {
        {csLookup, "North;N1", "N1", "North"},
        {csLookup, "South", "South", "South"},
        {csLookup, "East; E 2 ;x", "E 2 ;x", "East"},
        {csDropDownList, "North;N1", "North;N1", "North;N1"},
        {csDropDown, "North;N1", "North;N1", "North;N1"},
    };
    for (const auto& c : cases) {
        TkmComboBoxControl combo;
        combo.SetItems({QStringLiteral("first"), QString::fromUtf8(c.item)});
        Set(combo, "Style", c.style);
        Set(combo, "ItemIndex", 1);
        EXPECT_EQ(combo.ReadProperty("Text").toString(), QString::fromUtf8(c.text)) << c.item;
        EXPECT_EQ(combo.DisplayPart(combo.ShownText()), QString::fromUtf8(c.shown)) << c.item;
    }
    TkmComboBoxControl combo;
    combo.SetItems({QStringLiteral("a")});
    // An index past the items reads as -1, and Text becomes empty.
    Set(combo, "ItemIndex", 5);
    EXPECT_EQ(combo.ReadProperty("ItemIndex").toInt(), -1);
    EXPECT_EQ(combo.ReadProperty("Text").toString(), QString());
}

// Swaps in a short date format and restores the saved settings on destruction, so later tests see
// the original format.
class DateFormatScope {
public:
    explicit DateFormatScope(const QString& shortDate) : saved_(km::FormatSettings::current())
    {
        km::FormatSettings fs = saved_;
        fs.shortDateFormat = shortDate;
        km::FormatSettings::setCurrent(fs);
    }
    ~DateFormatScope() { km::FormatSettings::setCurrent(saved_); }

private:
    km::FormatSettings saved_;
};

// "Date" is the picker's day at midnight, taken from the value: a short
// date format with a two-digit year does not move it into another century.
TEST(DateEdit, DateIsTheDayAtMidnight)
{
    // A two-digit-year format, to show that Date is computed from the value rather than from
    // formatted text.
    const DateFormatScope twoDigitYear(QStringLiteral("d.m.yy"));
    TkmDateEditControl picker;
    for (const double value : {km::datetime::encode(1925, 5, 3, 10, 30), km::datetime::encode(2024, 2, 29, 23, 59),
                               km::datetime::encode(1899, 12, 29, 6, 0)}) {
        picker.SetDate(value);
        const km::Variant date = picker.ReadProperty("Date");
        ASSERT_EQ(date.type(), km::VarType::DateTime);
        int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        km::datetime::decode(date.rawDouble(), y, m, d, h, n, s, ms);
        int y0 = 0, m0 = 0, d0 = 0;
        // Only the date parts of the original are compared; h, n, s and ms are overwritten here.
        km::datetime::decode(value, y0, m0, d0, h, n, s, ms);
        EXPECT_EQ(std::tuple(y, m, d), std::tuple(y0, m0, d0));
        // Decoded again because the previous call overwrote the time parts.
        km::datetime::decode(date.rawDouble(), y, m, d, h, n, s, ms);
        EXPECT_EQ(std::tuple(h, n, s), std::tuple(0, 0, 0));
    }
    // Written as text in the short format.
    Set(picker, "Date", QStringLiteral("7.8.24"));
    EXPECT_EQ(picker.ReadProperty("Date").toString(), QStringLiteral("7.8.24"));
    // Text that does not parse in the short format throws ConversionError.
    EXPECT_THROW(Set(picker, "Date", QStringLiteral("no date")), km::ConversionError);
}

// The attributes of a control's XML element, in order.
QList<std::pair<QString, QString>> XmlAttributes(const TkmView& view)
{
    QByteArray element;
    {
        QBuffer out(&element);
        out.open(QIODevice::WriteOnly);
        view.WriteXmlAttributes(out);
    }
    // WriteXmlAttributes leaves the element open. Appending "/>" closes it so QXmlStreamReader can
    // read its attributes after decoding with the current TextCodec.
    QXmlStreamReader xml(km::TextCodec::current().decode(element) + QStringLiteral("/>"));
    xml.readNextStartElement();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QList<std::pair<QString, QString>> out;
    for (const QXmlStreamAttribute& a : xml.attributes())
        out.append({a.name().toString(), a.value().toString()});
    return out;
}

// The XML form names "Color" once, with the control's colour, and keeps
// every other attribute in its place.
TEST(ControlXml, ColorOnceWithTheControlColour)
{
    TkmEditControl edit;
    Set(edit, "Name", QStringLiteral("Edit1"));
    Set(edit, "Color", 255);
    Set(edit, "Enabled", false);
    Set(edit, "Text", QStringLiteral("a<b>\"c\""));
    const auto attributes = XmlAttributes(edit);
    QStringList names;
    for (const auto& [name, value] : attributes)
        names << name;
    EXPECT_EQ(names.count(QStringLiteral("Color")), 1);
    // Color must come right after Height.
    EXPECT_EQ(names.indexOf(QStringLiteral("Color")), names.indexOf(QStringLiteral("Height")) + 1);
    // Everything after Restrictions must come in exactly this order.
    const QStringList tail = names.mid(names.indexOf(QStringLiteral("Restrictions")) + 1);
    EXPECT_EQ(tail, (QStringList{"Font.Name", "Font.Height", "Font.Color", "Font.Style", "Enabled", "Text",
                                 "ReadOnly"}));
    QHash<QString, QString> values;
    for (const auto& [name, value] : attributes)
        values.insert(name, value);
    EXPECT_EQ(values.value(QStringLiteral("Color")), QStringLiteral("255"));
    // Angle brackets and quotes in the text must be escaped on writing, so reading gives back the
    // original.
    EXPECT_EQ(values.value(QStringLiteral("Text")), QStringLiteral("a<b>\"c\""));
    // Booleans are written as "False" or "True".
    EXPECT_EQ(values.value(QStringLiteral("Enabled")), QStringLiteral("False"));
}

// A dialog page with controls, evaluated as a report being built.
class DialogScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AddPage returns the new page's index, which Pages turns into the page.
        page = report.Pages.Pages(report.Pages.AddPage());
        page->PageType = ptDialog;
        // Evaluation is installed before the run mode is set to build, which is what lets click
        // scripts run.
        km::script::InstallReportEvaluation(report);
        Engine().RunMode = rmBuild;
    }
    void TearDown() override
    {
        // Engine state is shared, so the run mode, evaluation and current report are reset for
        // tests that follow.
        Engine().RunMode = rmDesign;
        km::script::ForgetReportEvaluation(report);
        Engine().CurrentReport = nullptr;
    }
    template <class T>
    T& Add(const char* className, const char* name)
    {
        // The page takes ownership of the control; the reference stays valid as long as the page
        // does.
        return static_cast<T&>(*page->Add(Make(className, name)));
    }

    // Declared before report, so it is built first and destroyed last.
    RecordingScope recording;
    TkmReport report;
    TkmPage* page = nullptr;
};

TEST_F(DialogScripts, ClickScriptsReachTheOtherControls)
{
    auto& edit = Add<TkmEditControl>("TkmEditControl", "Edit1");
    auto& list = Add<TkmListBoxControl>("TkmListBoxControl", "ListBox1");
    auto& memo = Add<TkmMemoControl>("TkmMemoControl", "Memo1");
    auto& button = Add<TkmButtonControl>("TkmButtonControl", "Button1");
    // Other controls are reached by name from within the button's script.
    button.Script = {"begin",
                     "  ListBox1.Items.Add('North');",
                     "  ListBox1.Items.Add('South');",
                     "  ListBox1.ItemIndex := 1;",
                     "  Memo1.Lines.Add(ListBox1.Items.Count);",
                     "  Edit1.Text := ListBox1.Items[1] + ' ' + Str(Memo1.Lines.Count);",
                     "  Edit1.Enabled := False",
                     "end"};
    button.Click();
    EXPECT_TRUE(recording->errors.isEmpty()) << recording->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(list.Items, (QStringList{"North", "South"}));
    EXPECT_EQ(list.ItemIndex, 1);
    // The memo holds its initial line "Memo" before the script adds the item count, 2.
    EXPECT_EQ(memo.Lines(), (QStringList{"Memo", "2"}));
    // Items[1] is "South" and Lines.Count is 2, which gives "South 2".
    EXPECT_EQ(edit.Text, QStringLiteral("South 2"));
    EXPECT_FALSE(edit.Enabled);

    // In the designer a click runs nothing.
    edit.Text.clear();
    // In design mode a click runs nothing.
    Engine().RunMode = rmDesign;
    button.Click();
    EXPECT_EQ(edit.Text, QString());
}

// A click script with an error in it does not run at all; the error is
// shown with the control's name.
TEST_F(DialogScripts, ClickScriptThatDoesNotCompileIsNotRun)
{
    auto& edit = Add<TkmEditControl>("TkmEditControl", "Edit1");
    auto& box = Add<TkmCheckBoxControl>("TkmCheckBoxControl", "CheckBox1");
    // "if then" does not compile, so the whole script is rejected, including the assignment before
    // it.
    box.Script = {"begin", "  Edit1.Text := 'first half';", "  if then", "end"};
    box.Click();
    // The edit keeps its initial text "Edit", which shows the first statement never ran.
    EXPECT_EQ(edit.Text, QStringLiteral("Edit"));
    ASSERT_EQ(recording->errors.size(), 1);
    EXPECT_TRUE(recording->errors.first().contains(QStringLiteral("CheckBox1")));
    // The error message names the control and the line.
    EXPECT_TRUE(recording->errors.first().contains(QStringLiteral("Line ")));

    // An error while running is shown as well; the dialog goes on.
    box.Script = {"begin", "  Edit1.Text := 1 + 'x'", "end"};
    box.Click();
    EXPECT_EQ(recording->errors.size(), 2);
}

TEST_F(DialogScripts, CheckingARadioButtonClearsTheOthersOfItsPage)
{
    auto& a = Add<TkmRadioButtonControl>("TkmRadioButtonControl", "RadioButton1");
    auto& b = Add<TkmRadioButtonControl>("TkmRadioButtonControl", "RadioButton2");
    auto& check = Add<TkmCheckBoxControl>("TkmCheckBoxControl", "CheckBox1");
    // The check box is checked first to show that radio buttons leave it alone.
    Set(check, "Checked", true);
    Set(a, "Checked", true);
    // Checking b clears a, since both are radio buttons on the same page.
    Set(b, "Checked", true);
    EXPECT_FALSE(a.Checked);
    EXPECT_TRUE(b.Checked);
    EXPECT_TRUE(check.Checked);
    // Unchecking the checked radio button checks none of the others.
    Set(b, "Checked", false);
    EXPECT_FALSE(a.Checked || b.Checked);
}

TEST(LabelControl, AutoSizeTakesTheCaptionsSize)
{
    TkmLabelControl label;
    Set(label, "Caption", QStringLiteral("A short caption"));
    // With AutoSize on, a longer caption must give a wider label.
    const int shortWidth = label.Width;
    Set(label, "Caption", QStringLiteral("A much longer caption than before"));
    EXPECT_GT(label.Width, shortWidth);
    EXPECT_GT(label.Height, 0);
    // With AutoSize off, the width set stays the same whatever the caption.
    Set(label, "AutoSize", false);
    Set(label, "Width", 20);
    Set(label, "Caption", QStringLiteral("Anything"));
    EXPECT_EQ(label.Width, 20);
    // "&" marks an accelerator and is not shown.
    Set(label, "Caption", QStringLiteral("&Name && more"));
    // A single "&" is dropped and "&&" shows as one "&".
    EXPECT_EQ(label.DisplayText(), QStringLiteral("Name & more"));
}

// The classes register as dialog controls with their palette pictures and
// the numbers of their hints.
TEST(ControlRegistration, PalettePicturesAndHints)
{
    // Each class with the button hint it must register.
    const std::pair<const char*, const char*> expected[] = {
        {"TkmLabelControl", "55450"},    {"TkmEditControl", "55451"},        {"TkmMemoControl", "55452"},
        {"TkmButtonControl", "55453"},   {"TkmCheckBoxControl", "55454"},    {"TkmRadioButtonControl", "55455"},
        {"TkmListBoxControl", "55456"},  {"TkmComboBoxControl", "55457"},    {"TkmDateEditControl", "55458"},
        {"TkmDBLookupControl", "55473"}, {"TkmADODatabase", "55470"},        {"TkmADOTable", "55471"},
        {"TkmADOQuery", "55472"},
    };
    for (const auto& [className, hint] : expected) {
        const TkmAddInObjectInfo* found = nullptr;
        // There is no break, so if a class were registered twice the last entry would be the one
        // checked.
        for (const TkmAddInObjectInfo& info : AddInObjects())
            if (info.ClassName == QLatin1String(className))
                found = &info;
        ASSERT_NE(found, nullptr) << className;
        EXPECT_TRUE(found->IsControl);
        EXPECT_EQ(found->ButtonHint, QLatin1String(hint));
        EXPECT_FALSE(found->ButtonPicture().isNull()) << className;
        // The hint is also a text number; LoadText must find a non-empty text for it.
        EXPECT_FALSE(LoadText(found->ButtonHint.toInt()).isEmpty()) << className;
    }
}

}  // namespace

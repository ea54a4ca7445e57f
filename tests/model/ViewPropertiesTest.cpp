/*
 * Tests the property table that views share: names in a fixed order, lookup that ignores case, and
 * reads and writes by name. It also tests the script methods on the memo list and on visibility.
 * The object registry is checked too: it lists each add-in class once, creates objects by kind and
 * class name, and reports an unknown class through an exception and the engine's error flag. Last,
 * it checks the short property lists and defaults of control views and how they forward Name and
 * Visible to an attached Qt object.
 */
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "model/TestView.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

namespace {

// Keeps the order that Properties() returns, so comparisons check order as well as content.
QStringList names(TkmObject& o)
{
    QStringList list;
    for (const TkmPropRec& p : o.Properties())
        list << p.PropName;
    return list;
}

TEST(ViewProperties, RegisteredInOrderAndFoundIgnoringCase)
{
    TestView v;
    EXPECT_EQ(names(v), (QStringList{"Name", "Left", "Top", "Width", "Height", "Flags", "FrameTyp", "FrameWidth",
                                     "FrameColor", "FrameStyle", "FillColor", "Tag", "BandAlign", "Visible", "Memo",
                                     "Memo.Count", "Restrictions"}));
    const TkmPropRec* style = v.FindProperty(QStringLiteral("framestyle"));
    ASSERT_NE(style, nullptr);
    // FrameStyle is an enum with six names, with psDouble last at index 5.
    EXPECT_EQ(style->PropType, pdEnum);
    EXPECT_EQ(style->EnumNames.size(), 6);
    EXPECT_EQ(style->EnumNames.at(5), QStringLiteral("psDouble"));
    EXPECT_EQ(v.FindProperty(QStringLiteral("Name"))->PropType, 257);
}

TEST(ViewProperties, ReadAndWriteByName)
{
    TestView v;
    const struct { const char* name; km::Variant value; } cases[] = {
        {"Left", 12}, {"top", 13}, {"WIDTH", 14}, {"Height", 15}, {"FrameWidth", 2.5}, {"Visible", false},
        {"GapX", 7}, {"Tag", "t"}, {"BandAlign", 3}, {"Memo", "a\r\nb"}};
    for (const auto& c : cases) {
        v.AssignProperty(QString::fromLatin1(c.name), c.value);
        EXPECT_TRUE(v.ReadProperty(QString::fromLatin1(c.name)).equals(c.value)) << c.name;
    }
    // The memo a CR LF b splits into two lines.
    EXPECT_EQ(v.ReadProperty(QStringLiteral("Memo.Count")).toInt(), 2);
    // Here DataField reads as the memo's first line, a.
    EXPECT_EQ(v.ReadProperty(QStringLiteral("DataField")).toString(), QStringLiteral("a"));
    v.AssignProperty(QStringLiteral("Stretched"), false);
    EXPECT_EQ(v.Flags & flStretched, 0);
    // An unknown name reads as an unassigned value instead of throwing.
    EXPECT_TRUE(v.ReadProperty(QStringLiteral("NoSuchThing")).isUnassigned());
}

TEST(ViewProperties, DataFieldOfAnEmptyMemoIsEmptyText)
{
    TestView v;
    const km::Variant value = v.ReadProperty(QStringLiteral("DATAFIELD"));
    // With no memo lines, DataField is still a string, and an empty one.
    EXPECT_TRUE(value.isString());
    EXPECT_TRUE(value.toString().isEmpty());
}

TEST(ViewMethods, ListMethodsAndShowHide)
{
    TestView v;
    v.Memo = {QStringLiteral("a"), QStringLiteral("b")};
    // Method and list names are matched regardless of case, as memo and MEMO show; index 1 is the
    // second line.
    v.CallMethod(QStringLiteral("SETINDEXPROPERTY"), "memo", 1, "c");
    EXPECT_EQ(v.CallMethod(QStringLiteral("GETINDEXPROPERTY"), "MEMO", 1, {}).toString(), QStringLiteral("c"));
    // Index 5 is past the two lines and raises Error.
    EXPECT_THROW(v.CallMethod(QStringLiteral("GETINDEXPROPERTY"), "MEMO", 5, {}), km::Error);
    v.CallMethod(QStringLiteral("MEMO.CLEAR"), {}, {}, {});
    EXPECT_TRUE(v.Memo.isEmpty());
    v.CallMethod(QStringLiteral("HIDE"), {}, {}, {});
    EXPECT_FALSE(v.Visible);
    v.CallMethod(QStringLiteral("SHOW"), {}, {}, {});
    EXPECT_TRUE(v.Visible);
    v.Height = 33;
    EXPECT_EQ(v.CallMethod(QStringLiteral("CALCHEIGHT"), {}, {}, {}).toInt(), 33);
}

TEST(ViewMethods, AddEvaluatesItsArgument)
{
    TestView v;
    // Replaces the engine's evaluator so that MEMO.ADD can be seen to store the evaluated result,
    // x!, and not its raw argument.
    Engine().EvaluateExpression = [](const QString& text) { return km::Variant(text + QStringLiteral("!")); };
    v.CallMethod(QStringLiteral("MEMO.ADD"), "x", {}, {});
    // Cleared before the next check; with no evaluator, MEMO.ADD raises Error.
    Engine().EvaluateExpression = nullptr;
    EXPECT_EQ(v.Memo, QStringList{QStringLiteral("x!")});
    EXPECT_THROW(v.CallMethod(QStringLiteral("MEMO.ADD"), "x", {}, {}), km::Error);
}

TEST(ObjectRegistry, AddInsAreListedOnceAndCreatedByName)
{
    const auto factory = [] { return std::unique_ptr<TkmView>(std::make_unique<TestView>()); };
    // Registering the same class twice leaves one entry in the add-in list.
    RegisterObject(QStringLiteral("TestView"), factory, {}, QStringLiteral("first"));
    RegisterObject(QStringLiteral("TestView"), factory, {}, QStringLiteral("second"));
    int count = 0;
    for (const TkmAddInObjectInfo& info : AddInObjects())
        count += info.ClassName == QLatin1String("TestView");
    EXPECT_EQ(count, 1);

    const std::unique_ptr<TkmView> a = CreateObject(okAddIn, QStringLiteral("TestView"));
    const std::unique_ptr<TkmView> b = CreateObject(okAddIn, QStringLiteral("TestView"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ObjKind, okAddIn);
    // Each object created gets the next ObjectId.
    EXPECT_EQ(b->ObjectId, a->ObjectId + 1);
    // Kind 7 with an empty name yields null instead of an object.
    EXPECT_EQ(CreateObject(7, QString()), nullptr);
    // Removes the test class so that later tests see only what was registered at start-up.
    UnregisterObject(QStringLiteral("TestView"));
    // The data components registered at start-up stay.
    for (const TkmAddInObjectInfo& info : AddInObjects())
        EXPECT_NE(info.ClassName, QStringLiteral("TestView"));
}

TEST(ObjectRegistry, UnknownAddInNamesTheMissingClass)
{
    // The error state is cleared first, so the flag checked below can only come from this call.
    Engine().ErrorText.clear();
    Engine().ErrorFlag = false;
    try {
        CreateObject(okAddIn, QStringLiteral("TkmChartView"));
        FAIL() << "no error";
    } catch (const km::ClassNotFoundError& e) {
        // The message is the class name followed by CR.
        EXPECT_EQ(e.message(), QStringLiteral("TkmChartView\r"));
    }
    EXPECT_TRUE(Engine().ErrorFlag);
    // Reset so that later tests start with no error.
    Engine().ErrorText.clear();
    Engine().ErrorFlag = false;
}

}  // namespace

#include "model/Control.h"

#include <QVariant>

namespace {

TEST(ControlViews, RegisterTheirShortPropertyListsAndDefaults)
{
    TkmControl control;
    EXPECT_EQ(names(control), (QStringList{"Name", "Left", "Top", "Width", "Height", "Visible", "Restrictions"}));
    EXPECT_EQ(control.FillColor, 0x8000000Fu);
    EXPECT_EQ(control.ObjKind, okAddIn);

    TkmNonVisualControl component;
    EXPECT_EQ(names(component), (QStringList{"Name", "Restrictions"}));
    EXPECT_EQ(component.Width, 28);
    QObject data;
    component.DataComponent = &data;
    // Assigning Name renames the attached data object.
    component.AssignProperty(QStringLiteral("Name"), "ADOQuery1");
    EXPECT_EQ(data.objectName(), QStringLiteral("ADOQuery1"));

    QObject widget;
    control.Control = &widget;
    // Visible is forwarded to the visible property of the attached widget.
    control.AssignProperty(QStringLiteral("Visible"), false);
    EXPECT_EQ(widget.property("visible").toBool(), false);
}

}  // namespace

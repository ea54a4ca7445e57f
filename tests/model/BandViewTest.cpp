/*
 * Checks the band view's model: defaults, creation by object kind, how the band type is stored in
 * FrameTyp, and the type table of names, captions, XML elements and cross flags. It also checks
 * the property list for each type, the designer's lists of child and master bands, flag and named
 * properties, and how width-aligned objects follow a cross band. Most tests work on a standalone
 * band. Where a property depends on other bands, such as enum lists or alignment, the bands are
 * added to a page, which owns them.
 */
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/TestView.h"
#include "support/TestSupport.h"

namespace {

// Hands the band to the page, which owns it, and returns the page's pointer to it.
TkmBandView* addBand(TkmPage& page, const char* name, int type)
{
    auto band = std::make_unique<TkmBandView>();
    band->Name = QString::fromLatin1(name);
    band->SetBandKind(type);
    return static_cast<TkmBandView*>(page.Add(std::move(band)));
}

// Collects property names in registration order, so order mismatches fail the comparison too.
QStringList propertyNames(TkmBandView& band)
{
    QStringList names;
    for (const TkmPropRec& rec : band.Properties())
        names << rec.PropName;
    return names;
}

TEST(BandView, StartsWithBandDefaults)
{
    const TkmBandView band;
    EXPECT_EQ(band.NamePrefix, QStringLiteral("Band"));
    EXPECT_EQ(band.ObjKind, okBand);
    EXPECT_EQ(band.DisplayFormat, 0u);
    // 48 is the OnFirstPage and OnLastPage bits, per the flag table below.
    EXPECT_EQ(band.Flags, 48);
    EXPECT_EQ(band.VersionMinor, 1);
    EXPECT_EQ(band.Columns, 1);
    EXPECT_EQ(band.ColumnWidth, 200);
    EXPECT_EQ(band.ColumnGap, 20);
    EXPECT_EQ(band.NewColumnAfter, 1);
    EXPECT_EQ(band.BandKind(), btReportTitle);
}

TEST(BandView, CreatedByKindWithoutAnyStartUpCall)
{
    const auto first = CreateObject(okBand, QString());
    const auto second = CreateObject(okBand, QString());
    ASSERT_NE(dynamic_cast<TkmBandView*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<TkmBandView*>(second.get()), nullptr);
    // Each CreateObject call takes the next object id. The second band's id is the first's plus
    // one.
    EXPECT_EQ(second->ObjectId, first->ObjectId + 1);
}

TEST(BuiltInViews, EveryBuiltInKindIsCreatedAsItsClass)
{
    EXPECT_NE(dynamic_cast<TkmMemoView*>(CreateObject(okMemo, QString()).get()), nullptr);
    EXPECT_NE(dynamic_cast<TkmBandView*>(CreateObject(okBand, QString()).get()), nullptr);
}

TEST(BandView, TypeLivesInTheLowSevenBitsOfFrameTyp)
{
    TkmBandView band;
    // SetBandKind keeps only the low seven bits, so 0x80 | btDetailData stores just btDetailData.
    band.SetBandKind(0x80 | btDetailData);
    EXPECT_EQ(band.FrameTyp, btDetailData);
    // Upper bits written directly into FrameTyp are ignored by BandKind and IsCrossBandType.
    band.FrameTyp = 0x100 | btCrossData;
    EXPECT_EQ(band.BandKind(), btCrossData);
    EXPECT_TRUE(band.IsCrossBand());
    band.AssignProperty(QStringLiteral("FrameTyp"), btGroupHeader);
    EXPECT_EQ(band.BandKind(), btGroupHeader);
}

// ---- Band type table -------------------------------------------------------

struct BandTypeCase {
    int code;
    const char* codeName;
    const char* caption;
    const char* element;
    bool cross;
    friend void PrintTo(const BandTypeCase& c, std::ostream* os) { *os << c.codeName; }
};

class BandTypeTable : public ::testing::TestWithParam<BandTypeCase> {};

// Checks each code's internal name, display caption and XML element. Several header types share
// TkmHeader and several footer types share TkmFooter. Overlay, the three cross types and None have
// no element.
TEST_P(BandTypeTable, NamesCaptionAndElement)
{
    const BandTypeCase& c = GetParam();
    EXPECT_EQ(BandTypeCodeName(c.code), QString::fromLatin1(c.codeName));
    EXPECT_EQ(BandTypeName(c.code), QString::fromUtf8(c.caption));
    EXPECT_EQ(BandXmlElementName(c.code), QString::fromLatin1(c.element));
    EXPECT_EQ(IsCrossBandType(c.code), c.cross);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, BandTypeTable,
    ::testing::Values(BandTypeCase{0, "ReportTitle", "报表标题", "TkmReportTitle", false},
                      BandTypeCase{1, "ReportSummary", "报表合计", "TkmReportSummary", false},
                      BandTypeCase{2, "PageHeader", "页头", "TkmPageHeader", false},
                      BandTypeCase{3, "PageFooter", "页脚", "TkmPageFooter", false},
                      BandTypeCase{4, "MasterHeader", "主项头", "TkmHeader", false},
                      BandTypeCase{5, "MasterData", "主项数据", "TkmMasterData", false},
                      BandTypeCase{6, "MasterFooter", "主项脚", "TkmFooter", false},
                      BandTypeCase{7, "DetailHeader", "细项头", "TkmHeader", false},
                      BandTypeCase{8, "DetailData", "细项数据", "TkmDetailData", false},
                      BandTypeCase{9, "DetailFooter", "细项脚", "TkmFooter", false},
                      BandTypeCase{10, "SubDetailHeader", "子细项头", "TkmHeader", false},
                      BandTypeCase{11, "SubDetailData", "子细项数据", "TkmSubDetailData", false},
                      BandTypeCase{12, "SubDetailFooter", "子细项脚", "TkmFooter", false},
                      BandTypeCase{13, "Overlay", "覆盖", "", false},
                      BandTypeCase{14, "ColumnHeader", "栏目头", "TkmColumnHeader", false},
                      BandTypeCase{15, "ColumnFooter", "栏目脚", "TkmColumnFooter", false},
                      BandTypeCase{16, "GroupHeader", "分组头", "TkmGroupHeader", false},
                      BandTypeCase{17, "GroupFooter", "分组脚", "TkmGroupFooter", false},
                      BandTypeCase{18, "CrossHeader", "交叉表头", "", true},
                      BandTypeCase{19, "CrossData", "交叉表数据", "", true},
                      BandTypeCase{20, "CrossFooter", "交叉表脚", "", true},
                      BandTypeCase{21, "Child", "子", "TkmChild", false},
                      BandTypeCase{22, "None", "无", "", false}),
    [](const auto& info) { return std::string(info.param.codeName); });

// Codes outside 0 to 22, including negative ones, give empty names and are never cross bands.
TEST(BandTypeTable, CodesOutsideTheTableHaveNoNames)
{
    EXPECT_TRUE(BandTypeCodeName(23).isEmpty());
    EXPECT_TRUE(BandTypeName(-1).isEmpty());
    EXPECT_TRUE(BandXmlElementName(127).isEmpty());
    EXPECT_FALSE(IsCrossBandType(127));
}

// ---- Properties ------------------------------------------------------------

struct PropertyListCase {
    const char* label;
    int type;
    QStringList bandProperties;  // after the common list, before "EOF"
    friend void PrintTo(const PropertyListCase& c, std::ostream* os) { *os << c.label; }
};

class BandProperties : public ::testing::TestWithParam<PropertyListCase> {};

TEST_P(BandProperties, RegisteredInOrderForTheType)
{
    TkmBandView band;
    band.SetBandKind(GetParam().type);
    // Every type begins with the same ten common properties and ends with EOF. Only the middle
    // part depends on the type.
    const QStringList expected = QStringList{"Name", "Left", "Top", "Width", "Height", "Flags", "Visible",
                                             "OnBeforePrint", "Memo.Count", "Restrictions"} +
                                 GetParam().bandProperties + QStringList{"EOF"};
    EXPECT_EQ(propertyNames(band), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, BandProperties,
    ::testing::Values(
        PropertyListCase{"ReportTitle", btReportTitle,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "FormNewPage", "Breaked"}},
        PropertyListCase{"PageHeader", btPageHeader, {"ChildBand", "PrintChildIfInvisible", "Stretched", "OnFirstPage"}},
        PropertyListCase{"PageFooter", btPageFooter, {"OnFirstPage", "OnLastPage"}},
        PropertyListCase{"MasterHeader", btMasterHeader,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "Breaked", "RepeatHeader"}},
        PropertyListCase{"MasterData", btMasterData,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "FormNewPage", "PrintIfSubsetEmpty",
                          "Breaked", "Columns", "ColumnWidth", "ColumnGap", "DataSource"}},
        PropertyListCase{"SubDetailData", btSubDetailData,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "FormNewPage", "Breaked", "Columns",
                          "ColumnWidth", "ColumnGap", "DataSource"}},
        PropertyListCase{"Overlay", btOverlay, {"ChildBand", "PrintChildIfInvisible"}},
        PropertyListCase{"GroupHeader", btGroupHeader,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "FormNewPage", "Breaked", "RepeatHeader",
                          "Condition", "Master"}},
        PropertyListCase{"GroupFooter", btGroupFooter, {"ChildBand", "PrintChildIfInvisible", "Stretched", "Breaked"}},
        PropertyListCase{"CrossHeader", btCrossHeader,
                         {"ChildBand", "PrintChildIfInvisible", "Stretched", "RepeatHeader"}},
        PropertyListCase{"CrossData", btCrossData, {"ChildBand", "PrintChildIfInvisible", "DataSource"}},
        PropertyListCase{"Child", btChild, {"ChildBand", "PrintChildIfInvisible", "Stretched", "Breaked"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BandProperties, DataSourceEditorsDifferForDataAndCrossBands)
{
    TkmBandView data;
    data.SetBandKind(btDetailData);
    TkmBandView cross;
    cross.SetBandKind(btCrossData);
    ASSERT_NE(data.FindProperty(QStringLiteral("DataSource")), nullptr);
    ASSERT_NE(cross.FindProperty(QStringLiteral("DataSource")), nullptr);
    // Both data and cross bands edit DataSource through an editor, but through different ones.
    EXPECT_EQ(data.FindProperty(QStringLiteral("DataSource"))->PropType, pdEditor);
    EXPECT_NE(data.FindProperty(QStringLiteral("DataSource"))->Editor,
              cross.FindProperty(QStringLiteral("DataSource"))->Editor);
    EXPECT_EQ(data.FindProperty(QStringLiteral("ColumnWidth"))->PropType, pdUnits);
    EXPECT_EQ(data.FindProperty(QStringLiteral("OnBeforePrint"))->Editor, QStringLiteral("MemoEditor"));
}

// Two group headers, two child bands, and one band each of master data, master header, detail data
// and subdetail data. This lets the enum lists show which types they admit and that a band never
// lists itself.
class BandEnumerations : public ::testing::Test {
protected:
    void SetUp() override
    {
        group = addBand(page, "Group1", btGroupHeader);
        addBand(page, "Child1", btChild);
        child2 = addBand(page, "Child2", btChild);
        addBand(page, "Master1", btMasterData);
        addBand(page, "Header1", btMasterHeader);
        addBand(page, "Detail1", btDetailData);
        addBand(page, "Sub1", btSubDetailData);
        addBand(page, "Group2", btGroupHeader);
    }
    TkmPage page;
    TkmBandView* group = nullptr;
    TkmBandView* child2 = nullptr;
};

TEST_F(BandEnumerations, ListOtherBandsOfTheRightTypes)
{
    const TkmRunModeScope design(rmDesign);
    // ChildBand lists only Child bands, in page order.
    EXPECT_EQ(group->FindProperty(QStringLiteral("ChildBand"))->EnumNames,
              (QStringList{"Child1", "Child2"}));
    // Master lists only the master, detail and subdetail data bands. Headers and group headers are
    // left out.
    EXPECT_EQ(group->FindProperty(QStringLiteral("Master"))->EnumNames,
              (QStringList{"Master1", "Detail1", "Sub1"}));
    // Child2 lists only Child1: a band is never offered as its own child.
    EXPECT_EQ(child2->FindProperty(QStringLiteral("ChildBand"))->EnumNames, QStringList{"Child1"});
}

TEST_F(BandEnumerations, AreEmptyWhileBuilding)
{
    // In build mode the lists are not filled at all.
    const TkmRunModeScope build(rmBuild);
    EXPECT_TRUE(group->FindProperty(QStringLiteral("ChildBand"))->EnumNames.isEmpty());
    EXPECT_TRUE(group->FindProperty(QStringLiteral("Master"))->EnumNames.isEmpty());
}

struct FlagCase {
    const char* name;
    std::uint16_t bit;
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
};

class BandFlagProperty : public ::testing::TestWithParam<FlagCase> {};

TEST_P(BandFlagProperty, SetsAndReadsItsBitAlone)
{
    TkmBandView band;
    band.Flags = 0;
    const QString name = QString::fromLatin1(GetParam().name);
    // Property names are matched without regard to case. This test sets the property in lower case
    // and reads it back in upper case.
    band.AssignProperty(name.toLower(), true);
    EXPECT_EQ(band.Flags, GetParam().bit);
    EXPECT_TRUE(band.ReadProperty(name.toUpper()).toBool());
    // With all eight bits set, clearing one property must clear only its own bit.
    band.Flags = 0xFF;
    band.AssignProperty(name, false);
    EXPECT_EQ(band.Flags, 0xFF & ~GetParam().bit);
    EXPECT_FALSE(band.ReadProperty(name).toBool());
}

INSTANTIATE_TEST_SUITE_P(Flags, BandFlagProperty,
                         ::testing::Values(FlagCase{"Stretched", 1}, FlagCase{"FormNewPage", 2},
                                           FlagCase{"PrintIfSubsetEmpty", 4}, FlagCase{"Breaked", 8},
                                           FlagCase{"OnFirstPage", 16}, FlagCase{"OnLastPage", 32},
                                           FlagCase{"RepeatHeader", 64}, FlagCase{"PrintChildIfInvisible", 128}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandProperties, NamedFieldsReadAndWrite)
{
    TkmBandView band;
    band.AssignProperty(QStringLiteral("ChildBand"), QStringLiteral("Child1"));
    // Condition is stored in DisplayFormatText, the same field that holds a data band's source.
    band.AssignProperty(QStringLiteral("master"), QStringLiteral("Master1"));
    band.AssignProperty(QStringLiteral("Condition"), QStringLiteral("[Orders.\"CustNo\"]"));
    band.AssignProperty(QStringLiteral("Columns"), 3);
    band.AssignProperty(QStringLiteral("ColumnWidth"), 150);
    band.AssignProperty(QStringLiteral("ColumnGap"), 12);
    band.AssignProperty(QStringLiteral("NewColumnAfter"), 2);
    EXPECT_EQ(band.ChildBand, QStringLiteral("Child1"));
    EXPECT_EQ(band.Master, QStringLiteral("Master1"));
    EXPECT_EQ(band.DisplayFormatText, QStringLiteral("[Orders.\"CustNo\"]"));
    EXPECT_EQ(band.ReadProperty(QStringLiteral("CONDITION")).toString(), band.DisplayFormatText);
    EXPECT_EQ(band.ReadProperty(QStringLiteral("Columns")).toInt(), 3);
    EXPECT_EQ(band.ReadProperty(QStringLiteral("ColumnWidth")).toInt(), 150);
    EXPECT_EQ(band.ReadProperty(QStringLiteral("ColumnGap")).toInt(), 12);
    EXPECT_EQ(band.ReadProperty(QStringLiteral("NewColumnAfter")).toInt(), 2);
    EXPECT_EQ(band.ReadProperty(QStringLiteral("ChildBand")).toString(), QStringLiteral("Child1"));
    EXPECT_EQ(band.ReadProperty(QStringLiteral("Master")).toString(), QStringLiteral("Master1"));
    // An unknown name reads as unassigned rather than raising an error.
    EXPECT_TRUE(band.ReadProperty(QStringLiteral("NoSuchThing")).isUnassigned());
}

TEST(BandProperties, EofInTheDesignerIsFalse)
{
    const TkmRunModeScope design(rmDesign);
    TkmBandView band;
    band.SetBandKind(btMasterData);
    // In design mode, Eof gives an assigned value of false.
    const km::Variant eof = band.ReadProperty(QStringLiteral("Eof"));
    ASSERT_FALSE(eof.isUnassigned());
    EXPECT_FALSE(eof.toBool());
}

// Objects stretched to the width follow a cross band they lie on, whatever
// the upper bits of the band's FrameTyp hold.
TEST(BandViewAlign, WidthAlignedObjectsTakeTheirCrossBandsColumn)
{
    const TkmRunModeScope design(rmDesign);
    TkmPage page;
    page.Metrics.PageWidth = 758;
    page.Metrics.PrintWidth = 722;
    TkmBandView* cross = addBand(page, "Cross1", btCrossData);
    // Sets a high bit above the stored type, which the band must still see as a cross band.
    cross->FrameTyp |= 0x80;
    cross->PlaceAt(300, 0, 90, 1000);
    auto owned = std::make_unique<TestView>();
    // The object's 20-pixel width from x 310 lies inside the cross band's span of 300 to 390.
    owned->PlaceAt(310, 40, 20, 10);
    owned->BandAlign = baWidth;
    TestView* view = static_cast<TestView*>(page.Add(std::move(owned)));
    // Attaching the canvas, even a null one, is the call after which the object takes the cross
    // band's left of 300 and width of 90.
    view->AttachCanvas(nullptr);
    EXPECT_EQ(view->Left, 300);
    EXPECT_EQ(view->Width, 90);
}

}  // namespace

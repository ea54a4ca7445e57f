/*
 * Checks how bands are saved and restored. It covers binary records for each band family, older
 * record versions, the XML attributes written for each band type, and the designer's flag menu.
 * The record tests build a band, write it with recordOf, read it back into a fresh band with
 * readInto at a given version, and compare fields. Some tests hand-build or patch the bytes to
 * mimic older layouts. The menu tests look up items from BandMenuItems and toggle them on bands
 * that share one page, to see which bands a toggle reaches.
 */
#include "model/BandView.h"
#include "model/Page.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>

namespace {

using kmtest::readInto;

using kmtest::recordOf;

// Writes only the view's XML attributes into an in-memory buffer and decodes it as UTF-8. An empty
// result means the band type has no element.
QString xmlOf(const TkmView& view)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    view.WriteXmlAttributes(buffer);
    return QString::fromUtf8(data);
}

// Offset of the sub-version byte: after the name (two-byte length, text,
// closing zero) and the major version.
qsizetype subVersionOffset(const TkmView& view) { return 2 + view.Name.size() + 1 + 1; }

// ---- Record round trips, one per band family --------------------------------

struct RecordCase {
    // Test name, also used by PrintTo and as the instantiation suffix.
    const char* label;
    int type;
    const char* source;  // data source or group condition
    const char* childBand;
    const char* master;
    int columns, columnWidth, columnGap, newColumnAfter;
    // Raw flag bits. Per the flag table in BandViewTest, 48 is the OnFirstPage and OnLastPage bits
    // together.
    std::uint16_t flags;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.label; }
};

class BandRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BandRecord, RoundTripsTypeAndBandFields)
{
    const RecordCase& c = GetParam();
    TkmBandView band;
    band.Name = QStringLiteral("Band3");
    band.SetBandKind(c.type);
    band.PlaceAt(0, 120, 718, 40);
    band.DisplayFormatText = QString::fromUtf8(c.source);
    band.ChildBand = QString::fromLatin1(c.childBand);
    band.Master = QString::fromLatin1(c.master);
    band.Columns = c.columns;
    band.ColumnWidth = c.columnWidth;
    band.ColumnGap = c.columnGap;
    band.NewColumnAfter = c.newColumnAfter;
    band.Flags = c.flags;
    band.Script = {QStringLiteral("if Band3.Eof then Band3.Hide")};

    TkmBandView copy;
    // Reads the record back as version 25 into a band that starts from defaults, so every checked
    // field must come from the bytes.
    readInto(copy, recordOf(band), 25);
    EXPECT_EQ(copy.BandKind(), c.type);
    // FrameTyp equals the bare type, which shows that no upper bits are written or set on reading.
    EXPECT_EQ(copy.FrameTyp, c.type);
    EXPECT_EQ(copy.Name, band.Name);
    EXPECT_EQ(copy.Top, 120);
    EXPECT_EQ(copy.Flags, c.flags);
    EXPECT_EQ(copy.DisplayFormatText, band.DisplayFormatText);
    // DisplayFormat and Memo are not carried by the band's round trip.
    EXPECT_EQ(copy.DisplayFormat, 0u);
    EXPECT_TRUE(copy.Memo.isEmpty());
    EXPECT_EQ(copy.Script, band.Script);
    EXPECT_EQ(copy.ChildBand, band.ChildBand);
    EXPECT_EQ(copy.Master, band.Master);
    EXPECT_EQ(copy.Columns, c.columns);
    EXPECT_EQ(copy.ColumnWidth, c.columnWidth);
    EXPECT_EQ(copy.ColumnGap, c.columnGap);
    EXPECT_EQ(copy.NewColumnAfter, c.newColumnAfter);
    // A freshly written band is marked version 2.1.
    EXPECT_EQ(copy.VersionMajor, 2);
    EXPECT_EQ(copy.VersionMinor, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BandRecord,
    ::testing::Values(RecordCase{"Title", btReportTitle, "", "Child1", "", 1, 200, 20, 1, 1 | 2 | 8 | 48},
                      RecordCase{"PageFooter", btPageFooter, "", "", "", 1, 200, 20, 1, 16},
                      RecordCase{"MasterData", btMasterData, "Orders", "", "", 3, 180, 12, 0, 1 | 4 | 48},
                      RecordCase{"SubDetailData", btSubDetailData, "Items", "Child2", "", 2, 300, 0, 1, 48},
                      RecordCase{"GroupHeader", btGroupHeader, "[Orders.\"CustNo\"]", "", "Master1", 1, 200, 20, 1,
                                 64 | 48},
                      RecordCase{"CrossData", btCrossData, "Months", "", "", 1, 200, 20, 1, 48},
                      RecordCase{"Child", btChild, "", "", "", 1, 200, 20, 1, 128 | 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Reading at version 23 must stop after the shared fields. Every band-specific field keeps its
// constructor default: one column, width 200, gap 20, a new column after 1.
TEST(BandRecordVersions, Version23HasNoBandFieldsAndKeepsTheDefaults)
{
    // The version-23 layout of the shared record, then nothing of the band's.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        km::StreamWriter w(buffer);
        w.WriteString(QStringLiteral("Band1"));
        // Four integers, in the same order that PlaceAt takes them.
        for (int v : {0, 50, 700, 30})
            w.WriteInteger(v);
        w.WriteWord(48);
        w.WriteWord(btMasterData);
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteWord(0);
        w.WriteInteger(static_cast<std::int32_t>(km::kNoColor));
        w.WriteInteger(0);
        w.WriteString(QStringLiteral("Customers"));
        w.WriteMemo({});
        w.WriteMemo({});
        w.WriteWordBool(true);
    }
    TkmBandView band;
    // Version 23 tells the reader not to expect band fields. Reading band fields here would run
    // past the end of the data.
    readInto(band, data, 23);
    EXPECT_EQ(band.Name, QStringLiteral("Band1"));
    EXPECT_EQ(band.BandKind(), btMasterData);
    EXPECT_EQ(band.DisplayFormatText, QStringLiteral("Customers"));
    EXPECT_TRUE(band.ChildBand.isEmpty());
    EXPECT_TRUE(band.Master.isEmpty());
    EXPECT_EQ(band.Columns, 1);
    EXPECT_EQ(band.ColumnWidth, 200);
    EXPECT_EQ(band.ColumnGap, 20);
    EXPECT_EQ(band.NewColumnAfter, 1);
}

// A sub-version 2.0 record: the one this program writes, marked 2.0 and
// without the trailing master name (an empty name is three bytes).
QByteArray subVersion20Record(const TkmBandView& band)
{
    // The chop below assumes the master name is empty, so it takes exactly three bytes. With a
    // non-empty name it would leave part of that name in the record.
    EXPECT_TRUE(band.Master.isEmpty());
    QByteArray data = recordOf(band);
    // For "Group1" the offset is 2 + 6 + 1 + 1 = 10. Setting that byte to zero marks the record as
    // sub-version 0.
    data[subVersionOffset(band)] = 0;
    // Drops the empty master name: its two length bytes and closing zero.
    data.chop(3);
    return data;
}

TEST(BandRecordVersions, SubVersion20CarriesNoMaster)
{
    TkmBandView band;
    band.Name = QStringLiteral("Group1");
    band.SetBandKind(btGroupHeader);
    band.ChildBand = QStringLiteral("Child1");
    band.Columns = 2;
    TkmBandView copy;
    // A preset value shows that a sub-version-0 read leaves Master alone rather than clearing it.
    copy.Master = QStringLiteral("Untouched");
    readInto(copy, subVersion20Record(band), 25);
    EXPECT_EQ(copy.ChildBand, QStringLiteral("Child1"));
    EXPECT_EQ(copy.Columns, 2);
    EXPECT_EQ(copy.Master, QStringLiteral("Untouched"));
}

TEST(BandRecordVersions, BandReadFromSubVersion20IsWrittenBackReadable)
{
    TkmBandView band;
    band.Name = QStringLiteral("Group1");
    band.SetBandKind(btGroupHeader);
    TkmBandView old;
    readInto(old, subVersion20Record(band), 25);
    old.Master = QStringLiteral("Master1");
    const QByteArray rewritten = recordOf(old);
    // Once written back, the record is marked sub-version 1 again, so the newly set master name is
    // included and read.
    EXPECT_EQ(rewritten[subVersionOffset(old)], 1);
    TkmBandView copy;
    readInto(copy, rewritten, 25);
    EXPECT_EQ(copy.Master, QStringLiteral("Master1"));
}

TEST(BandRecordVersions, CopyFromKeepsTheBandFields)
{
    TkmBandView band;
    band.Name = QStringLiteral("Detail1");
    band.SetBandKind(btDetailData);
    band.Columns = 4;
    band.ChildBand = QStringLiteral("Child9");
    TkmBandView copy;
    // CopyFrom carries the band type, columns and child band, not only the shared view fields.
    copy.CopyFrom(band);
    EXPECT_EQ(copy.BandKind(), btDetailData);
    EXPECT_EQ(copy.Columns, 4);
    EXPECT_EQ(copy.ChildBand, QStringLiteral("Child9"));
}

// ---- XML form element ------------------------------------------------------

TEST(BandXml, WritesItsElementWithBandAttributes)
{
    TkmBandView band;
    band.Name = QStringLiteral("MasterData1");
    band.SetBandKind(btMasterData);
    band.PlaceAt(0, 100, 718, 24);
    band.Columns = 2;
    // Every flag except the two page bits is set. That is why both PrintOnFirstPage and
    // PrintOnLastPage come out False below.
    band.Flags = flStretched | bfFormNewPage | bfPrintIfSubsetEmpty | bfBreaked | bfRepeatHeader |
                 bfPrintChildIfInvisible;
    band.Visible = false;
    // A non-empty script makes the writer emit OnBeforePrint, named after the band.
    band.Script = {QStringLiteral("x := 1")};
    band.DisplayFormatText = QStringLiteral("Orders<1>");
    // Only the opening tag's attributes are written, with no closing bracket. The angle brackets
    // in the data set name are escaped as numeric character references. ColumnWidth and ColumnGap
    // come from the defaults.
    EXPECT_EQ(xmlOf(band),
              QStringLiteral("<TkmMasterData Name=\"MasterData1\" Left=\"0\" Top=\"100\" Width=\"718\" Height=\"24\" "
                             "Columns=\"2\" ColumnWidth=\"200\" ColumnGap=\"20\" Visible=\"False\" Stretched=\"True\" "
                             "StartNewPage=\"True\" PrintIfDetailEmpty=\"True\" AllowSplit=\"True\" "
                             "PrintOnFirstPage=\"False\" PrintOnLastPage=\"False\" ReprintOnNewPage=\"True\" "
                             "PrintChildIfInvisible=\"True\" OnBeforePrint=\"MasterData1OnBeforePrint\" "
                             "DataSet=\"Orders&#60;1&#62;\""));
}

TEST(BandXml, DefaultFlagsWriteNoConditionalAttributes)
{
    TkmBandView band;
    band.Name = QStringLiteral("Header1");
    band.SetBandKind(btDetailHeader);
    // With both page bits set and the other flags clear, none of the conditional attributes are
    // written.
    band.Flags = bfOnFirstPage | bfOnLastPage;
    EXPECT_EQ(xmlOf(band), QStringLiteral("<TkmHeader Name=\"Header1\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" "
                                          "Columns=\"1\" ColumnWidth=\"200\" ColumnGap=\"20\""));
}

TEST(BandXml, GroupHeaderWritesItsCondition)
{
    TkmBandView band;
    band.Name = QStringLiteral("G");
    band.SetBandKind(btGroupHeader);
    band.DisplayFormatText = QStringLiteral("[\"a\"]");
    // A group header writes its DisplayFormatText as Condition, with the quotes escaped, and
    // writes no DataSet.
    EXPECT_TRUE(xmlOf(band).endsWith(QStringLiteral(" Condition=\"[&#34;a&#34;]\"")));
    EXPECT_FALSE(xmlOf(band).contains(QStringLiteral("DataSet=")));
}

class BandXmlNone : public ::testing::TestWithParam<int> {};

TEST_P(BandXmlNone, TypesWithoutElementWriteNothing)
{
    TkmBandView band;
    band.Name = QStringLiteral("B");
    band.SetBandKind(GetParam());
    EXPECT_TRUE(xmlOf(band).isEmpty());
}

// Per the type table in BandViewTest, these are the five types whose XML element name is empty.
INSTANTIATE_TEST_SUITE_P(Types, BandXmlNone, ::testing::Values(13, 18, 19, 20, 22),
                         [](const auto& info) { return BandTypeCodeName(info.param).toStdString(); });

// ---- Designer menu ---------------------------------------------------------

QStringList menuTexts(int type)
{
    QStringList texts;
    for (const TkmBandFlagInfo& item : BandMenuItems(type))
        texts << QString::fromUtf8(item.MenuText);
    return texts;
}

TEST(BandMenu, PageFooterGetsABareSeparatorAndNoChildItem)
{
    // The page footer's menu base is a bare separator, and only its two page items follow.
    EXPECT_EQ(BandMenuBase(btPageFooter), TkmBandMenuBase::SeparatorOnly);
    EXPECT_EQ(menuTexts(btPageFooter), (QStringList{"在第一页", "在最后一页"}));
}

TEST(BandMenu, ItemsFollowThePropertyTable)
{
    EXPECT_EQ(BandMenuBase(btMasterData), TkmBandMenuBase::Full);
    EXPECT_EQ(menuTexts(btMasterData), (QStringList{"强迫换页", "为空时打印", "分隔", "打印子Band不可见"}));
    EXPECT_EQ(menuTexts(btGroupHeader), (QStringList{"强迫换页", "分隔", "显示所有页", "打印子Band不可见"}));
    // These types get no menu base, and their only item is the same one that closes the
    // master-data list.
    for (int type : {13, 14, 15, 19, 20, 22}) {
        EXPECT_EQ(BandMenuBase(type), TkmBandMenuBase::Nothing) << type;
        EXPECT_EQ(menuTexts(type), QStringList{"打印子Band不可见"}) << type;
    }
    EXPECT_EQ(BandMenuBase(btCrossHeader), TkmBandMenuBase::Full);
}

// Returns the menu item of a type whose Bit matches, and throws if the type's menu has no such
// item.
const TkmBandFlagInfo& menuItem(int type, std::uint16_t bit)
{
    // Static so that the returned reference outlives the call. Each call refills the vector, so a
    // reference from an earlier call must not be kept.
    static std::vector<TkmBandFlagInfo> items;
    items = BandMenuItems(type);
    for (const TkmBandFlagInfo& item : items) {
        if (item.Bit == bit)
            return item;
    }
    throw std::logic_error("no such menu item");
}

// Four bands on one page, covering the cases a toggle can meet: selected, selected as well,
// selected but marked rsDontModify, and unselected.
class BandMenuToggle : public ::testing::Test {
protected:
    void SetUp() override
    {
        band = add(btMasterData, true, 0);
        other = add(btDetailData, true, 0);
        locked = add(btDetailData, true, rsDontModify);
        unselected = add(btDetailData, false, 0);
    }
    TkmBandView* add(int type, bool selected, std::uint16_t restrictions)
    {
        auto view = std::make_unique<TkmBandView>();
        view->SetBandKind(type);
        view->IsSelected = selected;
        view->Restrictions = restrictions;
        return static_cast<TkmBandView*>(page.Add(std::move(view)));
    }
    TkmPage page;
    TkmBandView* band = nullptr;
    TkmBandView* other = nullptr;
    TkmBandView* locked = nullptr;
    TkmBandView* unselected = nullptr;
};

TEST_F(BandMenuToggle, SelectionItemsSetEverySelectedModifiableObject)
{
    // ToggleMenuFlag returns the flag's new state. Here it reaches both selected, modifiable
    // bands.
    EXPECT_TRUE(band->ToggleMenuFlag(menuItem(btMasterData, bfFormNewPage)));
    EXPECT_TRUE(band->Flags & bfFormNewPage);
    EXPECT_TRUE(other->Flags & bfFormNewPage);
    EXPECT_FALSE(locked->Flags & bfFormNewPage);
    EXPECT_FALSE(unselected->Flags & bfFormNewPage);
    // A second toggle clears the bit again on every band the first one set.
    EXPECT_FALSE(band->ToggleMenuFlag(menuItem(btMasterData, bfFormNewPage)));
    EXPECT_FALSE(other->Flags & bfFormNewPage);
}

TEST_F(BandMenuToggle, OwnItemsChangeThisBandOnly)
{
    EXPECT_TRUE(band->ToggleMenuFlag(menuItem(btMasterData, bfPrintChildIfInvisible)));
    EXPECT_TRUE(band->Flags & bfPrintChildIfInvisible);
    EXPECT_FALSE(other->Flags & bfPrintChildIfInvisible);
    // The rsDontModify band refuses even a toggle on itself.
    locked->ToggleMenuFlag(menuItem(btDetailData, bfPrintChildIfInvisible));
    EXPECT_FALSE(locked->Flags & bfPrintChildIfInvisible);
}

}  // namespace

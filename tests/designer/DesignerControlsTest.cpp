// The designer's own controls: grouped speed buttons, the font chooser
// with its recently used fonts, the colour selector and the edit box with
// a chooser button.

#include "designer/controls/ColorSelector.h"
#include "designer/controls/ComboEdit.h"
#include "designer/controls/FontComboBox.h"
#include "designer/controls/SpeedButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList firstItems(const QComboBox& box, int count)
{
    // Returns at most count texts, and fewer when the box is shorter.
    QStringList items;
    for (int i = 0; i < count && i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

TEST(SpeedButtons, AGroupKeepsOneButtonDownUnlessAllUpIsAllowed)
{
    QWidget parent;
    TkmSpeedButton a(&parent), b(&parent), plain(&parent);
    a.SetGroupIndex(1);
    // a and b share group 1; plain has no group.
    b.SetGroupIndex(1);
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_TRUE(a.Down());
    // Without AllowAllUp, a group always keeps one button down.
    QTest::mouseClick(&a, Qt::LeftButton);
    EXPECT_TRUE(a.Down()) << "clicking the down button again does not release it";
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down()) << "pressing another releases it";
    // Setting it on b alone changes a too.
    b.SetAllowAllUp(true);
    EXPECT_TRUE(a.AllowAllUp()) << "the group shares AllowAllUp";
    // With AllowAllUp, clicking the down button releases it, leaving no button in the group down.
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_FALSE(b.Down());
    QTest::mouseClick(&plain, Qt::LeftButton);
    // Neither a click nor SetDown leaves a groupless button down.
    plain.SetDown(true);
    EXPECT_FALSE(plain.Down()) << "a button without a group never stays down";
}

TEST(FontMru, ChosenFontsGoToTheTopAndASixthDropsTheOldest)
{
    TkmFontMru mru;
    for (const char* name : {"A", "B", "C", "D", "E"})
        mru.Choose(QString::fromLatin1(name));
    EXPECT_EQ(mru.Names(), (QStringList{"E", "D", "C", "B", "A"}));
    mru.Choose(QStringLiteral("C"));
    EXPECT_EQ(mru.Names(), (QStringList{"C", "E", "D", "B", "A"})) << "a listed font moves to the top";
    // The list holds five names, so a new one pushes out the last.
    mru.Choose(QStringLiteral("F"));
    EXPECT_EQ(mru.Names(), (QStringList{"F", "C", "E", "D", "B"})) << "the sixth drops the oldest";
}

TEST(FontMru, StoredNamesOfFontsNoLongerInstalledAreErased)
{
    // A settings name of its own keeps the test away from the real list; it is cleared before and
    // after.
    QSettings settings(QCoreApplication::organizationName(), QStringLiteral("MRUFontTest"));
    settings.clear();
    settings.setValue(QStringLiteral("Font0"), QStringLiteral("B"));
    settings.setValue(QStringLiteral("Font1"), QStringLiteral("Gone"));
    settings.setValue(QStringLiteral("Font2"), QStringLiteral("A"));
    TkmFontMru mru;
    // Load keeps only names found in the installed list given, so "Gone" is dropped and its stored
    // slot emptied.
    mru.Load(settings, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(mru.Names(), (QStringList{"B", "A"}));
    EXPECT_EQ(settings.value(QStringLiteral("Font1")).toString(), QString());
    mru.Save(settings);
    // Save rewrites the slots in list order, so "A" moves into slot 1.
    EXPECT_EQ(settings.value(QStringLiteral("Font1")).toString(), QStringLiteral("A"));
    settings.clear();
}

TEST(FontComboBox, RecentlyUsedFontsHeadTheListInTheirOrderUpToFive)
{
    const QStringList families = QFontDatabase::families();
    // Families 1 to 6 are picked, so at least seven must exist.
    if (families.size() < 7)
        GTEST_SKIP() << "fewer than seven fonts installed";
    // Clearing first makes the chooser start with no recent fonts.
    QSettings(QCoreApplication::organizationName(), QStringLiteral("MRUFontBoxTest")).clear();
    TkmFontComboBox box;
    box.SetMRURegKey(QStringLiteral("MRUFontBoxTest"));
    ASSERT_EQ(box.MruCount(), 0);
    QSignalSpy chosen(&box, &TkmFontComboBox::fontChosen);
    QStringList picked;
    for (int i = 1; i <= 6; ++i) {
        // The family is looked up so that name is the text exactly as the box lists it.
        const QString name = box.itemText(box.findText(families.at(i)));
        // Emitting activated with the item's index stands for the user choosing it.
        emit box.activated(box.findText(name, Qt::MatchExactly) + 0);
        // Prepending mirrors the chooser's order, newest first.
        picked.prepend(name);
    }
    EXPECT_EQ(chosen.count(), 6);
    // Six fonts were chosen, but only five are kept.
    EXPECT_EQ(box.MruCount(), 5);
    EXPECT_EQ(firstItems(box, 5), picked.mid(0, 5));
    EXPECT_EQ(box.currentIndex(), 0);
    // Every family stays listed once, and the five recent entries are added at the top, hence the
    // count of families plus five.
    EXPECT_EQ(box.count(), families.size() + 5);
    // A new chooser reads the same list back.
    TkmFontComboBox again;
    // A chooser with the same key loads the names stored by the first one.
    again.SetMRURegKey(QStringLiteral("MRUFontBoxTest"));
    EXPECT_EQ(firstItems(again, 5), picked.mid(0, 5));
    EXPECT_EQ(again.itemData(0, Qt::FontRole).value<QFont>().family(), picked.front()) << "shown in its own face";
    QSettings(QCoreApplication::organizationName(), QStringLiteral("MRUFontBoxTest")).clear();
}

TEST(ColorSelector, PressesTheButtonOfItsColourAndReportsAChoice)
{
    QWidget owner;
    TColorSelector selector(&owner);
    // SetColor presses the button whose colour matches.
    selector.SetColor(0xFF);
    EXPECT_TRUE(selector.ColorButton(10)->Down()) << "red is the eleventh colour";
    // This value presses the none button and releases the colour button, so only one stays down.
    selector.SetColor(0x1FFFFFFF);
    EXPECT_TRUE(selector.NoneButton()->Down());
    EXPECT_FALSE(selector.ColorButton(10)->Down());
    // A colour on no button releases the none button and is shown as an icon on the other button
    // instead.
    selector.SetColor(0x123456);
    EXPECT_FALSE(selector.NoneButton()->Down());
    EXPECT_FALSE(selector.OtherButton()->icon().isNull()) << "an other colour shows on the other button";
    QSignalSpy chosen(&selector, &TColorSelector::colorChosen);
    selector.show();
    // Clicking a colour button reports that colour once and hides the selector.
    QTest::mouseClick(selector.ColorButton(13), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<std::uint32_t>(), 0xFF0000u);
    EXPECT_FALSE(selector.isVisible());
    selector.show();
    // The image is saved next to the test program for inspection; only the save's success is
    // checked.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/designer-grabs");
    QDir().mkpath(dir);
    EXPECT_TRUE(selector.grab().save(dir + QStringLiteral("/color-selector.png")));
}

TEST(ComboEdit, TheChooserButtonSitsAtTheRightAndReportsClicks)
{
    TkmComboEdit edit;
    edit.resize(120, 21);
    edit.show();
    QSignalSpy clicks(&edit, &TkmComboEdit::buttonClicked);
    // The button is placed at the right end: 120 - 21 + 2 gives a left edge of 101.
    EXPECT_EQ(edit.Button()->geometry().left(), 120 - 21 + 2);
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    // Disabling the edit box disables its button too.
    edit.setEnabled(false);
    EXPECT_FALSE(edit.Button()->isEnabled());
}

}  // namespace

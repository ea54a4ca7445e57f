// The rich-text object's editor driven like a user drives it: real mouse and
// key events on the offscreen platform. Its pictures go to "editor-grabs"
// in the build folder.

#include "app/Report.h"
#include "designer/DesignerForm.h"
#include "designer/DesignerTools.h"
#include "designer/PageList.h"
#include "designer/controls/FontComboBox.h"
#include "designer/editors/EditorSet.h"
#include "designer/editors/RichForm.h"
#include "designer/editors/RichRuler.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/RichView.h"
#include "platform/Font.h"
#include "platform/RichFormat.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>

#include <gtest/gtest.h>

using km::design::EditRichText;
using kmtest::child;
using kmtest::clickButton;
using km::design::TkmIndents;
using Marker = km::design::TkmRulerGeometry::Marker;

namespace {

// "plain bold italic": "bold" (6-9) bold, "italic" (11-16) italic in
// Liberation Serif 14, the rest Arial 10.
const QByteArray kSample = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Liberation Serif;}}\f0\fs20 plain {\b bold} )"
                           R"({\i\f1\fs28 italic}\par})";


// The text area of the editor window is found by its object name "RichEdit".
QTextEdit* editorOf(QWidget* window) { return child<QTextEdit>(window, "RichEdit"); }

// Puts the caret at the position with a click.
void clickAt(QTextEdit* edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    // The click goes to the viewport at the middle of the caret rectangle for that position, so
    // the editor's own mouse handling places the caret.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(cursor).center());
}

// Picks the font from the open list of the name box: typing its name
// finds it, Enter takes it (a click right after the list opened would be
// taken for the one that opened it).
void pickFont(TkmFontComboBox* box, const QString& family)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    // The first click must have opened the popup list, or the typed keys below would go to the
    // wrong widget.
    ASSERT_TRUE(list->isVisible());
    QTest::keyClicks(list, family);
    // Typing the family's name moves the current entry to it, so the check guards against a font
    // that is missing from the list.
    ASSERT_EQ(list->currentIndex().data().toString(), family);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
}

// The name the box shows: the chosen entry, or a font's name greyed.
QString shownFont(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText(); }

class RichEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the application's settings and the MRUFont store, so that fonts chosen in one
        // test do not change the font list of the next.
        QSettings().clear();
        QSettings(QCoreApplication::organizationName(), QStringLiteral("MRUFont")).clear();
    }

    // Saves a picture of the window as name.png in editor-grabs next to the test binary, creating
    // the folder if needed.
    static void grab(QWidget* window, const QString& name)
    {
        const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/editor-grabs"));
        out.mkpath(QStringLiteral("."));
        EXPECT_TRUE(window->grab().save(out.filePath(name + QStringLiteral(".png"))));
    }

    // Opens the editor on the object, runs `work` in it and answers
    // whether the object changed.
    template <typename Work>
    bool edit(TkmRichView& view, Work work)
    {
        bool ran = false;
        kmtest::onModalWindow("TkmRichForm", [&](QWidget* w) {
            ran = true;
            work(w);
        });
        // A null parent is passed; the returned flag is what the tests check for "the object
        // changed".
        const bool changed = EditRichText(nullptr, view);
        EXPECT_TRUE(ran);
        return changed;
    }

    // RecordingScope records dialog answers, files to offer and reported errors through
    // interaction_, which the tests below set and read.
    RecordingScope interaction_;
};

TEST_F(RichEditorWindow, TypedTextMadeBoldReachesTheObjectOnOkWithItsBracketsAsTyped)
{
    TkmRichView view;
    QString caption;
    EXPECT_TRUE(edit(view, [&](QWidget* w) {
        caption = w->windowTitle();
        QTextEdit* text = editorOf(w);
        QTest::keyClicks(text, QStringLiteral("Total: [Sum]"));
        // Shift+Home selects from the end of the typed line back to its start, so the whole line
        // becomes bold.
        QTest::keyClick(text, Qt::Key_Home, Qt::ShiftModifier);
        clickButton(w, "BoldB");
        EXPECT_TRUE(child<QAbstractButton>(w, "BoldB")->isChecked());
        grab(w, QStringLiteral("rich-editor"));
        clickButton(w, "OkB");
    }));
    // The expected caption ends with a space.
    EXPECT_EQ(caption, QStringLiteral("Rich Edit "));
    EXPECT_EQ(view.RichText.text(), QStringLiteral("Total: [Sum]"));
    km::RichDocument stored;
    // The saved RTF is loaded into a fresh document so that boldness is checked on what the object
    // stores, not on the editor's copy.
    stored.loadRtf(view.RichText.saveRtf());
    for (int at = 1; at <= stored.length(); ++at) {
        QTextCursor probe(&stored.document());
        probe.setPosition(at);
        EXPECT_GE(probe.charFormat().fontWeight(), QFont::Bold) << at;
    }
    // The brackets must come through as literal text in the RTF, so "[Sum]" is found in the saved
    // bytes.
    EXPECT_TRUE(view.RichText.saveRtf().contains("[Sum]"));
}

TEST_F(RichEditorWindow, CancelOrAnUnchangedTextLeavesTheObjectsBytesAlone)
{
    // Written unlike this program writes RTF, so that any rewrite shows.
    const QByteArray original = "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\r\n\\f0\\fs20 Keep [me]\\par }";
    const struct {
        const char* button;
        bool typeFirst;
    } cases[] = {{"CancelB", true}, {"OkB", false}, {"CancelB", false}};
    for (const auto& c : cases) {
        TkmRichView view;
        view.RichText.loadRtf(original);
        EXPECT_FALSE(edit(view, [&](QWidget* w) {
            if (c.typeFirst)
                QTest::keyClicks(editorOf(w), QStringLiteral("more"));
            clickButton(w, c.button);
        })) << c.button;
        EXPECT_EQ(view.RichText.saveRtf(), original) << c.button;
        // isEdited must also stay false, not just the bytes.
        EXPECT_FALSE(view.RichText.isEdited()) << c.button;
    }
}

TEST_F(RichEditorWindow, TheToolBarFollowsTheCaret)
{
    const struct {
        int position;
        bool bold;
        bool italic;
        const char* family;
        const char* size;
    } cases[] = {
        {8, true, false, "Arial", "10"},
        {13, false, true, "Liberation Serif", "14"},
        {2, false, false, "Arial", "10"},
    };
    TkmRichView view;
    view.RichText.loadRtf(kSample);
    edit(view, [&](QWidget* w) {
        for (const auto& c : cases) {
            clickAt(editorOf(w), c.position);
            // Checks first that the click put the caret where intended, so that any toolbar
            // mismatch below comes from the toolbar itself.
            ASSERT_EQ(editorOf(w)->textCursor().position(), c.position);
            EXPECT_EQ(child<QAbstractButton>(w, "BoldB")->isChecked(), c.bold) << c.position;
            EXPECT_EQ(child<QAbstractButton>(w, "ItalicB")->isChecked(), c.italic) << c.position;
            // The font name is read through shownFont, because a family with no list entry appears
            // only as the placeholder.
            EXPECT_EQ(shownFont(child<QComboBox>(w, "FontName")), QString::fromUtf8(c.family)) << c.position;
            EXPECT_EQ(child<QComboBox>(w, "FontSize")->currentText(), QString::fromLatin1(c.size)) << c.position;
            if (c.italic)
                grab(w, QStringLiteral("rich-editor-italic"));
        }
        // Cancel closes the window without storing anything; the return value of edit is not
        // checked here.
        clickButton(w, "CancelB");
    });
}

TEST_F(RichEditorWindow, DraggingAMarkerOfTheRulerIndentsTheParagraph)
{
    const struct {
        const char* name;
        Marker marker;
        int dx;
        TkmIndents expected;
        const char* rtf;
    } cases[] = {
        {"left", Marker::Left, 45, {-45, 45, 0}, R"(\li675\fi-675)"},
        {"first", Marker::First, 30, {30, 0, 0}, R"(\fi450)"},
        {"right", Marker::Right, -60, {0, 0, 60}, R"(\ri900)"},
    };
    for (const auto& c : cases) {
        TkmRichView view;
        view.RichText.loadRtf(R"({\rtf1 one\par two})");
        TkmIndents shown;
        EXPECT_TRUE(edit(view, [&](QWidget* w) {
            auto* ruler = child<TkmRichRuler>(w, "Ruler");
            // Starts the drag from the marker's current position in the ruler's own geometry,
            // rounded to whole pixels.
            const int x = qRound(ruler->Geometry().X(c.marker, ruler->Indents()));
            // The first-line marker is grabbed near the top edge and the left and right markers
            // near the bottom, matching where MarkerAt finds them.
            const QPoint from(x, c.marker == Marker::First ? 2 : ruler->height() - 3);
            const QPoint to = from + QPoint(c.dx, 0);
            QTest::mousePress(ruler, Qt::LeftButton, {}, from);
            // Moves half the distance first, so the ruler receives an intermediate move before the
            // final one.
            QTest::mouseMove(ruler, from + QPoint(c.dx / 2, 0));
            QTest::mouseMove(ruler, to);
            if (c.marker == Marker::Left)
                grab(w, QStringLiteral("rich-editor-ruler-drag"));
            QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
            // The indents the ruler shows are read before OK, to compare them with what reaches
            // the stored text.
            shown = ruler->Indents();
            clickButton(w, "OkB");
        })) << c.name;
        EXPECT_EQ(shown, c.expected) << c.name;
        const QTextBlock first = view.RichText.document().begin();
        EXPECT_EQ(km::design::IndentsOf(first.blockFormat()), c.expected) << c.name;
        // The caret starts in the first paragraph, so the second paragraph must keep empty
        // indents.
        EXPECT_EQ(km::design::IndentsOf(first.next().blockFormat()), TkmIndents{}) << c.name << ": only the caret's paragraph";
        EXPECT_TRUE(view.RichText.saveRtf().contains(c.rtf)) << c.name << ": " << view.RichText.saveRtf().toStdString();
    }
}

TEST_F(RichEditorWindow, AlignmentBulletsAndUndoFromTheToolBar)
{
    TkmRichView view;
    EXPECT_TRUE(edit(view, [&](QWidget* w) {
        QTest::keyClicks(editorOf(w), QStringLiteral("item"));
        // Center must become checked and Left unchecked; the two alignment buttons exclude each
        // other.
        clickButton(w, "CenterB");
        EXPECT_TRUE(child<QAbstractButton>(w, "CenterB")->isChecked());
        EXPECT_FALSE(child<QAbstractButton>(w, "LeftB")->isChecked());
        clickButton(w, "BulletB");
        EXPECT_TRUE(km::rich::isBullet(editorOf(w)->textCursor().block()));
        // Undo must remove the bullet and also uncheck BulletB, so the toolbar follows the undo.
        clickButton(w, "UndoB");
        EXPECT_FALSE(km::rich::isBullet(editorOf(w)->textCursor().block()));
        EXPECT_FALSE(child<QAbstractButton>(w, "BulletB")->isChecked());
        // Sets the bullet again so that the saved RTF carries it.
        clickButton(w, "BulletB");
        grab(w, QStringLiteral("rich-editor-bullets"));
        clickButton(w, "OkB");
    }));
    const QByteArray rtf = view.RichText.saveRtf();
    EXPECT_TRUE(rtf.contains("\\qc")) << rtf.toStdString();
    // \pnlvlblt is the RTF keyword for a bullet paragraph; together with \qc it shows both
    // settings were written.
    EXPECT_TRUE(rtf.contains("\\pnlvlblt")) << rtf.toStdString();
    km::RichDocument stored;
    stored.loadRtf(rtf);
    EXPECT_EQ(stored.text(), QStringLiteral("item"));
    EXPECT_TRUE(km::rich::isBullet(stored.document().begin()));
}

TEST_F(RichEditorWindow, TheFontDialogStartsFromTheSelectionAndGivesItTheChosenFont)
{
    TkmRichView view;
    view.RichText.loadRtf(kSample);
    km::Font answer;
    answer.name = QStringLiteral("DejaVu Serif");
    answer.size = 16;
    answer.style = km::fsBold | km::fsUnderline;
    // The code expects this value to read back as Qt::red.
    answer.color = 0x0000FF;  // red
    // The recorded interaction answers the font dialog with this font instead of showing one.
    interaction_->fontAnswer = answer;
    EXPECT_TRUE(edit(view, [&](QWidget* w) {
        QTextEdit* text = editorOf(w);
        clickAt(text, 6);
        QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
        // Two Shift+Right presses from position 6 select "bo" (6-7).
        QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);  // "bo"
        clickButton(w, "FontB");
        EXPECT_EQ(shownFont(child<QComboBox>(w, "FontName")), answer.name);
        EXPECT_EQ(child<QComboBox>(w, "FontSize")->currentText(), QStringLiteral("16"));
        EXPECT_TRUE(child<QAbstractButton>(w, "UnderlineB")->isChecked());
        clickButton(w, "OkB");
    }));
    ASSERT_EQ(interaction_->fontsOffered.size(), 1u);
    const km::Font& offered = interaction_->fontsOffered.front();
    // The dialog is offered the selection's current font: Arial 10 bold, from the bold run.
    EXPECT_EQ(offered.name, QStringLiteral("Arial"));
    EXPECT_EQ(offered.size, 10);
    EXPECT_EQ(offered.style, km::fsBold);
    const auto formatAt = [&view](int position) {
        QTextCursor probe(&view.RichText.document());
        probe.setPosition(position);
        return probe.charFormat();
    };
    // Position 7 reads the format of character 6, the "b" that was changed.
    const QTextCharFormat changed = formatAt(7);
    EXPECT_EQ(changed.fontFamilies().toStringList(), QStringList{answer.name});
    EXPECT_DOUBLE_EQ(changed.fontPointSize(), 16);
    EXPECT_TRUE(changed.fontUnderline());
    EXPECT_FALSE(changed.fontItalic());
    EXPECT_EQ(changed.foreground().color(), QColor(Qt::red));
    // Position 9 reads character 8, the "l" left outside the selection.
    const QTextCharFormat after = formatAt(9);  // "l" keeps its font
    EXPECT_DOUBLE_EQ(after.fontPointSize(), 10);
    EXPECT_FALSE(after.fontUnderline());
}

TEST_F(RichEditorWindow, AnObjectWhoseTextMayNotBeEditedOnlyShowsIt)
{
    TkmRichView view;
    view.RichText.loadRtf(kSample);
    // rsDontEditMemo makes the editor read-only: the typed "more" must not reach the text, and the
    // formatting controls and ruler are disabled. Saving to a file stays possible.
    view.Restrictions = rsDontEditMemo;
    EXPECT_FALSE(edit(view, [&](QWidget* w) {
        QTest::keyClicks(editorOf(w), QStringLiteral("more"));
        EXPECT_FALSE(child<QAbstractButton>(w, "BoldB")->isEnabled());
        EXPECT_TRUE(child<QAbstractButton>(w, "SaveB")->isEnabled());
        EXPECT_FALSE(child<QWidget>(w, "Ruler")->isEnabled());
        clickButton(w, "OkB");
    }));
    // Even after OK, the stored bytes are the ones loaded.
    EXPECT_EQ(view.RichText.saveRtf(), kSample);
}

TEST_F(RichEditorWindow, HelpShowsTheGuideOnRichText)
{
    TkmRichView view;
    edit(view, [&](QWidget* w) {
        clickButton(w, "HelpB");
        auto* help = w->findChild<QWidget*>(QStringLiteral("TkmHelpWindow"));
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        auto* guide = help->findChild<QTextBrowser*>(QStringLiteral("Guide"));
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->toPlainText().contains(QStringLiteral("Rich Edit")));
        // An empty error list shows the guide opened without any reported error.
        EXPECT_TRUE(interaction_->errors.isEmpty());
        clickButton(w, "CancelB");
    });
}

TEST_F(RichEditorWindow, TheFontNameBoxKeepsTheFontsChosenLastAcrossEditors)
{
    const QStringList families = QFontDatabase::families();
    // Both families must be installed, because the box can only list installed fonts.
    for (const char* needed : {"Liberation Serif", "DejaVu Serif"})
        if (!families.contains(QLatin1String(needed)))
            GTEST_SKIP() << needed << " is not installed";
    TkmRichView view;
    view.RichText.loadRtf(kSample);
    const QStringList chosen = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    QStringList heads;
    for (const QString& family : chosen) {
        EXPECT_TRUE(edit(view, [&](QWidget* w) {
            // Ctrl+A selects all text so the chosen family applies to the whole document.
            QTest::keyClick(editorOf(w), Qt::Key_A, Qt::ControlModifier);
            auto* box = child<TkmFontComboBox>(w, "FontName");
            pickFont(box, family);
            // Records the first entry right after the pick, to show the list updates at once and
            // not only in the next editor.
            heads << box->itemText(0);
            EXPECT_EQ(shownFont(box), family);
            clickButton(w, "OkB");
        }));
        // The first fragment of the first block shows the family that was stored in the object.
        EXPECT_EQ(view.RichText.document().begin().begin().fragment().charFormat().fontFamilies().toStringList(),
                  QStringList{family});
    }
    EXPECT_EQ(heads, chosen) << "a chosen font heads the list at once";
    // A third editor reads the list back.
    edit(view, [&](QWidget* w) {
        auto* box = child<TkmFontComboBox>(w, "FontName");
        // After two picks the recent list holds two entries, the latest first.
        EXPECT_EQ(box->MruCount(), 2);
        EXPECT_EQ(box->itemText(0), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("Liberation Serif"));
        clickButton(w, "CancelB");
    });
    // The recent list is stored under the organization in the MRUFont store, as Font0, Font1 and
    // so on in order.
    QSettings store(QCoreApplication::organizationName(), QStringLiteral("MRUFont"));
    EXPECT_EQ(store.value(QStringLiteral("Font0")).toString(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(store.value(QStringLiteral("Font1")).toString(), QStringLiteral("Liberation Serif"));
}

TEST_F(RichEditorWindow, SavedAsAnRtfFileTheTextOpensAgainInAnotherObject)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("note.rtf"));
    TkmRichView first;
    // The file is chosen without an extension, and saving must add ".rtf".
    interaction_->files = {TkmChosenFile{dir.filePath(QStringLiteral("note")), 0}};
    // Saving to a file does not change the object, so Cancel afterwards leaves edit returning
    // false.
    EXPECT_FALSE(edit(first, [&](QWidget* w) {
        QTest::keyClicks(editorOf(w), QStringLiteral("Round [trip]"));
        QTest::keyClick(editorOf(w), Qt::Key_A, Qt::ControlModifier);
        clickButton(w, "BoldB");
        clickButton(w, "SaveB");
        clickButton(w, "CancelB");
    }));
    ASSERT_TRUE(QFile::exists(saved)) << "the .rtf extension is added";
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));

    TkmRichView second;
    // The first Open is offered a missing file and the second the saved one, so a failed read is
    // tested before a good one.
    interaction_->files = {TkmChosenFile{dir.filePath(QStringLiteral("missing.rtf")), 0}, TkmChosenFile{saved, 0}};
    EXPECT_TRUE(edit(second, [&](QWidget* w) {
        clickButton(w, "OpenB");
        EXPECT_EQ(interaction_->errors.size(), 1) << "a file that cannot be read is said";
        // A read that fails reports one error and leaves the editor's text empty.
        EXPECT_TRUE(editorOf(w)->document()->isEmpty());
        clickButton(w, "OpenB");
        EXPECT_EQ(editorOf(w)->toPlainText(), QStringLiteral("Round [trip]"));
        clickAt(editorOf(w), 3);
        // Position 3 reads a character inside "Round", which must still be bold after the file
        // round trip.
        EXPECT_TRUE(child<QAbstractButton>(w, "BoldB")->isChecked());
        clickButton(w, "OkB");
    }));
    // After OK the object stores the same bytes that were written to the file.
    EXPECT_EQ(second.RichText.saveRtf(), bytes);
}

// A double-click on the object opens its editor; the change is one undo
// step.
class RichEditorInDesigner : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        // A report page is added so that Pages[0] exists when the test runs.
        km::design::AddReportPage(report_.Pages);
        // The editor set is installed here and removed again in TearDown.
        SetDesignerEditors(std::make_unique<TkmEditorSet>());
    }
    void TearDown() override
    {
        // The form is destroyed before the editor set is removed.
        form_.reset();
        SetDesignerEditors(nullptr);
    }

    RecordingScope interaction_;
    TkmReport report_;
    std::unique_ptr<TkmDesignerForm> form_;
};

TEST_F(RichEditorInDesigner, ADoubleClickOpensTheRichEditorAndUndoTakesTheTextBack)
{
    TkmPage& page = *report_.Pages[0];
    auto* rich = static_cast<TkmRichView*>(page.Add(CreateObject(okAddIn, QStringLiteral("TkmRichView"))));
    rich->MakeUniqueName();
    // Placed at 40,40 with size 200x40, so the double-click at (100, 60) lands inside the object.
    rich->PlaceAt(40, 40, 200, 40);
    rich->RichText.loadRtf(R"({\rtf1 old})");
    const QString name = rich->Name;
    form_ = std::make_unique<TkmDesignerForm>(report_, 1);
    form_->ShowDesigner();
    form_->SelectObject(name);
    TkmUndoHistory& history = TkmDesignerTools::Of(*form_)->History();
    // The entry count before the edit, so that exactly one new undo step can be checked.
    const int entries = history.UndoBuffer().Count();

    QString opened;
    kmtest::onModalWindow("TkmRichForm", [&](QWidget* w) {
        opened = editorOf(w)->toPlainText();
        // Ctrl+End moves the caret to the very end, so " new" is added after "old".
        QTest::keyClick(editorOf(w), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editorOf(w), QStringLiteral(" new"));
        clickButton(w, "OkB");
    });
    // The double-click opens the editor, and the handler registered above types into it and clicks
    // OK.
    QTest::mouseDClick(form_->Surface(), Qt::LeftButton, {}, QPoint(100, 60));
    EXPECT_EQ(opened, QStringLiteral("old"));
    EXPECT_EQ(rich->RichText.text(), QStringLiteral("old new"));
    EXPECT_TRUE(form_->Modified());
    ASSERT_EQ(history.UndoBuffer().Count(), entries + 1);

    form_->RunCommand(TkmCommand::Undo);
    // The object is looked up again by name, because the undo may have replaced it, and the code
    // checks it is still a TkmRichView.
    const auto* restored = dynamic_cast<const TkmRichView*>(page.FindObject(name));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->RichText.text(), QStringLiteral("old"));
}

}  // namespace

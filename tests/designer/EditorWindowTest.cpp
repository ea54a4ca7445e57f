// The editors driven like a user drives them: real mouse and key events on
// the offscreen platform. Each test grabs its window into the build folder
// ("editor-grabs") to be looked at.

#include "designer/DesignerForm.h"
#include "designer/DesignerOptions.h"
#include "designer/DesignerPage.h"
#include "designer/PageList.h"
#include "designer/editors/CodeEditor.h"
#include "designer/editors/DictionaryEditor.h"
#include "designer/editors/EditorSet.h"
#include "designer/editors/ExpressionBuilder.h"
#include "designer/editors/FieldListWindow.h"
#include "designer/editors/OptionsForms.h"
#include "designer/editors/BandEditors.h"
#include "designer/editors/ObjectEditors.h"
#include "app/Report.h"
#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/LineView.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace km::design;
using kmtest::child;
using kmtest::clickButton;

namespace {

void grab(QWidget* window, const QString& name)
{
    // The folder sits next to the test binary and is created on first use; a failed save fails the
    // test.
    const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/editor-grabs"));
    out.mkpath(QStringLiteral("."));
    EXPECT_TRUE(window->grab().save(out.filePath(name + QStringLiteral(".png"))));
}


// Check boxes and radio buttons answer on their box and text: a click near
// their left end.
void clickBox(QWidget* window, const char* name)
{
    auto* box = child<QAbstractButton>(window, name);
    // The y coordinate is the vertical middle of the button.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void clickRow(QListWidget* list, int row)
{
    // Items live in viewport coordinates, so the click goes to the viewport at the row's centre.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void typeInto(QWidget* window, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(window, name);
    // Selecting all first makes the typed text replace the field's content instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

km::script::TkmDataComponents noComponents()
{
    // Every provider returns an empty list, so the editors see no datasets, sources or fields.
    km::script::TkmDataComponents c;
    c.Datasets = [] { return QStringList(); };
    c.ReportDatasets = [] { return QStringList(); };
    c.Fields = [](const QString&) { return QStringList(); };
    return c;
}

}  // namespace

TEST(TextEditor, AnEmptyScriptShowsItsPlaceholderAndStaysEmpty)
{
    TkmMemoView memo;
    memo.Memo = {QStringLiteral("Hello")};
    TkmEditorSet editors(noComponents());
    QStringList shown;
    // The handler is set up before EditText, which opens the form modally and blocks until the
    // handler closes it.
    kmtest::onModalWindow("TkmMemoForm", [&](QWidget* w) {
        shown = child<TkmCodeEditor>(w, "M2")->Lines();
        grab(w, QStringLiteral("text-editor"));
        clickButton(w, "OkB");
    });
    // OK with nothing changed reports false.
    EXPECT_FALSE(editors.EditText(nullptr, memo));
    // A memo with no script shows a begin/blank/end skeleton, and that skeleton is not stored
    // back.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("begin"), QString(), QStringLiteral("end")}));
    EXPECT_TRUE(memo.Script.isEmpty());
    EXPECT_EQ(memo.Memo, QStringList{QStringLiteral("Hello")});
}

TEST(TextEditor, ACompileErrorKeepsTheEditorOpenWithTheCaretAtTheError)
{
    TkmMemoView memo;
    memo.Script = {QStringLiteral("begin"), QStringLiteral("  x := ;"), QStringLiteral("end")};
    TkmEditorSet editors(noComponents());
    bool stayedOpen = false;
    int line = 0;
    QString error;
    kmtest::onModalWindow("TkmMemoForm", [&](QWidget* w) {
        auto* script = child<TkmCodeEditor>(w, "M2");
        // The first OK meets the compile error in "x := ;".
        clickButton(w, "OkB");
        // The form must still be the active modal window after OK.
        stayedOpen = QApplication::activeModalWidget() == w && w->isVisible();
        // blockNumber counts from 0; the error's line counts from 1.
        line = script->textCursor().blockNumber() + 1;
        error = script->ErrorText();
        grab(w, QStringLiteral("text-editor-error"));
        // Mend the line and confirm.
        script->MoveCaret(1, 2);
        QTest::keyClick(script, Qt::Key_End);
        QTest::keyClick(script, Qt::Key_Backspace);
        QTest::keyClicks(script, QStringLiteral("1;"));
        // Ctrl+Return confirms like OK, now with a script that compiles.
        QTest::keyClick(script, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_TRUE(editors.EditText(nullptr, memo));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Line 2/"))) << error.toStdString();
    EXPECT_EQ(memo.Script.value(1), QStringLiteral("  x := 1;"));
}

TEST(TextEditor, ABandShowsOnlyItsScript)
{
    TkmBandView band;
    TkmEditorSet editors(noComponents());
    bool textHidden = false;
    kmtest::onModalWindow("TkmMemoForm", [&](QWidget* w) {
        // A band has no memo text, so only the script editor M2 is visible.
        textHidden = !child(w, "M1")->isVisible() && child(w, "M2")->isVisible();
        clickButton(w, "CancelB");
    });
    EXPECT_FALSE(editors.EditText(nullptr, band));
    EXPECT_TRUE(textHidden);
}

// A shown code editor holding the lines.
struct ShownCodeEditor {
    explicit ShownCodeEditor(const QStringList& lines)
    {
        // The editor gets a real size and is shown so that key events reach it and grabs have
        // content.
        editor.resize(300, 200);
        editor.show();
        editor.SetLines(lines);
    }
    TkmCodeEditor editor;
};

TEST(CodeEditor, UndoRemovesAWordTypedAfterPlacingTheCaret)
{
    ShownCodeEditor shown({QStringLiteral("begin"), QStringLiteral("end")});
    TkmCodeEditor& editor = shown.editor;
    editor.MoveCaret(6, 1);
    QTest::keyClicks(&editor, QStringLiteral(" word"));
    EXPECT_EQ(editor.Lines().first(), QStringLiteral("begin word"));
    // One Ctrl+Z takes back the whole typed word " word", not its last character.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Lines(), (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
}

TEST(CodeEditor, EnterIndentsAndBackspaceUnindents)
{
    ShownCodeEditor shown({QStringLiteral("begin"), QStringLiteral("    if x then")});
    TkmCodeEditor& editor = shown.editor;
    // Column 14 is just past the end of "    if x then", which has 13 characters.
    editor.MoveCaret(14, 2);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("    y"));
    // Return brings the 4-blank indent of the line above, and 4 typed blanks make 8.
    EXPECT_EQ(editor.Lines().value(2), QStringLiteral("        y"));
    QTest::keyClick(&editor, Qt::Key_Home);
    editor.MoveCaret(9, 3);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(editor.Lines().value(2), QStringLiteral("    y"));
    // The language is switched before new lines are set, so the grab shows SQL colouring.
    editor.SetLanguage(TkmSyntaxLanguage::Sql);
    editor.SetLines({QStringLiteral("select * from T -- all"), QStringLiteral("where Name = 'x'")});
    grab(&editor, QStringLiteral("code-editor-sql"));
}

TEST(FormatEditor, NumberTypeOneTwoDigitsAndPoint)
{
    km::FormatSpec spec;
    kmtest::onModalWindow("TkmFmtForm", [&](QWidget* w) {
        // Row 1 in each list, 2 digits and '.' are the same inputs as the FormatWord case in the
        // logic tests, so the resulting word is the same.
        clickRow(child<QListWidget>(w, "Categories"), 1);
        clickRow(child<QListWidget>(w, "Types"), 1);
        typeInto(w, "Digits", QStringLiteral("2"));
        typeInto(w, "Separator", QStringLiteral("."));
        // Custom is disabled while a predefined type is chosen.
        EXPECT_FALSE(child(w, "Custom")->isEnabled());
        grab(w, QStringLiteral("format-editor"));
        clickButton(w, "OkB");
    });
    ASSERT_TRUE(EditDisplayFormat(nullptr, spec));
    EXPECT_EQ(spec.format.word(), 0x01010200u + 46u);
}

TEST(BandTypeChooser, ASubReportPageOffersNoneOfTheExcludedTypes)
{
    TkmPage page;
    QList<int> enabled;
    kmtest::onModalWindow("TkmBandTypesForm", [&](QWidget* w) {
        // The form names its buttons Type0 to Type21 after the band type numbers; the enabled ones
        // are collected.
        for (int type = 0; type < 22; ++type)
            if (child<QAbstractButton>(w, qPrintable(QStringLiteral("Type%1").arg(type)))->isEnabled())
                enabled << type;
        grab(w, QStringLiteral("band-types"));
        clickBox(w, qPrintable(QStringLiteral("Type%1").arg(btDetailData)));
        clickButton(w, "OkB");
    });
    // The third argument marks a sub-report page; the chosen type comes back.
    EXPECT_EQ(ChooseBandTypeOf(nullptr, page, true), std::optional<int>(btDetailData));
    for (const int excluded : {btReportTitle, btReportSummary, btPageHeader, btPageFooter, btColumnHeader,
                               btColumnFooter, btGroupHeader, btGroupFooter})
        EXPECT_FALSE(enabled.contains(excluded)) << excluded;
    EXPECT_TRUE(enabled.contains(btMasterData));
}

TEST(BandDataSource, ARecordCountSelectsTheVirtualDataset)
{
    TkmBandView band;
    band.SetBandKind(btMasterData);
    // For a data band DisplayFormatText holds the record count.
    band.DisplayFormatText = QStringLiteral("25");
    TkmDataDictionary dictionary;
    const km::script::TkmDataComponents components = noComponents();
    const km::script::TkmDictionaryLists lists(dictionary, components);
    int row = -1;
    int count = 0;
    kmtest::onModalWindow("TkmBandEditorForm", [&](QWidget* w) {
        // A record count selects row 1 of the sources list and fills the spin box.
        row = child<QListWidget>(w, "DataSources")->currentRow();
        count = child<QAbstractSpinBox>(w, "RecordCount")->text().toInt();
        auto* box = child<QAbstractSpinBox>(w, "RecordCount");
        box->selectAll();
        // After selectAll, typing replaces the count, and OK writes "40" back.
        QTest::keyClicks(box, QStringLiteral("40"));
        clickButton(w, "OkB");
    });
    EXPECT_TRUE(EditBandDataSource(nullptr, band, lists));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(band.DisplayFormatText, QStringLiteral("40"));
}

TEST(ExpressionBuilder, SumThroughTheArgumentDialog)
{
    TkmReport report;
    const km::script::TkmDataComponents components = noComponents();
    bool secondEnabled = false;
    bool thirdEnabled = false;
    // BuildExpression opens TkmExprForm; its FunctionB opens the function chooser, and OK there
    // opens the argument form for SUM.
    kmtest::onModalWindow("TkmFuncForm", [&](QWidget* w) {
        auto* functions = child<QListWidget>(w, "Functions");
        const auto found = functions->findItems(QStringLiteral("SUM"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        // The list is scrolled first so the found row has a visible rectangle to click.
        functions->scrollToItem(found.first());
        QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, functions->visualItemRect(found.first()).center());
        EXPECT_TRUE(child<QLabel>(w, "CallForm")->text().startsWith(QStringLiteral("SUM(")));
        grab(w, QStringLiteral("function-chooser"));
        clickButton(w, "OkB");
    });
    kmtest::onModalWindow("TkmFuncArgsForm", [&](QWidget* w) {
        // All three arguments are enabled, matching SUM's count of three from the logic tests.
        secondEnabled = child(w, "Arg2")->isEnabled();
        thirdEnabled = child(w, "Arg3")->isEnabled();
        QTest::keyClicks(child(w, "Arg1"), QStringLiteral("x"));
        grab(w, QStringLiteral("function-arguments"));
        clickButton(w, "OkB");
    });
    kmtest::onModalWindow("TkmExprForm", [&](QWidget* w) {
        clickButton(w, "FunctionB");
        // The operator button appends "+ " after the inserted call, giving "SUM(x)+ ".
        clickButton(w, "Op+");
        grab(w, QStringLiteral("expression-builder"));
        clickButton(w, "OkB");
    });
    const auto text = BuildExpression(nullptr, report, components, QString());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("SUM(x)+ "));
    EXPECT_TRUE(secondEnabled);
    EXPECT_TRUE(thirdEnabled);
}

TEST(DictionaryEditor, TwoNewCategoriesReplaceThePlaceholder)
{
    // RecordingScope gathers the messages and errors the form shows, instead of opening boxes.
    RecordingScope interaction;
    TkmReport report;
    const km::script::TkmDataComponents components = noComponents();
    TkmDictForm form(nullptr, report, components);
    form.show();
    auto* tree = form.VariableTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // With no categories the tree shows a single placeholder row.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("[无]"));
    clickButton(&form, "NewCategoryB");
    clickButton(&form, "NewCategoryB");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Category1"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Category2"));
    // The new variable goes into the current category, Category2, as the Apply check shows.
    clickButton(&form, "NewVariableB");
    grab(&form, QStringLiteral("dictionary-editor"));
    // Renaming the first category to the second's name keeps the old name
    // and says so.
    tree->topLevelItem(0)->setText(0, QStringLiteral("category2"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Category1"));
    EXPECT_EQ(interaction->messages.size(), 1);
    EXPECT_EQ(report.Dictionary.VariableList.Count(), 0) << "nothing applied before OK";
    // Apply is what writes the working copy into the dictionary.
    form.Editing().Apply(report.Dictionary);
    EXPECT_EQ(report.Dictionary.CategoryList(), (QStringList{QStringLiteral("Category1"), QStringLiteral("Category2")}));
    EXPECT_EQ(report.Dictionary.VariablesOf(QStringLiteral("Category2")), QStringList{QStringLiteral("Variable1")});
}

TEST(PageOptions, CustomPaperAndMarginsInMillimetres)
{
    TkmPage page;
    TkmDesignerOptions options;
    kmtest::onModalWindow("TkmPgoptForm", [&](QWidget* w) {
        auto* papers = child<QComboBox>(w, "Papers");
        // Entry 256 in Papers carries the custom paper size.
        papers->setCurrentIndex(papers->findData(256));
        typeInto(w, "PaperWidth", QStringLiteral("100"));
        typeInto(w, "PaperHeight", QStringLiteral("150"));
        typeInto(w, "LeftMargin", QStringLiteral("10"));
        grab(w, QStringLiteral("page-options"));
        clickButton(w, "OkB");
    });
    ASSERT_TRUE(EditPageOptions(nullptr, page, options));
    EXPECT_EQ(page.PaperSize, 256);
    // Paper sizes are stored in tenths of a millimetre (100 mm is 1000); margins in pixels (10 mm
    // is 36).
    EXPECT_EQ(page.PaperWidth, 1000);
    EXPECT_EQ(page.PaperHeight, 1500);
    EXPECT_EQ(page.LeftMarginValue, 36);
}

TEST(PageOptions, ABadNumberIsShownAndNothingChanges)
{
    TkmPage page;
    page.LeftMarginValue = 36;
    page.Columns = 1;
    TkmDesignerOptions options;
    bool stayedOpen = false;
    QString shown;
    kmtest::onModalWindow("TkmPgoptForm", [&](QWidget* w) {
        // The stored 36-pixel margin is shown as 10 mm.
        EXPECT_EQ(child<QLineEdit>(w, "LeftMargin")->text(), QStringLiteral("10"));
        typeInto(w, "Columns", QStringLiteral("3"));
        // The letter O makes the top margin unreadable; OK leaves the form open with the error
        // under the field.
        typeInto(w, "TopMargin", QStringLiteral("1O"));
        clickButton(w, "OkB");
        stayedOpen = w->isVisible();
        shown = child<QLabel>(w, "TopMarginError")->text();
        grab(w, QStringLiteral("page-options-error"));
        clickButton(w, "CancelB");
    });
    EXPECT_FALSE(EditPageOptions(nullptr, page, options));
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(shown.isEmpty());
    // Cancel keeps even the valid change to Columns out of the page.
    EXPECT_EQ(page.Columns, 1);
    EXPECT_EQ(page.LeftMarginValue, 36);
}

TEST(ReportOptions, AMistypedConfirmationIsReportedAndLeavesTheReportUnprotected)
{
    RecordingScope interaction;
    TkmReport report;
    int passwordForms = 0;
    bool boxUnticked = false;
    kmtest::onModalWindow("TkmDocOptForm", [&](QWidget* w) {
        // Ticking the box opens the password form; the handler for it is set up just before the
        // tick.
        clickBox(w, "PasswordProtected");
        auto answer = [&](const QString& text) {
            // The first answer sets up a handler for the second password form, the confirmation,
            // which only opens after the first closes.
            kmtest::onModalWindow("TkmPasswForm", [&, text](QWidget* p) {
                ++passwordForms;
                QTest::keyClicks(child(p, "E1"), text);
                // done is queued so the form closes after this handler returns, inside its own
                // modal loop.
                QMetaObject::invokeMethod(p, "done", Qt::QueuedConnection, Q_ARG(int, mrOk));
                if (passwordForms == 1)
                    kmtest::onModalWindow("TkmPasswForm", [&](QWidget* q) {
                        ++passwordForms;
                        QTest::keyClicks(child(q, "E1"), QStringLiteral("other"));
                        QMetaObject::invokeMethod(q, "done", Qt::QueuedConnection, Q_ARG(int, mrOk));
                    });
            });
        };
        answer(QStringLiteral("secret"));
        // "secret" and "other" differ, so OK reports one error and unticks the box; the second OK
        // closes the form.
        clickButton(w, "OkB");
        boxUnticked = !child<QAbstractButton>(w, "PasswordProtected")->isChecked();
        grab(w, QStringLiteral("report-options"));
        clickButton(w, "OkB");
    });
    // The form is confirmed, yet the report ends up unprotected and without a password.
    EXPECT_TRUE(EditReportOptions(nullptr, report));
    EXPECT_EQ(passwordForms, 2);
    EXPECT_TRUE(boxUnticked);
    EXPECT_EQ(interaction->errors.size(), 1);
    EXPECT_FALSE(report.PasswordProtected);
    EXPECT_TRUE(report.Password.isEmpty());
}

TEST(FieldList, TheDesignerOpensItAndADraggedFieldCarriesItsReference)
{
    RecordingScope interaction;
    TkmReport report;
    km::design::AddReportPage(report.Pages);
    km::script::TkmDataComponents components = noComponents();
    components.Datasets = [] { return QStringList{QStringLiteral("Customers")}; };
    components.Fields = [](const QString&) { return QStringList{QStringLiteral("Name"), QStringLiteral("City")}; };
    // The designer takes its editors from this global; it is cleared at the end so later tests
    // start without it.
    SetDesignerEditors(std::make_unique<TkmEditorSet>(components));
    {
        TkmDesignerForm form(report, 1);
        form.ShowDesigner();
        form.RunCommand(TkmCommand::FieldList);
        auto* list = form.findChild<TkmInsFieldsForm*>();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->Datasets()->currentItem()->text(), QStringLiteral("Customers"));
        clickRow(list->Fields(), 1);
        // Row 1 is City; the reference is the dataset name plus the quoted field.
        EXPECT_EQ(list->ChosenReference(), QStringLiteral("Customers.\"City\""));
        // The model's drag data for row 1 carries the same reference under kFieldMimeType.
        const std::unique_ptr<QMimeData> data(list->Fields()->model()->mimeData(
            {list->Fields()->model()->index(1, 0)}));
        EXPECT_EQ(QString::fromUtf8(data->data(QLatin1String(kFieldMimeType))), QStringLiteral("Customers.\"City\""));
        grab(list, QStringLiteral("field-list"));
        form.RunCommand(TkmCommand::ToggleFieldList);
        EXPECT_FALSE(list->isVisible());
    }
    SetDesignerEditors(nullptr);
}

TEST(InsertFields, ChosenFieldsWithTheirPlacement)
{
    TkmReport report;
    // Table1 is shown under its alias, but the choice reports both the alias and the component
    // name.
    report.Dictionary.FieldAliasList.SetVariable(QStringLiteral("Table1"), QStringLiteral("Customers"));
    km::script::TkmDataComponents components = noComponents();
    components.Datasets = [] { return QStringList{QStringLiteral("Table1")}; };
    components.Fields = [](const QString& dataset) {
        return dataset == QLatin1String("Table1") ? QStringList{QStringLiteral("Name"), QStringLiteral("City"),
                                                                 QStringLiteral("Phone")}
                                                  : QStringList();
    };
    TkmEditorSet editors(components);
    kmtest::onModalWindow("TkmInsertFieldsForm", [&](QWidget* w) {
        auto* fields = child<QListWidget>(w, "Fields");
        clickRow(fields, 0);
        const QRect third = fields->visualItemRect(fields->item(2));
        // Ctrl+click adds Phone and keeps Name selected.
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
        // Ticking Vertical gives Horizontal false; Bands is left unticked.
        clickBox(w, "Vertical");
        clickBox(w, "Headers");
        grab(w, QStringLiteral("insert-fields"));
        clickButton(w, "OkB");
    });
    const auto choice = editors.ChooseInsertFields(nullptr, report);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Dataset, QStringLiteral("Customers"));
    EXPECT_EQ(choice->Component, QStringLiteral("Table1"));
    EXPECT_EQ(choice->Fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Phone")}));
    EXPECT_FALSE(choice->Horizontal);
    EXPECT_TRUE(choice->Headers);
    EXPECT_FALSE(choice->Bands);
}

TEST(HighlightEditor, OnlyTextObjectsOfTheSelectionTakeTheHighlight)
{
    TkmMemoView memo;
    memo.HighlightFontStyle = 8;
    TkmLineView line;
    kmtest::onModalWindow("TkmHilightForm", [&](QWidget* w) {
        QTest::keyClicks(child(w, "Condition"), QStringLiteral("[Value] > 0"));
        clickBox(w, "Bold");
        clickBox(w, "Transparent");
        grab(w, QStringLiteral("highlight-editor"));
        clickButton(w, "OkB");
    });
    // Both objects are passed, but only the memo's fields are checked: the line view has no text
    // to highlight.
    ASSERT_TRUE(EditHighlight(nullptr, {&memo, &line}));
    EXPECT_EQ(memo.HighlightCondition, QStringLiteral("[Value] > 0"));
    EXPECT_EQ(memo.HighlightFontStyle, 2) << "bold set, strike-out cleared";
    EXPECT_EQ(memo.HighlightFillColor, km::kNoColor);
}

// Drops what `from` would carry for its selection onto `onto`; true when
// the drop was taken.
bool dropSelection(QAbstractItemView* from, QAbstractItemView* onto)
{
    // The drag data is taken from the source view's own model for its current selection.
    std::unique_ptr<QMimeData> data(from->model()->mimeData(from->selectionModel()->selectedIndexes()));
    const QPoint at = onto->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(onto->viewport(), &enter);
    // A refused drag enter means the view takes no drop at all.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(onto->viewport(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the side the drag left must not remove entries itself";
    return drop.isAccepted();
}

TEST(DictionaryEditor, DataSourcesAreDraggedAcrossAndNowhereElse)
{
    RecordingScope interaction;
    TkmReport report;
    km::script::TkmDataComponents components = noComponents();
    components.ReportDatasets = [] { return QStringList{QStringLiteral("Orders"), QStringLiteral("Lines")}; };
    TkmDictForm form(nullptr, report, components);
    form.show();
    QTabBar* tabs = child<QTabWidget>(&form, "Tabs")->tabBar();
    // Tab 2 holds the data sources.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    auto* all = child<QListWidget>(&form, "AllSources");
    auto* tree = child<QTreeWidget>(&form, "SourceTree");
    ASSERT_EQ(all->count(), 2);

    clickRow(all, 0);
    ASSERT_EQ(all->currentItem()->text(), QStringLiteral("Orders"));
    EXPECT_FALSE(dropSelection(all, all)) << "a list takes no drops of its own";
    // Dragging Orders into the tree adds its source alias and takes it off the list of all
    // sources.
    EXPECT_TRUE(dropSelection(all, tree));
    EXPECT_EQ(form.Editing().SourceAliases.GetNameAt(0), QStringLiteral("Orders"));
    EXPECT_EQ(form.Editing().SourceAliases.Count(), 1);
    ASSERT_EQ(all->count(), 1);

    // Orders sits under the tree's first top-level item.
    QTreeWidgetItem* orders = tree->topLevelItem(0)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(orders).center());
    EXPECT_FALSE(dropSelection(tree, tree)) << "moving inside the tree changes nothing";
    EXPECT_EQ(form.Editing().SourceAliases.Count(), 1);
    grab(&form, QStringLiteral("dictionary-sources"));
    // Dragging it back removes the alias and returns it to the list.
    EXPECT_TRUE(dropSelection(tree, all));
    EXPECT_EQ(form.Editing().SourceAliases.Count(), 0);
    EXPECT_EQ(all->count(), 2);

    QMimeData foreign;
    foreign.setText(QStringLiteral("Orders"));
    // Plain text without the form's own drag format is refused at drag enter.
    QDragEnterEvent enter(tree->viewport()->rect().center(), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "text from elsewhere is not a data source";
}

TEST(DictionaryEditor, AVariableOpensWithItsFieldThroughTheAliasesAndDatasetsMoveAcross)
{
    RecordingScope interaction;
    TkmReport report;
    TkmDataDictionary& d = report.Dictionary;
    d.VariableList.SetVariable(QStringLiteral(" Customer"), QString());
    d.VariableList.SetVariable(QStringLiteral("Who"), QStringLiteral("Table1.\"CustName\""));
    d.VariableList.SetVariable(QStringLiteral("When"), QStringLiteral("date"));
    d.FieldAliasList.SetVariable(QStringLiteral("Table1"), QStringLiteral("Customers"));
    d.FieldAliasList.SetVariable(QStringLiteral("Table1.\"CustName\""), QStringLiteral("Name of customer"));
    km::script::TkmDataComponents components = noComponents();
    components.Datasets = [] { return QStringList{QStringLiteral("Table1")}; };
    components.Fields = [](const QString&) { return QStringList{QStringLiteral("CustName"), QStringLiteral("City")}; };
    TkmDictForm form(nullptr, report, components);
    form.show();
    QTreeWidget* tree = form.VariableTree();
    auto clickItem = [tree](QTreeWidgetItem* item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    // Who's value Table1."CustName" is shown through both aliases: the dataset as Customers, the
    // field as Name of customer.
    clickItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(child<QComboBox>(&form, "ValueSets")->currentText(), QStringLiteral("Customers"));
    EXPECT_EQ(child<QListWidget>(&form, "ValueList")->currentItem()->text(), QStringLiteral("Name of customer"));
    // Choosing another field stores it without aliases.
    clickRow(child<QListWidget>(&form, "ValueList"), 2);
    // The stored value uses the component and field names, not their aliases.
    EXPECT_EQ(form.Editing().Variables.GetValueAt(1).toString(), QStringLiteral("Table1.\"City\""));
    clickItem(tree->topLevelItem(0)->child(1));
    // When's value "date" is a system variable and is shown under its shown name.
    EXPECT_EQ(child<QComboBox>(&form, "ValueSets")->currentText(), QStringLiteral("系统变量"));
    EXPECT_EQ(child<QListWidget>(&form, "ValueList")->currentItem()->text(), QStringLiteral("日期"));
    grab(&form, QStringLiteral("dictionary-values"));

    QTabBar* tabs = child<QTabWidget>(&form, "Tabs")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    // Tab 1 lists datasets not yet in the dictionary; Table1 is aliased, so the list is empty.
    EXPECT_EQ(child<QListWidget>(&form, "AllDatasets")->count(), 0);
    clickButton(&form, "DatasetRemoveAllB");
    EXPECT_EQ(form.Editing().FieldAliases.Count(), 0) << "the dataset and its fields' aliases go";
    ASSERT_EQ(child<QListWidget>(&form, "AllDatasets")->count(), 1);
    // Adding Table1 back makes it an aliased dataset again in the working copy.
    clickRow(child<QListWidget>(&form, "AllDatasets"), 0);
    clickButton(&form, "DatasetAddB");
    EXPECT_EQ(form.Editing().AliasedDatasets(), QStringList{QStringLiteral("Table1")});
    EXPECT_EQ(d.FieldAliasList.Count(), 2) << "the dictionary keeps its lists until OK";
}

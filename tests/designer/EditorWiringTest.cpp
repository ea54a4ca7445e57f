// The designer window with its editors: the property window's "…" button opens
// the editor its property names, the insert-database-fields tool lays out
// the chosen fields, and what the editors change can be undone.

#include "app/Report.h"
#include "designer/DesignerForm.h"
#include "designer/DesignerTestSupport.h"
#include "designer/DesignerTools.h"
#include "designer/PageList.h"
#include "designer/editors/EditorSet.h"
#include "designer/properties/InspForm.h"
#include "designer/properties/PropGrid.h"
#include "dialogs/ListControls.h"
#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "platform/KmLocale.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using kmtest::addObject;

namespace {

// Each test gets a report holding one report page, a recording interaction scope and an editor set
// whose data components offer one dataset with two fields; the designer form is built only when a
// test calls show, after the test has placed its objects.
class EditorWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the application's stored settings so options and toolbar places written by an
        // earlier test don't carry into this one.
        QSettings().clear();
        // Page 0 is the report page the tests add their objects to; a dialog page added later gets
        // index 1.
        km::design::AddReportPage(report_.Pages);
        km::script::TkmDataComponents components;
        components.Datasets = [] { return QStringList{QStringLiteral("Table1")}; };
        components.ReportDatasets = [] { return QStringList(); };
        // Fields ignores the dataset name and returns Name and City for any dataset, which is why
        // the insert-fields test expects exactly two captions and two data objects, in that order.
        components.Fields = [](const QString&) { return QStringList{QStringLiteral("Name"), QStringLiteral("City")}; };
        // The editor set is installed globally, not on the form, so it must be in place before
        // show builds the form and is removed again in TearDown.
        SetDesignerEditors(std::make_unique<TkmEditorSet>(components));
    }
    void TearDown() override
    {
        // The form goes first, while the editor set it was built with is still installed; then the
        // global editor set is cleared so the next test starts without one.
        form_.reset();
        SetDesignerEditors(nullptr);
    }

    void show()
    {
        // The form reads report_ as it is at this moment, so objects must be added before show for
        // the designer to list them.
        form_ = std::make_unique<TkmDesignerForm>(report_, 1);
        form_->ShowDesigner();
    }
    // The property window is looked up among the form's children on every call rather than cached,
    // so the helper stays valid after show rebuilds the form.
    TkmPropGrid* grid() const { return form_->findChild<TkmInspForm*>()->Grid(); }
    TkmUndoHistory& history() const { return TkmDesignerTools::Of(*form_)->History(); }

    // Clicks the property's row in the property window, then its "…" button.
    void openEditorOf(const QString& property)
    {
        // Rows are walked from 0 until the selected name matches; once SelectRow is asked for a
        // row past the end the selected row no longer follows it, and the assertion fails with the
        // property's name. An ASSERT in a helper returns only from the helper, so the calling test
        // goes on after a failure here.
        int row = 0;
        for (;; ++row) {
            grid()->SelectRow(row);
            ASSERT_EQ(grid()->SelectedRow(), row) << property.toStdString() << " is not listed";
            if (grid()->SelectedName() == property)
                break;
        }
        // The click lands 3 pixels below the top of the row, at y = row × RowHeight + 3; for row 4
        // with a row height of 18 that is y = 75.
        QTest::mouseClick(grid(), Qt::LeftButton, {}, QPoint(10, row * grid()->RowHeight() + 3));
        // The "…" button must be visible for the clicked row; if the property has no editor this
        // fails before anything is clicked.
        ASSERT_TRUE(grid()->Button()->isVisible()) << property.toStdString();
        // The click opens a modal editor, so the handler for that window has to be registered with
        // onModalWindow before this call, as each test does.
        QTest::mouseClick(grid()->Button(), Qt::LeftButton);
    }

    static void grab(QWidget* window, const QString& name)
    {
        // Pictures go to an editor-grabs folder beside the test binary; mkpath creates it on first
        // use and does nothing if it exists.
        const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/editor-grabs"));
        out.mkpath(QStringLiteral("."));
        // EXPECT rather than ASSERT: a picture that can't be saved is reported, but the checks
        // after it still run.
        EXPECT_TRUE(window->grab().save(out.filePath(name + QStringLiteral(".png"))));
    }

    // Members are built in declaration order and destroyed in reverse, so the recording scope
    // exists before the report and form and outlives both.
    RecordingScope interaction_;
    TkmReport report_;
    std::unique_ptr<TkmDesignerForm> form_;
};

TEST_F(EditorWiring, TheTagButtonOpensTheTagEditorAndUndoTakesTheNewTagBack)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    memo->Tag = QStringLiteral("old");
    show();
    form_->SelectObject(memo->Name);
    // The count is taken after selection, so the checks below see only the entries the editor
    // itself adds.
    const int entries = history().UndoBuffer().Count();

    kmtest::onModalWindow("TkmTagEditorForm", [](QWidget* w) {
        // The Cancel path: closing this way must leave the tag and the undo buffer as they were.
        w->findChild<QAbstractButton*>(QStringLiteral("CancelB"))->click();
    });
    openEditorOf(QStringLiteral("Tag"));
    EXPECT_EQ(memo->Tag, QStringLiteral("old"));
    EXPECT_EQ(history().UndoBuffer().Count(), entries) << "a cancelled editor records nothing";

    kmtest::onModalWindow("TkmTagEditorForm", [](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("Tag"));
        // Selecting all first makes the typed text replace "old" instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("[Total]"));
        grab(w, QStringLiteral("tag-from-property-window"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("OkB")), Qt::LeftButton);
    });
    openEditorOf(QStringLiteral("Tag"));
    EXPECT_EQ(memo->Tag, QStringLiteral("[Total]"));
    EXPECT_TRUE(form_->Modified());
    // Exactly one undo entry for one accepted editor run.
    ASSERT_EQ(history().UndoBuffer().Count(), entries + 1);

    form_->RunCommand(TkmCommand::Undo);
    // The memo is looked up again by name instead of trusting the old pointer, so the check holds
    // whether undo restores the same object or a recreated one.
    memo = report_.Pages[0]->FindObject(memo->Name);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Tag, QStringLiteral("old"));
}

TEST_F(EditorWiring, TheItemsButtonOfAListBoxOpensTheLinesEditorAndItsChangeCanBeUndone)
{
    // AddPage returns the new page's index; with the page from SetUp that is 1, the index GoToPage
    // uses below.
    TkmPage& dialog = *report_.Pages[report_.Pages.AddPage()];
    dialog.PageType = ptDialog;
    // The list box is created through the registry by class name as an add-in object, then named
    // and placed by hand.
    auto* list = static_cast<TkmListBoxControl*>(dialog.Add(CreateObject(okAddIn, QStringLiteral("TkmListBoxControl"))));
    list->MakeUniqueName();
    list->PlaceAt(16, 16, 120, 80);
    list->SetItems({QStringLiteral("North")});
    show();
    form_->GoToPage(1);
    form_->SelectObject(list->Name);
    // The property window must show the list box before its Items row is looked for.
    ASSERT_EQ(form_->State().Selection.LastSelected(), list);

    kmtest::onModalWindow("TkmLinesEditorForm", [](QWidget* w) {
        auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("M1"));
        EXPECT_EQ(text->toPlainText(), QStringLiteral("North"));
        // Moving to the end, then Return and typing, adds "South" as a second line after "North"
        // instead of replacing it.
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("South"));
        grab(w, QStringLiteral("items-from-property-window"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("OkBtn")), Qt::LeftButton);
    });
    openEditorOf(QStringLiteral("Items"));
    EXPECT_EQ(list->Items, (QStringList{QStringLiteral("North"), QStringLiteral("South")}));
    EXPECT_TRUE(form_->Modified());

    form_->RunCommand(TkmCommand::Undo);
    // Looked up again by name, as in the tag test, before its items are read.
    const auto* restored = static_cast<TkmListBoxControl*>(dialog.FindObject(list->Name));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Items, QStringList{QStringLiteral("North")});
}

TEST_F(EditorWiring, InsertedFieldsGetCaptionsAndBandsAndGoWithOneUndo)
{
    show();
    TkmPage& page = *report_.Pages[0];
    const int before = page.Count();
    // All fields are selected with both Headers and Bands ticked, which is the case that adds the
    // most objects.
    kmtest::onModalWindow("TkmInsertFieldsForm", [](QWidget* w) {
        auto* fields = w->findChild<QListWidget*>(QStringLiteral("Fields"));
        fields->selectAll();
        w->findChild<QCheckBox*>(QStringLiteral("Headers"))->setChecked(true);
        w->findChild<QCheckBox*>(QStringLiteral("Bands"))->setChecked(true);
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("OkB")), Qt::LeftButton);
    });
    form_->RunCommand(TkmCommand::InsertFields);

    // Two captions over two data objects, a page header over the captions
    // and a master-data band over the data row.
    ASSERT_EQ(page.Count(), before + 6);
    QStringList texts;
    QList<int> bandTypes;
    // Objects are split into bands and the rest, keeping page order; the rest are compared by
    // their text lines joined with "|".
    for (const TkmView* v : page.ObjectList()) {
        if (const auto* band = dynamic_cast<const TkmBandView*>(v))
            bandTypes << band->BandKind();
        else
            texts << v->Memo.join(QLatin1Char('|'));
    }
    // Each field gives a caption holding its name followed by a data object holding a bracketed
    // dataset.field expression.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Name"), QStringLiteral("[Table1.\"Name\"]"), QStringLiteral("City"),
                                  QStringLiteral("[Table1.\"City\"]")}));
    // With both bands at the front of the list, indices 0 and 1 are bands, 2 and 3 are the Name
    // caption and data, 4 and 5 the City caption and data.
    EXPECT_EQ(bandTypes, (QList<int>{btPageHeader, btMasterData})) << "bands go to the front";
    const TkmView* firstData = page.ObjectList()[3];
    const TkmView* secondCaption = page.ObjectList()[4];
    EXPECT_EQ(firstData->Left, page.LeftMargin());
    // The data row sits 72 units below the page's top margin, starting at the left margin.
    EXPECT_EQ(firstData->Top, page.TopMargin() + 72);
    // The next caption starts one grid step right of the first data object: e.g. Left 36, Width 96
    // and GridSize 4 would give 136.
    EXPECT_EQ(secondCaption->Left, firstData->Left + firstData->Width + form_->State().Options.GridSize);
    EXPECT_TRUE(static_cast<const TkmMemoView*>(secondCaption)->Font.style & km::fsBold);
    // All six new objects end up selected.
    EXPECT_EQ(form_->State().Selection.Count(), 6);
    grab(form_->Surface(), QStringLiteral("inserted-fields"));

    form_->RunCommand(TkmCommand::Undo);
    // One undo removes all six, so the insertion is a single undo entry.
    EXPECT_EQ(page.Count(), before);
}

TEST_F(EditorWiring, EnterOnADialogControlEditsItsClickScriptAndOnADataComponentOrALineNothing)
{
    TkmPage& dialog = *report_.Pages[report_.Pages.AddPage()];
    dialog.PageType = ptDialog;
    // Objects are created by class name, given a unique name and all placed at the same spot; the
    // line goes on the report page, the other two on the dialog page.
    auto place = [&](TkmPage& page, std::uint8_t kind, const char* className) {
        TkmView* v = page.Add(CreateObject(kind, QString::fromLatin1(className)));
        v->MakeUniqueName();
        v->PlaceAt(16, 16, 120, 24);
        return v;
    };
    TkmView* edit = place(dialog, okAddIn, "TkmEditControl");
    TkmView* table = place(dialog, okAddIn, "TkmADOTable");
    TkmView* line = place(*report_.Pages[0], okLine, "");
    show();

    form_->GoToPage(1);
    form_->SelectObject(edit->Name);
    bool onlyScript = false;
    kmtest::onModalWindow("TkmMemoForm", [&](QWidget* w) {
        // True only when M1 is hidden, so only the script part of the editor is offered.
        onlyScript = !w->findChild<QWidget*>(QStringLiteral("M1"))->isVisible();
        auto* script = w->findChild<QWidget*>(QStringLiteral("M2"));
        // Focus must be on the script editor before typing, or the keys go elsewhere.
        script->setFocus();
        QTest::keyClicks(script, QStringLiteral("ModalResult := 1;"));
        grab(w, QStringLiteral("control-click-script"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("OkB")), Qt::LeftButton);
    });
    form_->RunCommand(TkmCommand::EditObject);
    EXPECT_TRUE(onlyScript);
    // The typed line lands between begin and end, indented by two spaces.
    EXPECT_EQ(edit->Script, (QStringList{"begin", "  ModalResult := 1;", "end"})) << "typing starts inside the script";

    for (TkmView* quiet : {table, line}) {
        // The line is on page 0, the table on dialog page 1, so the page is switched before
        // selecting each.
        form_->GoToPage(quiet == line ? 0 : 1);
        form_->SelectObject(quiet->Name);
        // A copy of the script, compared after the command to show it was left untouched.
        const QStringList script = quiet->Script;
        form_->RunCommand(TkmCommand::EditObject);
        // No modal window may be open after EditObject for these objects.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << quiet->ClassName().toStdString();
        EXPECT_EQ(quiet->Script, script);
    }
}

TEST_F(EditorWiring, ANewReportStartsFromAShippedTemplateAndFindsItsData)
{
    // A dynamic_cast to a reference throws std::bad_cast if the installed editors are not a
    // TkmEditorSet.
    auto& editors = dynamic_cast<TkmEditorSet&>(DesignerEditors());
    editors.SetTemplateFolders({QStringLiteral(KM_TEMPLATES_DIR)});
    show();

    QStringList listed;
    QString description;
    bool hasPicture = false;
    kmtest::onModalWindow("TkmTemplForm", [&](QWidget* w) {
        auto* list = w->findChild<QListWidget*>(QStringLiteral("Templates"));
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        // indexOf gives -1 if "list" isn't offered; the click is then skipped and the list check
        // below reports it.
        const int row = static_cast<int>(listed.indexOf(QStringLiteral("list")));
        if (row >= 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        description = w->findChild<QPlainTextEdit*>(QStringLiteral("Description"))->toPlainText();
        hasPicture = !w->findChild<QLabel*>(QStringLiteral("Picture"))->pixmap().isNull();
        grab(w, QStringLiteral("new-report-templates"));
        QTest::mouseClick(w->findChild<QAbstractButton*>(QStringLiteral("OkB")), Qt::LeftButton);
    });
    form_->RunCommand(TkmCommand::NewFromTemplate);

    // The offered names must be exactly these, in this order.
    EXPECT_EQ(listed, (QStringList{"crosstab", "grouped", "invoices", "labels", "list", "order-search", "page-of-pages"}));
    EXPECT_FALSE(description.isEmpty());
    EXPECT_TRUE(hasPicture);
    TkmReportDocument shipped;
    QStringList lines;
    QImage image;
    const QString file = QStringLiteral(KM_TEMPLATES_DIR "/list.kmt");
    // The template is loaded here on its own: the first load's lines are compared with the shown
    // description, the second, with the last argument true, gives the page count the new report
    // must match.
    ASSERT_TRUE(IsLoaded(shipped.LoadTemplate(file, lines, image, false)));
    EXPECT_EQ(description, lines.join(QLatin1Char('\n')));
    ASSERT_TRUE(IsLoaded(shipped.LoadTemplate(file, lines, image, true)));
    ASSERT_EQ(report_.Pages.Count(), shipped.Pages.Count());
    EXPECT_TRUE(form_->windowTitle().contains(LoadText(km::txt::Untitled)));
    // Prepare succeeding shows the data the template refers to was found.
    ASSERT_TRUE(report_.Prepare()) << "the example database beside the template is found";
    EXPECT_GT(report_.PreparedPages.Count(), 0);
}

}  // namespace

/*
 * Drives a report's dialog page through real Qt widgets. The fixture builds a report whose first
 * page prints the answers given on a second page, which is the dialog. Each test registers a
 * handler with kmtest::OnModalWindow before calling Prepare, so the handler types, clicks and
 * closes the modal form while Prepare waits on it. The tests check that OK puts the answers into
 * the printed title, that every way of cancelling leaves no prepared pages, and that Enter and
 * click scripts decide the result. Further tests paint controls in design mode, drive one control
 * face directly, and run the order-search example's filter.
 */
#include "app/Report.h"
#include "dialogs/ButtonControls.h"
#include "dialogs/DateEditControl.h"
#include "dialogs/EditControls.h"
#include "dialogs/LabelControl.h"
#include "dialogs/ListControls.h"
#include "engine/PreparedReport.h"
#include "gui/ControlFace.h"
#include "gui/WindowInteraction.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "platform/Locale.h"
#include "script/Globals.h"

#include "gui/ModalWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A report whose dialog page asks for a name, a region and a flag, and
// whose title prints the answers.
class DialogPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Prepare shows the dialog through the installed interaction, so a window-based one is
        // swapped in here. The old one is kept in previous so TearDown can put it back.
        previous = SetInteraction(std::make_unique<TkmWindowInteraction>());
        // AddPage returns an index. This first page becomes the printed page, so the dialog added
        // later is page 1, which CancelGivesNoReport relies on.
        TkmPage& page = *report.Pages[report.Pages.AddPage()];
        auto band = std::make_unique<TkmBandView>();
        band->Name = QStringLiteral("Title");
        band->SetBandKind(btReportTitle);
        band->PlaceAt(0, 20, 700, 30);
        page.Add(std::move(band));
        auto memo = std::make_unique<TkmMemoView>();
        memo->Name = QStringLiteral("Answer");
        memo->PlaceAt(0, 20, 600, 20);
        // Each bracket names a dialog control, so a prepared line reads like Anna|S1|True. As the
        // tests show, the combo box's Text here is the part after the semicolon of the chosen
        // item: S1 for South, although the widget shows South.
        memo->Memo = {QStringLiteral("[Edit1.Text]|[ComboBox1.Text]|[CheckBox1.Checked]")};
        page.Add(std::move(memo));

        dialog = report.Pages[report.Pages.AddPage()];
        dialog->PageType = ptDialog;
        dialog->Caption = QStringLiteral("查询条件");
        dialog->Width = 300;
        dialog->Height = 170;
        // Add returns the control by its concrete type so its properties can be set at once.
        // Label1 only carries a caption and gives no answer.
        Add<TkmLabelControl>("TkmLabelControl", "Label1", 16, 19).AssignProperty("Caption", QStringLiteral("客户:"));
        Add<TkmEditControl>("TkmEditControl", "Edit1", 90, 16);
        auto& combo = Add<TkmComboBoxControl>("TkmComboBoxControl", "ComboBox1", 90, 48);
        combo.SetItems({QStringLiteral("North;N1"), QStringLiteral("South;S1")});
        combo.AssignProperty("Style", 3);
        Add<TkmCheckBoxControl>("TkmCheckBoxControl", "CheckBox1", 90, 80).AssignProperty("Caption",
                                                                                        QStringLiteral("Paid"));
        auto& ok = Add<TkmButtonControl>("TkmButtonControl", "OkButton", 90, 120);
        ok.AssignProperty("Caption", QStringLiteral("确认"));
        // The two buttons get different ModalResult values. As the tests show, closing with OK
        // lets Prepare build pages, and closing with Cancel makes it fail.
        ok.AssignProperty("ModalResult", 1);
        auto& cancel = Add<TkmButtonControl>("TkmButtonControl", "CancelButton", 180, 120);
        cancel.AssignProperty("Caption", QStringLiteral("取消"));
        cancel.AssignProperty("ModalResult", 2);
        // The page's script runs when the form opens and chooses the first item. So the combo box
        // shows North before any key is pressed, and an untouched run prints N1.
        dialog->Script = {QStringLiteral("ComboBox1.ItemIndex := 0")};
    }
    void TearDown() override
    {
        // Puts back the interaction taken in SetUp and returns the engine to design mode, so each
        // later test starts from design mode whatever state Prepare left.
        SetInteraction(std::move(previous));
        Engine().RunMode = rmDesign;
    }

    template <class T>
    T& Add(const char* className, const char* name, int left, int top)
    {
        // Creates the control by class name through the object factory and adds it to the dialog
        // page. The cast at the end assumes className creates a T, so the two arguments must
        // agree.
        TkmView* view = dialog->Add(CreateObject(okAddIn, QString::fromLatin1(className)));
        view->AssignProperty(QStringLiteral("Name"), QString::fromLatin1(name));
        view->AssignProperty(QStringLiteral("Left"), left);
        view->AssignProperty(QStringLiteral("Top"), top);
        return static_cast<T&>(*view);
    }

    // Gives the text lines of the first prepared page, or an empty list when Prepare produced
    // none. A failed run therefore compares as empty instead of calling front() on nothing.
    QStringList Printed() { return report.PreparedPages.Count() ? kmtest::PageTexts(report).front() : QStringList(); }

    std::unique_ptr<TkmInteraction> previous;
    TkmReport report;
    TkmPage* dialog = nullptr;
};

template <class W>
W* Child(QWidget* window, const char* name)
{
    // Finds the widget by object name, which the form takes from its control's Name. A missing
    // widget is reported with its name but still returned as null.
    W* child = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST_F(DialogPage, AnswersReachTheReport)
{
    // The handler must be registered before Prepare below, which opens the form and returns only
    // after the handler has closed it.
    kmtest::OnModalWindow("TkmDialogPageForm", [](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("查询条件"));
        kmtest::SavePicture(window, QStringLiteral("dialog-page.png"));
        auto* edit = Child<QLineEdit>(window, "Edit1");
        // Selecting all first makes the typed name replace the edit's default text instead of
        // being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Anna"));
        auto* combo = Child<QComboBox>(window, "ComboBox1");
        EXPECT_EQ(combo->currentText(), QStringLiteral("North")) << "the page's script chose the first item";
        combo->setFocus();
        // One step down from North chooses South, which prints as S1.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::mouseClick(Child<QCheckBox>(window, "CheckBox1"), Qt::LeftButton);
        kmtest::SavePicture(window, QStringLiteral("dialog-page-answered.png"));
        QTest::mouseClick(Child<QPushButton>(window, "OkButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(Printed(), QStringList{QStringLiteral("Anna|S1|True")});
}

// Cancel, Escape and the close box cancel the report: no pages.
TEST_F(DialogPage, CancelGivesNoReport)
{
    // All three ways close the same report's form in turn, so each run must leave the report able
    // to show its dialog again.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) { QTest::mouseClick(Child<QPushButton>(w, "CancelButton"), Qt::LeftButton); },
        [](QWidget* w) { QTest::keyClick(Child<QLineEdit>(w, "Edit1"), Qt::Key_Escape); },
        [](QWidget* w) { w->close(); },
    };
    for (const auto& way : ways) {
        kmtest::OnModalWindow("TkmDialogPageForm", way);
        EXPECT_FALSE(report.Prepare());
        EXPECT_EQ(report.PreparedPages.Count(), 0);
    }
    // Without the cancel button Escape still cancels (the template was put
    // back after each run: its page is found again).
    TkmPage& page = *report.Pages[1];
    // With the Cancel button removed, no control carries the cancel result, so this Escape tests
    // the form's own handling. The key goes to the window itself, not to the edit.
    page.Delete(page.IndexOfID(report.FindObject(QStringLiteral("CancelButton"))->ObjectId));
    kmtest::OnModalWindow("TkmDialogPageForm", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(report.Prepare());
}

// Enter answers the default button; a click script decides the result.
TEST_F(DialogPage, EnterAndClickScriptsCloseTheWindow)
{
    // Return in the edit presses the default button, taken as OK. Nothing was typed, so the edit's
    // default text Edit and the script's first item N1 are printed.
    kmtest::OnModalWindow("TkmDialogPageForm",
                          [](QWidget* w) { QTest::keyClick(Child<QLineEdit>(w, "Edit1"), Qt::Key_Return); });
    EXPECT_TRUE(report.Prepare());
    EXPECT_EQ(Printed(), QStringList{QStringLiteral("Edit|N1|False")});

    // The OK button's script keeps the window open while the name is empty.
    auto* ok = static_cast<TkmButtonControl*>(report.FindObject(QStringLiteral("OkButton")));
    // The button's click script runs before the form closes, and setting ModalResult to mrNone
    // stops the close.
    ok->Script = {QStringLiteral("if Edit1.Text = '' then ModalResult := mrNone")};
    auto* box = static_cast<TkmCheckBoxControl*>(report.FindObject(QStringLiteral("CheckBox1")));
    // A check box has no result of its own. This script gives its click one and closes the form
    // with OK.
    box->Script = {QStringLiteral("ModalResult := mrOk")};
    kmtest::OnModalWindow("TkmDialogPageForm", [](QWidget* w) {
        // Clearing, then typing and erasing a character, leaves the text empty through key input,
        // as a user would.
        Child<QLineEdit>(w, "Edit1")->clear();
        QTest::keyClicks(Child<QLineEdit>(w, "Edit1"), QStringLiteral("x"));
        QTest::keyClick(Child<QLineEdit>(w, "Edit1"), Qt::Key_Backspace);
        QTest::mouseClick(Child<QPushButton>(w, "OkButton"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible()) << "an empty name keeps the window open";
        // The check box's script closes it.
        QTest::mouseClick(Child<QCheckBox>(w, "CheckBox1"), Qt::LeftButton);
    });
    EXPECT_TRUE(report.Prepare());
    EXPECT_EQ(Printed(), QStringList{QStringLiteral("|N1|True")});
}

// In a drop-down list Delete and Backspace leave no item chosen.
TEST(ControlFaces, DeleteInADropDownListClearsTheChoice)
{
    // The face, the widget shown for a control, is made directly here, without a report or a
    // dialog form.
    TkmComboBoxControl combo;
    combo.SetItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.AssignProperty(QStringLiteral("Style"), csDropDownList);
    QWidget host;
    const std::unique_ptr<TkmControlFaceBase> face = CreateControlFace(combo, &host);
    host.show();
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Each key starts from item 1. An ItemIndex set on the control shows on the widget, and
        // the key must set both to -1.
        combo.AssignProperty(QStringLiteral("ItemIndex"), 1);
        EXPECT_EQ(static_cast<QComboBox*>(face->Widget())->currentIndex(), 1);
        QTest::keyClick(face->Widget(), key);
        EXPECT_EQ(combo.ReadProperty(QStringLiteral("ItemIndex")).toInt(), -1);
        EXPECT_EQ(static_cast<QComboBox*>(face->Widget())->currentIndex(), -1);
    }
    // An editable combo box keeps its text on Delete.
    combo.AssignProperty(QStringLiteral("Style"), csDropDown);
    // The style changes on the same face. Delete then edits text and leaves ItemIndex at 1.
    combo.AssignProperty(QStringLiteral("ItemIndex"), 1);
    QTest::keyClick(face->Widget(), Qt::Key_Delete);
    EXPECT_EQ(combo.ReadProperty(QStringLiteral("ItemIndex")).toInt(), 1);
}

// The designer draws the controls as their widgets look; clicking there
// (or on a face while designing) runs no script.
TEST(ControlFaces, DesignerDrawsWidgetsAndClicksRunNoScript)
{
    TkmWindowInteraction windows;  // installs the widget drawing
    TkmReport report;
    TkmPage& page = *report.Pages[report.Pages.AddPage()];
    page.PageType = ptDialog;
    // One control of each class is stacked from top 8 with 8 pixels between them. A class that
    // gives no size is placed at 100 by 20.
    const char* classes[] = {"TkmLabelControl",    "TkmEditControl",        "TkmMemoControl",
                             "TkmButtonControl",   "TkmCheckBoxControl",    "TkmRadioButtonControl",
                             "TkmListBoxControl",  "TkmComboBoxControl",    "TkmDateEditControl",
                             "TkmDBLookupControl"};
    int top = 8;
    for (const char* className : classes) {
        TkmView* view = page.Add(CreateObject(okAddIn, QString::fromLatin1(className)));
        // MakeUniqueName produces names such as Edit1, Button1 and ListBox1, which the lookups
        // below rely on.
        view->MakeUniqueName();
        view->PlaceAt(8, top, view->Width ? view->Width : 100, view->Height ? view->Height : 20);
        top += view->Height + 8;
    }
    static_cast<TkmListBoxControl*>(report.FindObject(QStringLiteral("ListBox1")))->SetItems({"North", "South"});
    // The picture is 260 wide and as tall as the stack. It is filled with the face colour so
    // uncovered areas match the controls' background.
    QImage picture(260, top, QImage::Format_ARGB32);
    picture.fill(km::toQColor(kControlFaceColor));
    {
        // The painter lives in its own block so painting ends before save writes the picture.
        QPainter canvas(&picture);
        for (TkmView* view : page.ObjectList())
            view->Paint(canvas);
    }
    picture.save(QApplication::applicationDirPath() + QStringLiteral("/designer-controls.png"));
    // The edit box is drawn with its text, in the edit's white.
    auto* edit = report.FindObject(QStringLiteral("Edit1"));
    // Samples a point 10 pixels inside the edit's right edge at half its height: inside the box,
    // clear of its border.
    EXPECT_EQ(picture.pixelColor(edit->Left + edit->Width - 10, edit->Top + edit->Height / 2), QColor(Qt::white));

    auto* button = static_cast<TkmButtonControl*>(report.FindObject(QStringLiteral("Button1")));
    button->Script = {QStringLiteral("Edit1.Text := 'clicked'")};
    // In design mode a click on the face must not run the button's script, so Edit1 keeps its
    // default text Edit.
    Engine().RunMode = rmDesign;
    QWidget host;
    const std::unique_ptr<TkmControlFaceBase> face = CreateControlFace(*button, &host);
    host.show();
    QTest::mouseClick(face->Widget(), Qt::LeftButton);
    EXPECT_EQ(edit->ReadProperty(QStringLiteral("Text")).toString(), QStringLiteral("Edit"));
}

}  // namespace

namespace {

// The order-search example as a user runs it: the dialog asks for the
// period and the customer (listed from the database), and the report shows
// that customer's orders of the period.
TEST(OrderSearchExample, TheDialogFiltersTheReport)
{
    // The window interaction is needed so the example's dialog opens as a form the handler can
    // reach.
    std::unique_ptr<TkmInteraction> previous = SetInteraction(std::make_unique<TkmWindowInteraction>());
    TkmReport report;
    ASSERT_TRUE(IsLoaded(report.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/order-search.kmf"))));
    QString chosen;
    kmtest::OnModalWindow("TkmDialogPageForm", [&chosen](QWidget* window) {
        kmtest::SavePicture(window, QStringLiteral("order-search-dialog.png"));
        auto* customer = Child<QComboBox>(window, "Customer");
        EXPECT_EQ(customer->count(), 120) << "every customer of the example database";
        customer->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(customer, Qt::Key_Down);
        // The combo box's text is read after three steps down. It is compared with the order rows
        // below.
        chosen = customer->currentText();
        auto* from = Child<QDateEdit>(window, "DateFrom");
        EXPECT_EQ(from->date(), QDate(2024, 1, 1)) << "set by the page's script";
        from->setDate(QDate(2024, 4, 1));
        kmtest::SavePicture(window, QStringLiteral("order-search-answered.png"));
        QTest::mouseClick(Child<QPushButton>(window, "OkButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(report.Prepare());
    // The part before the first comma is taken as the customer's name as each order row prints it.
    const QString name = chosen.section(QStringLiteral(", "), 0, 0);
    int rows = 0;
    for (const QStringList& page : kmtest::PageTexts(report)) {
        // Stops one line short of the end, because each matching date line is followed by the
        // customer line checked against it.
        for (qsizetype i = 0; i + 1 < page.size(); ++i) {
            // An order's date (the title's period is no date of its own).
            if (!QRegularExpression(QStringLiteral("^2024-\\d\\d-\\d\\d$")).match(page.at(i)).hasMatch())
                continue;
            ++rows;
            // Dates in this form sort as strings in date order, so this checks that every order
            // falls on or after the chosen start of April 1.
            EXPECT_GE(page.at(i), QStringLiteral("2024-04-01"));
            EXPECT_EQ(page.at(i + 1), name);
        }
    }
    // At least one order must match, otherwise the loop would have checked nothing.
    EXPECT_GT(rows, 0);
    SetInteraction(std::move(previous));
}

}  // namespace

/*
 * Drives the dialog-page data editors in widget tests: lookup and available-field forms, the
 * fields editor, parameters, master links, the SQL editor and its highlighter, the lines editor,
 * the connection string form and the font editor. The fixture adds two ADO tables and a
 * parameterised query on DialogPageFixture's shop database to a dialog page. Widgets are found by
 * object name through Child, and their contents are read through Texts. Modal editors run through
 * RunDialogEditor after kmtest::OnModalWindow registers, by window class name, the code that
 * operates them. TkmEditorServices callbacks count changes, and RecordingScope collects error
 * messages.
 */
#include "app/Report.h"
#include "data/ConnectionString.h"
#include "dialogs/AdoQuery.h"
#include "dialogs/AdoTable.h"
#include "dialogs/ListControls.h"
#include "gui/ConnectionStringForm.h"
#include "gui/DialogEditors.h"
#include "gui/FieldForms.h"
#include "gui/FieldsLinkForm.h"
#include "gui/ParamsForm.h"
#include "gui/SqlEditorForm.h"
#include "gui/SqlHighlighter.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "platform/TextCodec.h"

#include "gui/ModalWindow.h"
#include "support/DialogPageFixture.h"
#include "support/RecordingInteraction.h"

#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Looks a child up by type and object name; a missing child fails the check but nullptr is still
// returned to the caller.
template <class W>
W* Child(QWidget* window, const char* name)
{
    W* child = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// All item texts in list order, or, with selectedOnly, only the selected ones.
QStringList Texts(const QListWidget* list, bool selectedOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            texts << list->item(i)->text();
    return texts;
}

QStringList Texts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Names of the dataset's persistent fields in their stored order.
QStringList FieldNames(km::DataSet& data)
{
    QStringList names;
    for (const km::PersistentField& f : data.PersistentFields())
        names << f.Name;
    return names;
}

// A dialog page with a connection to the fixture's shop database, the
// customers and orders tables and a query on the orders.
class DataEditors : public DialogPageFixture {
protected:
    void SetUp() override
    {
        DialogPageFixture::SetUp();
        // AddShop runs before the tables are added, since both tables and the query name Shop as
        // their database.
        AddShop();
        customers = static_cast<TkmADOTable*>(Add("TkmADOTable", "Customers"));
        orders = static_cast<TkmADOTable*>(Add("TkmADOTable", "Orders"));
        for (auto [table, name] : {std::pair{customers, "customers"}, std::pair{orders, "orders"}}) {
            table->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
            table->AssignProperty(QStringLiteral("TableName"), km::Variant(QString::fromLatin1(name)));
        }
        query = static_cast<TkmADOQuery*>(Add("TkmADOQuery", "Query1"));
        query->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
        // The two parameters :cid and :amount later appear in this order in the parameters editor.
        query->SetSql({QStringLiteral("SELECT * FROM orders WHERE customer_id = :cid AND amount > :amount")});
    }

    RecordingScope recording;
    TkmADOTable* customers = nullptr;
    TkmADOTable* orders = nullptr;
    TkmADOQuery* query = nullptr;
};

// A new string field needs a whole size: "abc" is refused and the window
// stays open for correction; 20 makes the lookup field.
TEST_F(DataEditors, NewLookupFieldChecksItsSize)
{
    km::DataSet& data = orders->Data();
    TkmDBLookupFieldForm form(data);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // TypeCB lists ten field types with String first.
    EXPECT_EQ(Texts(Child<QComboBox>(&form, "TypeCB")).first(), QStringLiteral("String"));
    EXPECT_EQ(Texts(Child<QComboBox>(&form, "TypeCB")).size(), 10);
    // Orders, the dataset being edited, is left out of the lookup choices.
    EXPECT_EQ(Texts(Child<QComboBox>(&form, "lDatasetCB")), (QStringList{"Customers", "Query1"}))
        << "the other datasets of the page";
    // lFieldCB holds the edited dataset's own columns.
    EXPECT_EQ(Texts(Child<QComboBox>(&form, "lFieldCB")), (QStringList{"id", "customer_id", "amount"}));

    // Choosing a lookup dataset lists its fields and clears earlier choices.
    auto* datasetCB = Child<QComboBox>(&form, "lDatasetCB");
    auto* keyCB = Child<QComboBox>(&form, "lKeyCB");
    auto* resultCB = Child<QComboBox>(&form, "lResultCB");
    // A key chosen for Query1 must not survive switching to Customers: both key and result lists
    // are refilled with the customers columns and left blank.
    datasetCB->setCurrentText(QStringLiteral("Query1"));
    keyCB->setCurrentText(QStringLiteral("customer_id"));
    datasetCB->setCurrentText(QStringLiteral("Customers"));
    EXPECT_EQ(Texts(keyCB), (QStringList{"id", "name", "country", "email"}));
    EXPECT_EQ(Texts(resultCB), Texts(keyCB));
    EXPECT_TRUE(keyCB->currentText().isEmpty());
    EXPECT_TRUE(resultCB->currentText().isEmpty());

    Child<QLineEdit>(&form, "NameE")->setText(QStringLiteral("CustomerName"));
    Child<QComboBox>(&form, "lFieldCB")->setCurrentText(QStringLiteral("customer_id"));
    keyCB->setCurrentText(QStringLiteral("id"));
    resultCB->setCurrentText(QStringLiteral("name"));
    auto* sizeE = Child<QLineEdit>(&form, "SizeE");
    QTest::keyClicks(sizeE, QStringLiteral("abc"));
    kmtest::SavePicture(&form, QStringLiteral("lookup-field-form.png"));
    QTest::mouseClick(Child<QPushButton>(&form, "Button1"), Qt::LeftButton);
    // One error message is recorded, and result 0 with the form still visible shows the dialog was
    // not closed.
    EXPECT_EQ(recording->errors, QStringList{QStringLiteral("错误: 非法字段长度")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(sizeE->text().isEmpty());
    EXPECT_TRUE(data.PersistentFields().empty()) << "no field is attached";

    // With a valid size the same button closes the form with mrOk and attaches a string field
    // linking customer_id of Orders to id of Customers, returning name.
    QTest::keyClicks(sizeE, QStringLiteral("20"));
    QTest::mouseClick(Child<QPushButton>(&form, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), mrOk);
    ASSERT_EQ(data.PersistentFields().size(), 1u);
    const km::PersistentField& field = data.PersistentFields().front();
    EXPECT_EQ(field.Name, QStringLiteral("CustomerName"));
    EXPECT_EQ(field.DataType, km::ftString);
    EXPECT_EQ(field.Size, 20);
    EXPECT_TRUE(field.Lookup);
    EXPECT_EQ(field.LookupDataSet, &customers->Data());
    EXPECT_EQ(field.KeyFields, QStringLiteral("customer_id"));
    EXPECT_EQ(field.LookupKeyFields, QStringLiteral("id"));
    EXPECT_EQ(field.LookupResultField, QStringLiteral("name"));
}

// The available fields are the columns that are no field yet, all chosen;
// Cancel creates nothing, OK a field for each chosen column.
TEST_F(DataEditors, AvailableFieldsAreTheColumnsNotYetFields)
{
    // ID is added in capitals before the form opens; names are compared ignoring case, so id is
    // not offered.
    km::DataSet& data = customers->Data();
    km::PersistentField id;
    id.Name = QStringLiteral("ID");
    id.DataType = km::ftInteger;
    data.PersistentFields().push_back(id);
    {
        TkmDBFieldsListForm form(data);
        auto* list = Child<QListWidget>(&form, "FieldsL");
        EXPECT_EQ(Texts(list), (QStringList{"name", "country", "email"})) << "letter case is ignored";
        // Every offered column starts selected.
        EXPECT_EQ(Texts(list, true), Texts(list));
        EXPECT_EQ(form.windowTitle(), QStringLiteral(" 可用字段"));
        form.reject();
        EXPECT_EQ(FieldNames(data), QStringList{"ID"});
    }
    TkmDBFieldsListForm form(data);
    auto* list = Child<QListWidget>(&form, "FieldsL");
    // Item 2 is email, so deselecting it means only name and country are added, as string fields
    // after ID.
    list->item(2)->setSelected(false);
    form.accept();
    EXPECT_EQ(FieldNames(data), (QStringList{"ID", "name", "country"}));
    EXPECT_EQ(data.PersistentFields().back().DataType, km::ftString);

    // The opened dataset now has just these fields.
    data.Open();
    EXPECT_EQ(data.FieldNames(), (QStringList{"ID", "name", "country"}));
    data.Close();
}

// The fields editor lists the dataset's fields; add, select all and delete
// work through its buttons, and the dataset is reopened afterwards.
TEST_F(DataEditors, FieldsEditorAddsAndDeletesFields)
{
    // The table is active before editing and is expected to be active again after the editor
    // closes.
    customers->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    int changes = 0;
    TkmEditorServices services;
    services.AfterChange = [&] { ++changes; };
    // Handlers are registered by window class before the editor runs; the nested one answers the
    // available-fields form that AddFieldsB opens.
    kmtest::OnModalWindow("TkmDBFieldsEditorForm", [](QWidget* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Customers 字段"));
        auto* list = Child<QListWidget>(editor, "FieldsL");
        // The list starts empty because the table has no persistent fields yet.
        EXPECT_EQ(list->count(), 0);
        kmtest::OnModalWindow("TkmDBFieldsListForm", [](QWidget* available) {
            // Button1 accepts with every column chosen, so all four columns become fields.
            QTest::mouseClick(Child<QPushButton>(available, "Button1"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(editor, "AddFieldsB"), Qt::LeftButton);
        EXPECT_EQ(Texts(list), (QStringList{"id", "name", "country", "email"}));
        kmtest::SavePicture(editor, QStringLiteral("fields-editor.png"));
        list->clearSelection();
        // Rows 1 and 3 are name and email; deleting them leaves id and country.
        list->item(1)->setSelected(true);
        list->item(3)->setSelected(true);
        QTest::mouseClick(Child<QPushButton>(editor, "DeleteB"), Qt::LeftButton);
        EXPECT_EQ(Texts(list), (QStringList{"id", "country"}));
        QTest::mouseClick(Child<QPushButton>(editor, "ExitB"), Qt::LeftButton);
    });
    // ExitB ends the editor; RunDialogEditor returns true and AfterChange runs once for the whole
    // session.
    EXPECT_TRUE(RunDialogEditor(QStringLiteral("FieldsEditor"), *customers, services));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(customers->Data().Active()) << "open again as it was";
    EXPECT_EQ(customers->Data().FieldNames(), (QStringList{"id", "country"}));
}

// Parameters: value mode keeps an expression, master mode drops it, and
// Cancel puts types, modes and expressions back.
TEST_F(DataEditors, ParamsEditorSetsExpressionsAndCancelRestores)
{
    auto runForm = [&](bool confirm) {
        // The second argument answers the expression button; here it returns [Edit1.Text] without
        // showing a window.
        TkmADOParamsForm form(*query, [](QWidget*) { return std::optional<QString>(QStringLiteral("[Edit1.Text]")); });
        form.show();
        auto* list = Child<QListWidget>(&form, "ParamsLB");
        EXPECT_EQ(Texts(list), (QStringList{"cid", "amount"}));
        list->setCurrentRow(0);
        Child<QComboBox>(&form, "TypeCB")->setCurrentIndex(5);  // Integer
        // Choosing an expression switches the parameter to value mode.
        QTest::mouseClick(Child<QAbstractButton>(&form, "ExprB"), Qt::LeftButton);
        EXPECT_TRUE(Child<QRadioButton>(&form, "ValueRB")->isChecked());
        list->setCurrentRow(1);
        Child<QRadioButton>(&form, "ValueRB")->click();
        QTest::keyClicks(Child<QLineEdit>(&form, "ValueE"), QStringLiteral("100"));
        // Back on cid, its own expression and type show again, so each parameter keeps its
        // settings while the rows change.
        list->setCurrentRow(0);
        EXPECT_EQ(Child<QLineEdit>(&form, "ValueE")->text(), QStringLiteral("[Edit1.Text]"));
        EXPECT_EQ(Child<QComboBox>(&form, "TypeCB")->currentIndex(), 5);
        kmtest::SavePicture(&form, QStringLiteral("params-form.png"));
        if (confirm)
            form.accept();
        else
            form.reject();
    };
    // Cancelled: both parameters stay at type index 8 and out of expression mode, and no
    // expressions are stored.
    runForm(false);
    for (const km::QueryParam& p : query->Query().Params()) {
        EXPECT_FALSE(p.ExpressionMode) << p.Name.toStdString();
        EXPECT_EQ(p.TypeIndex, 8) << p.Name.toStdString();
    }
    EXPECT_EQ(query->ParamExpressions.Count(), 0);

    // Accepted: cid gets type 5 with its expression, and the plain value 100 typed for amount is
    // stored as amount's expression.
    runForm(true);
    const auto& params = query->Query().Params();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_TRUE(params[0].ExpressionMode);
    EXPECT_EQ(params[0].TypeIndex, 5);
    EXPECT_EQ(query->ParamExpressions.GetVariable(QStringLiteral("cid")).toString(), QStringLiteral("[Edit1.Text]"));
    EXPECT_EQ(query->ParamExpressions.GetVariable(QStringLiteral("amount")).toString(), QStringLiteral("100"));

    // Back to the master dataset: the expression goes.
    TkmADOParamsForm form(*query, nullptr);
    Child<QRadioButton>(&form, "MasterRB")->click();
    form.accept();
    EXPECT_FALSE(query->Query().Params()[0].ExpressionMode);
    EXPECT_EQ(query->ParamExpressions.IndexOf(QStringLiteral("cid")), -1);
}

// The master fields editor links the table's index fields in index order
// to fields of the master dataset.
TEST_F(DataEditors, MasterFieldsLinkIndexFieldsToMasterFields)
{
    // Orders take Customers as master; Customers are opened so that their fields can be listed.
    orders->AssignProperty(QStringLiteral("MasterSource"), km::Variant(QStringLiteral("Customers")));
    customers->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    TkmADOFieldsLinkForm form(*orders);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("orders -> Customers"));
    auto* detail = Child<QListWidget>(&form, "DetailL");
    auto* master = Child<QListWidget>(&form, "MasterL");
    EXPECT_EQ(Texts(detail), (QStringList{"id", "customer_id", "amount"})) << "no index: every field";
    EXPECT_EQ(Texts(master), (QStringList{"id", "name", "country", "email"}));
    detail->setCurrentRow(1);
    master->setCurrentRow(0);
    QTest::mouseClick(Child<QPushButton>(&form, "AddB"), Qt::LeftButton);
    // Links are written as detail=master pairs, and a joined detail field leaves the detail list.
    EXPECT_EQ(form.Links(), QStringLiteral("customer_id=id"));
    EXPECT_EQ(Texts(Child<QListWidget>(&form, "JoinedL")), QStringList{"customer_id -> id"});
    EXPECT_EQ(Texts(detail), (QStringList{"id", "amount"}));
    kmtest::SavePicture(&form, QStringLiteral("fields-link-form.png"));

    TkmEditorServices services;
    // The same link is made inside the editor run; Button1 accepts it, so MasterFields is set.
    kmtest::OnModalWindow("TkmADOFieldsLinkForm", [](QWidget* window) {
        auto* d = Child<QListWidget>(window, "DetailL");
        auto* m = Child<QListWidget>(window, "MasterL");
        d->setCurrentRow(1);
        m->setCurrentRow(0);
        QTest::mouseClick(Child<QPushButton>(window, "AddB"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(window, "Button1"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunDialogEditor(QStringLiteral("MasterFieldsEditor"), *orders, services));
    EXPECT_EQ(orders->ReadProperty(QStringLiteral("MasterFields")).toString(), QStringLiteral("customer_id=id"));
    orders->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    // Opened with the link, orders are limited to those of the master's current record; two are
    // expected for the first customer.
    EXPECT_EQ(orders->Data().RecordCount(), 2) << "the orders of the first customer";
}

// The SQL editor: Ctrl+Enter takes the text, Escape leaves the query; files
// are read and written in the 8-bit code page.
TEST_F(DataEditors, SqlEditorTakesTheTextAndReadsAndWritesFiles)
{
    TkmEditorServices services;
    int changes = 0;
    services.AfterChange = [&] { ++changes; };
    // The first run ends with Escape and returns false, the second with Ctrl+Enter and returns
    // true, so AfterChange is counted once.
    for (const bool confirm : {false, true}) {
        kmtest::OnModalWindow("TkmDBSQLEditorForm", [confirm](QWidget* window) {
            auto* text = Child<QPlainTextEdit>(window, "M1");
            text->selectAll();
            // selectAll and typing replace the whole text; the plain Return adds a second line
            // rather than confirming.
            QTest::keyClicks(text, QStringLiteral("SELECT name FROM customers"));
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, QStringLiteral("WHERE id < 3"));
            kmtest::SavePicture(window, QStringLiteral("sql-editor.png"));
            QTest::keyClick(text, confirm ? Qt::Key_Return : Qt::Key_Escape,
                            confirm ? Qt::ControlModifier : Qt::NoModifier);
        });
        EXPECT_EQ(RunDialogEditor(QStringLiteral("SqlEditor"), *query, services), confirm);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(query->Query().Sql(), (QStringList{"SELECT name FROM customers", "WHERE id < 3"}));
    // The new SQL has no parameters, so the earlier :cid and :amount are gone.
    EXPECT_TRUE(query->Query().Params().empty());

    // The text is shown in the designer's script font.
    const QFont standard = TkmDBSQLEditorForm(QStringList{}).Editor()->font();
    {
        QSettings settings;
        // Font name and size are read from the designer's settings when the form is built; the
        // group is removed right after so later tests are not affected.
        settings.setValue(QStringLiteral("Form/TkmDesignerForm/ScriptFontName"), QStringLiteral("DejaVu Sans Mono"));
        settings.setValue(QStringLiteral("Form/TkmDesignerForm/ScriptFontSize"), QStringLiteral("14"));
    }
    const QFont chosen = TkmDBSQLEditorForm(QStringList{}).Editor()->font();
    QSettings().remove(QStringLiteral("Form/TkmDesignerForm"));
    EXPECT_EQ(chosen.family(), QStringLiteral("DejaVu Sans Mono"));
    // The 14-point font is expected to render larger than the standard one.
    EXPECT_GT(QFontInfo(chosen).pixelSize(), QFontInfo(standard).pixelSize());

    TkmDBSQLEditorForm form(QStringList{QStringLiteral("SELECT '客户' AS c")});
    const QString file = dir.filePath(QStringLiteral("q.sql"));
    // SaveFile writes the text in the current 8-bit codec, and LoadFile reads it back unchanged.
    ASSERT_TRUE(form.SaveFile(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), km::TextCodec::current().encode(QStringLiteral("SELECT '客户' AS c")));
    TkmDBSQLEditorForm other(QStringList{});
    ASSERT_TRUE(other.LoadFile(file));
    EXPECT_EQ(other.Sql(), QStringList{QStringLiteral("SELECT '客户' AS c")});
    // A missing file makes LoadFile return false and record one error, the only one in this test.
    EXPECT_FALSE(other.LoadFile(dir.filePath(QStringLiteral("missing.sql"))));
    EXPECT_EQ(recording->errors.size(), 1);
}

// The lines editor: a restricted object keeps its lines even after OK.
TEST_F(DataEditors, ItemsEditorHonoursRestrictions)
{
    struct Case {
        bool restricted;
        bool confirm;
        QStringList items;
    };
    const QStringList before{QStringLiteral("North;N1")};
    const QStringList edited{QStringLiteral("North;N1"), QStringLiteral("South;S1")};
    // Free and confirmed takes the new line; free and cancelled keeps the old one; restricted and
    // confirmed still keeps the old one.
    for (const Case& c : {Case{false, true, edited}, Case{false, false, before}, Case{true, true, before}}) {
        TkmComboBoxControl combo;
        combo.SetItems(before);
        // rsDontModify blocks changes; 0 allows them.
        combo.Restrictions = c.restricted ? rsDontModify : 0;
        int changes = 0;
        TkmEditorServices services;
        services.BeforeChange = [&] { ++changes; };
        kmtest::OnModalWindow("TkmLinesEditorForm", [&c](QWidget* window) {
            auto* text = Child<QPlainTextEdit>(window, "M1");
            text->moveCursor(QTextCursor::End);
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, QStringLiteral("South;S1"));
            if (c.confirm)
                QTest::mouseClick(Child<QPushButton>(window, "OkBtn"), Qt::LeftButton);
            else
                QTest::keyClick(text, Qt::Key_Escape);
        });
        // RunDialogEditor reports true, and BeforeChange runs once, only when the items actually
        // changed.
        EXPECT_EQ(RunDialogEditor(QStringLiteral("ItemsEditor"), combo, services), c.items != before);
        EXPECT_EQ(combo.Items, c.items);
        EXPECT_EQ(changes, c.items != before ? 1 : 0);
    }
}

// The connection string form composes the string from its parts, keeps
// the password out of sight, and tries the connection.
TEST_F(DataEditors, ConnectionStringFormComposesAndTests)
{
    // The SQLite string is split back into provider index 0 and the file path; TestConnection
    // returns an empty string when the connection works.
    TkmConnectionStringForm form(QStringLiteral("Provider=SQLite;Data Source=") + path, dir.path());
    EXPECT_EQ(Child<QComboBox>(&form, "ProviderCB")->currentIndex(), 0);
    EXPECT_EQ(Child<QLineEdit>(&form, "FileE")->text(), path);
    EXPECT_EQ(form.TestConnection(), QString());
    form.show();
    QTest::mouseClick(Child<QPushButton>(&form, "TestB"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>(&form, "ResultL")->text(), QStringLiteral("连接成功"));

    // A file inside a folder that does not exist makes TestConnection return a non-empty message.
    Child<QLineEdit>(&form, "FileE")->setText(dir.filePath(QStringLiteral("no/such/folder/x.db")));
    EXPECT_FALSE(form.TestConnection().isEmpty());

    // Provider index 1 builds a string that parses with the QPSQL driver and every part filled in
    // below.
    Child<QComboBox>(&form, "ProviderCB")->setCurrentIndex(1);
    Child<QLineEdit>(&form, "HostE")->setText(QStringLiteral("db.example"));
    Child<QLineEdit>(&form, "PortE")->setText(QStringLiteral("5433"));
    Child<QLineEdit>(&form, "DatabaseE")->setText(QStringLiteral("shop"));
    Child<QLineEdit>(&form, "UserE")->setText(QStringLiteral("report"));
    Child<QLineEdit>(&form, "PasswordE")->setText(QStringLiteral("hunter2"));
    // The shown connection string hides the password, while ConnectionString() still carries it.
    EXPECT_FALSE(Child<QLineEdit>(&form, "ConnectionE")->text().contains(QStringLiteral("hunter2")));
    kmtest::SavePicture(&form, QStringLiteral("connection-string-form.png"));
    const km::ConnectionSettings settings = km::ParseConnectionString(form.ConnectionString());
    EXPECT_EQ(settings.Driver, QStringLiteral("QPSQL"));
    EXPECT_EQ(settings.Host, QStringLiteral("db.example"));
    EXPECT_EQ(settings.Port, 5433);
    EXPECT_EQ(settings.Database, QStringLiteral("shop"));
    EXPECT_EQ(settings.User, QStringLiteral("report"));
    EXPECT_EQ(settings.Password, QStringLiteral("hunter2"));

    // A string given with a password shows it masked and gives it back.
    TkmConnectionStringForm typed(QStringLiteral("QtDriver=QSQLITE;Database=x.db;Password=pw"), QString());
    // A string naming a Qt driver directly selects provider index 3; its password is masked in the
    // box but returned by ConnectionString().
    EXPECT_EQ(Child<QComboBox>(&typed, "ProviderCB")->currentIndex(), 3);
    EXPECT_FALSE(Child<QLineEdit>(&typed, "ConnectionE")->text().contains(QStringLiteral("=pw")));
    EXPECT_EQ(km::PasswordOf(typed.ConnectionString()), QStringLiteral("pw"));
}

}  // namespace

namespace {

// The SQL editor colours key words, texts, numbers, parameters and
// comments, also comments over several lines.
TEST(SqlHighlighting, ColoursTheWordsOfAStatement)
{
    // The first line holds a parameter inside quotes, a number, a real parameter and a line
    // comment; a block comment runs from the second line into the third.
    TkmDBSQLEditorForm form(QStringList{QStringLiteral("select name, 'it''s :no' from t where id > 12 and c = :cid -- x"),
                                        QStringLiteral("/* one"), QStringLiteral("two */ ORDER BY name")});
    const TkmSqlHighlighter& h = form.Highlighter();
    QTextDocument* document = form.Editor()->document();
    // The format at a position of a line; none where nothing applies.
    auto formatAt = [document](int line, const QString& part) -> std::optional<QTextCharFormat> {
        const QTextBlock block = document->findBlockByNumber(line);
        const int position = static_cast<int>(block.text().indexOf(part));
        EXPECT_GE(position, 0) << part.toStdString();
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (position >= range.start && position < range.start + range.length)
                return range.format;
        return std::nullopt;
    };
    struct Case {
        int line;
        const char* part;
        const QTextCharFormat* format;
    };
    const Case cases[] = {
        {0, "select", &h.KeywordFormat()}, {0, "name", nullptr},           {0, "'it''s", &h.TextFormat()},
        {0, ":no'", &h.TextFormat()},      {0, "from", &h.KeywordFormat()}, {0, "12", &h.NumberFormat()},
        {0, ":cid", &h.ParameterFormat()}, {0, "-- x", &h.CommentFormat()}, {1, "one", &h.CommentFormat()},
        {2, "two", &h.CommentFormat()},    {2, "ORDER", &h.KeywordFormat()},
    };
    for (const Case& c : cases) {
        const std::optional<QTextCharFormat> format = formatAt(c.line, QString::fromUtf8(c.part));
        ASSERT_EQ(format.has_value(), c.format != nullptr) << c.part;
        if (format) {
            // Formats are compared by foreground colour only.
            EXPECT_EQ(format->foreground(), c.format->foreground()) << c.part;
        }
    }
}

}  // namespace

namespace {

// The font chosen goes to every selected control that may be modified.
TEST(FontEditor, ChosenFontGoesToTheSelectedControls)
{
    TkmComboBoxControl first;
    TkmComboBoxControl second;
    TkmComboBoxControl locked;
    locked.Restrictions = rsDontModify;
    const km::Font before = locked.Font;
    int changes = 0;
    TkmEditorServices services;
    // The editor works on the whole selection, not only the view passed to RunDialogEditor.
    services.Selection = [&] { return std::vector<TkmView*>{&first, &second, &locked}; };
    services.AfterChange = [&] { ++changes; };
    kmtest::OnModalWindow("FontDialog", [](QWidget* window) {
        auto* dialog = static_cast<QFontDialog*>(window);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        font.setBold(true);
        font.setItalic(true);
        dialog->setCurrentFont(font);
        // Bold italic 14-point DejaVu Sans is accepted; the two free controls take its name, size
        // and both style flags.
        dialog->accept();
    });
    EXPECT_TRUE(RunDialogEditor(QStringLiteral("FontEditor"), first, services));
    EXPECT_EQ(changes, 1);
    for (const TkmComboBoxControl* c : {&first, &second}) {
        EXPECT_EQ(c->Font.name, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(c->Font.size, 14);
        EXPECT_EQ(c->Font.style, km::fsBold | km::fsItalic);
    }
    // The rsDontModify control keeps its font name and size.
    EXPECT_EQ(locked.Font.name, before.name);
    EXPECT_EQ(locked.Font.size, before.size);

    // Cancelling the dialog returns false and runs no AfterChange.
    kmtest::OnModalWindow("FontDialog", [](QWidget* window) { static_cast<QFontDialog*>(window)->reject(); });
    EXPECT_FALSE(RunDialogEditor(QStringLiteral("FontEditor"), locked, services));
    EXPECT_EQ(changes, 1);
}

}  // namespace

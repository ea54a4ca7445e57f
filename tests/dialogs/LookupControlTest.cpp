/*
 * Tests the lookup control over a dataset: it lists that dataset's records as entries of key and
 * text without moving the dataset, and choosing an entry or assigning a key to its Text property
 * sets that property to the record's key. It also tests that the key field's choices come from the
 * list source's fields, and that a page saved with the control ahead of its table loads back
 * linked. SetUp builds the page once per test, and every test works through the lookup and table
 * members.
 */
#include "app/Report.h"
#include "dialogs/AdoTable.h"
#include "dialogs/DBLookupControl.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"

#include "support/DialogPageFixture.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>

namespace {

// A dialog page with a connection to the fixture's database, a customers
// table and a lookup control over it; the control comes first on the page,
// before the table it lists.
class LookupControlTest : public DialogPageFixture {
protected:
    void SetUp() override
    {
        DialogPageFixture::SetUp();
        // The lookup is added before the connection and the table, so the page stores it first;
        // the loading test relies on this order.
        lookup = static_cast<TkmDBLookupControl*>(Add("TkmDBLookupControl", "Customer"));
        AddShop();
        table = static_cast<TkmADOTable*>(Add("TkmADOTable", "Customers"));
        table->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
        table->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("customers")));
        // The table is opened before the lookup names it, so its fields are there when KeyField
        // and ListField are set.
        table->AssignProperty(QStringLiteral("Active"), km::Variant(true));
        lookup->AssignProperty(QStringLiteral("ListSource"), km::Variant(QStringLiteral("Customers")));
        lookup->AssignProperty(QStringLiteral("KeyField"), km::Variant(QStringLiteral("id")));
        lookup->AssignProperty(QStringLiteral("ListField"), km::Variant(QStringLiteral("name")));
    }

    TkmDBLookupControl* lookup = nullptr;
    TkmADOTable* table = nullptr;
};

TEST_F(LookupControlTest, YieldsTheKeyOfTheChosenRecord)
{
    EXPECT_TRUE(lookup->ReadProperty(QStringLiteral("Text")).isNull()) << "nothing chosen yet";
    // Two steps put the dataset on its third record, away from the start, so any move made by
    // listing would show.
    table->Data().Next();
    table->Data().Next();
    const km::Bookmark here = table->Data().GetBookmark();

    const QList<TkmDBLookupControl::Entry> entries = lookup->Entries();
    // The fixture's customers table holds 200 rows, and each one becomes an entry.
    ASSERT_EQ(entries.size(), 200);
    EXPECT_EQ(entries.at(2).Text, QStringLiteral("C3"));
    EXPECT_EQ(table->Data().GetBookmark(), here) << "listing keeps the dataset where it stood";

    // Entry 2 is the third record, so its key reads back below as the integer 3.
    lookup->SetKeyValue(entries.at(2).Key);
    const km::Variant key = lookup->ReadProperty(QStringLiteral("Text"));
    EXPECT_TRUE(key.identical(km::Variant(3)));
    // ChosenEntry finds the chosen key in the list it is given and returns that entry's index.
    EXPECT_EQ(lookup->ChosenEntry(entries), 2);

    // A key given as text (a script, the command line) chooses the record
    // whose key it reads as.
    lookup->AssignProperty(QStringLiteral("Text"), km::Variant(QStringLiteral("17")));
    // The text "17" is stored as the number 17, not as a string.
    EXPECT_TRUE(lookup->ReadProperty(QStringLiteral("Text")).identical(km::Variant(17)));
    lookup->AssignProperty(QStringLiteral("Text"), km::Variant::null());
    // A null key matches no entry, which gives -1.
    EXPECT_EQ(lookup->ChosenEntry(entries), -1);
}

TEST_F(LookupControlTest, FieldListsFollowTheListSource)
{
    const TkmPropRec* key = lookup->FindProperty(QStringLiteral("KeyField"));
    ASSERT_NE(key, nullptr);
    // The choices are the columns of the customers table, in table order.
    EXPECT_EQ(key->EnumNames, (QStringList{"id", "name", "country", "email"}));
    const TkmPropRec* source = lookup->FindProperty(QStringLiteral("ListSource"));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->EnumNames.contains(QStringLiteral("Customers")));
    // A name that matches no dataset is refused: ListSource reads back empty, and the field
    // choices become empty.
    lookup->AssignProperty(QStringLiteral("ListSource"), km::Variant(QStringLiteral("NoSuchTable")));
    EXPECT_EQ(lookup->ReadProperty(QStringLiteral("ListSource")).toString(), QString());
    EXPECT_TRUE(lookup->FindProperty(QStringLiteral("KeyField"))->EnumNames.isEmpty());
}

// The control is stored before the table it lists: after loading, the list
// source is found again.
TEST_F(LookupControlTest, ListSourceStoredBeforeItsDatasetIsFoundAfterLoading)
{
    RecordingScope recording;
    QByteArray data;
    {
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        report.SaveToStream(out);
    }
    // Clearing the pages means that only objects read from the stream can be found afterwards.
    report.Pages.Clear();
    {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(IsLoaded(report.LoadFromStream(in))) << recording->errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(recording->errors.isEmpty()) << recording->errors.join(QLatin1Char('\n')).toStdString();
    TkmView* loaded = report.FindObject(QStringLiteral("Customer"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ReadProperty(QStringLiteral("ListSource")).toString(), QStringLiteral("Customers"));
    EXPECT_EQ(loaded->ReadProperty(QStringLiteral("KeyField")).toString(), QStringLiteral("id"));
    // Having all 200 entries shows that the loaded lookup is linked to the loaded table.
    EXPECT_EQ(static_cast<TkmDBLookupControl*>(loaded)->Entries().size(), 200);
}

}  // namespace

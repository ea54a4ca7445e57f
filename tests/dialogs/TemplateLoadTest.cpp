#include "app/Report.h"
#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoTable.h"
#include "data/KmDataset.h"
#include "engine/SqliteFixture.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"

#include "support/LogCapture.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TemplateLoadTest = kmtest::SqliteFixture;

TkmView* AddComponent(TkmPage& page, const char* className, const char* name)
{
    TkmView* view = page.Add(CreateObject(okAddIn, QString::fromLatin1(className)));
    view->AssignProperty(QStringLiteral("Name"), km::Variant(QString::fromLatin1(name)));
    return view;
}

// A dialog page whose detail table comes before its master and the
// connection; the file path is relative to the template's folder.
TEST_F(TemplateLoadTest, ComponentsSavedOpenAreLinkedAndOpenAfterLoading)
{
    RecordingScope recording;
    TkmReport report;
    report.FileName = QDir(dir.path()).filePath(QStringLiteral("orders.kmf"));
    Engine().CurrentReport = &report;
    TkmPage* page = report.Pages.Pages(report.Pages.AddPage());
    page->PageType = ptDialog;
    TkmView* detail = AddComponent(*page, "TkmADOTable", "Orders");
    TkmView* database = AddComponent(*page, "TkmADODatabase", "Shop");
    TkmView* master = AddComponent(*page, "TkmADOTable", "Customers");
    database->AssignProperty(QStringLiteral("DatabaseName"),
                             km::Variant(QStringLiteral("Provider=SQLite;Data Source=shop.sqlite;Password=secret")));
    for (TkmView* t : {detail, master}) {
        t->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
    }
    master->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("customers")));
    detail->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("orders")));
    detail->AssignProperty(QStringLiteral("MasterSource"), km::Variant(QStringLiteral("Customers")));
    detail->AssignProperty(QStringLiteral("MasterFields"), km::Variant(QStringLiteral("customer_id=id")));
    master->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    detail->AssignProperty(QStringLiteral("Active"), km::Variant(true));

    QByteArray data;
    {
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        report.SaveToStream(out);
    }
    EXPECT_FALSE(data.contains("secret"));
    report.Pages.Clear();
    {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        ASSERT_EQ(report.LoadFromStream(in), TkmLoadResult::Loaded)
            << recording->errors.join(QLatin1Char('\n')).toStdString();
    }
    TkmView* loadedDetail = report.FindObject(QStringLiteral("Orders"));
    ASSERT_NE(loadedDetail, nullptr);
    EXPECT_EQ(loadedDetail->ReadProperty(QStringLiteral("MasterSource")).toString(), QStringLiteral("Customers"));
    EXPECT_TRUE(loadedDetail->ReadProperty(QStringLiteral("Active")).toBool());

    TkmBandDataset band = DatasetOfBand(QStringLiteral("_Orders"), nullptr);
    ASSERT_NE(band.Dataset, nullptr);
    int n = 0;
    for (band.Dataset->First(); !band.Dataset->Eof(); band.Dataset->Next())
        ++n;
    EXPECT_EQ(n, 2);
    Engine().CurrentReport = nullptr;
}

// A template with a table that comes before its connection, saved open,
// written to bytes that the test can damage before they are read back.
class DamagedTemplate : public kmtest::SqliteFixture {
protected:
    void SetUp() override
    {
        kmtest::SqliteFixture::SetUp();
        report.FileName = QDir(dir.path()).filePath(QStringLiteral("shop.kmf"));
        Engine().CurrentReport = &report;
        TkmPage* page = report.Pages.Pages(report.Pages.AddPage());
        page->PageType = ptDialog;
        TkmView* table = AddComponent(*page, "TkmADOTable", "Orders");
        TkmView* database = AddComponent(*page, "TkmADODatabase", "Shop");
        AddComponent(*page, "TkmADOTable", "Spare");
        database->AssignProperty(QStringLiteral("DatabaseName"),
                                 km::Variant(QStringLiteral("Provider=SQLite;Data Source=shop.sqlite")));
        table->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
        table->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("orders")));
        table->AssignProperty(QStringLiteral("Active"), km::Variant(true));
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        report.SaveToStream(out);
    }
    void TearDown() override { Engine().CurrentReport = nullptr; }

    TkmLoadResult Load()
    {
        report.Pages.Clear();
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        return report.LoadFromStream(in);
    }
    // The object record of the component: where its class name starts.
    qsizetype RecordOf(const char* name) const { return data.indexOf(QByteArray(name)) ; }

    RecordingScope recording;
    TkmReport report;
    QByteArray data;
};

// A class nobody registered: its record is left out, the user is told,
// and every object that was read still gets its links and opens.
TEST_F(DamagedTemplate, UnregisteredClassLeavesTheOtherComponentsLinked)
{
    // "Spare" becomes an object of an unknown class of the same name length.
    const qsizetype at = data.indexOf(QByteArray("TkmADOTable"), data.indexOf(QByteArray("TkmADODatabase")));
    ASSERT_GT(at, 0);
    data.replace(at, 11, QByteArray("TkmADOChart"));
    EXPECT_EQ(Load(), TkmLoadResult::Incomplete);
    ASSERT_EQ(recording->errors.size(), 1);
    EXPECT_EQ(recording->errors.first(),
              QStringLiteral("错误: Report contains the following non-plugged components:\rTkmADOChart\r"
                             "You must include these components into your project."));
    EXPECT_EQ(report.FindObject(QStringLiteral("Spare")), nullptr);
    TkmView* table = report.FindObject(QStringLiteral("Orders"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ReadProperty(QStringLiteral("Database")).toString(), QStringLiteral("Shop"));
    EXPECT_TRUE(table->ReadProperty(QStringLiteral("Active")).toBool());
}

// A component record whose body cannot be read: the rest of the template
// loads, and the user is told which object and why.
TEST_F(DamagedTemplate, DamagedComponentRecordIsReportedByName)
{
    // The table name's length now runs past the end of the template.
    const qsizetype at = data.indexOf(QByteArray("orders\0", 7));
    ASSERT_GT(at, 2);
    data[at - 2] = char(0xFF);
    data[at - 1] = char(0x7F);
    EXPECT_EQ(Load(), TkmLoadResult::Incomplete);
    ASSERT_EQ(recording->errors.size(), 1);
    const QString error = recording->errors.first();
    EXPECT_TRUE(error.startsWith(QStringLiteral("错误: These objects could not be read completely:\rOrders (TkmADOTable): ")))
        << error.toStdString();
    ASSERT_NE(report.FindObject(QStringLiteral("Shop")), nullptr);
    EXPECT_NE(report.FindObject(QStringLiteral("Spare")), nullptr);
}

// A connection that cannot be opened while the template is read: the
// template loads, the failure is logged, and preparing the report says
// what the database answered.
TEST_F(DamagedTemplate, UnreachableDatabaseLoadsAndFailsThePreparationWithItsReason)
{
    TkmPage& page = *report.Pages.Pages(report.Pages.AddPage());
    auto band = std::make_unique<TkmBandView>();
    band->Name = QStringLiteral("Rows");
    band->SetBandKind(btMasterData);
    band->PlaceAt(0, 100, 500, 20);
    band->DisplayFormatText = QStringLiteral("_Orders");
    page.Add(std::move(band));
    data.clear();
    {
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        report.SaveToStream(out);
    }
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
    kmtest::LogCapture log;
    EXPECT_EQ(Load(), TkmLoadResult::Loaded);
    EXPECT_TRUE(recording->errors.isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("km.data"), QStringLiteral("Orders stays closed")))
        << log.Text().toStdString();
    report.ShowProgress = false;
    EXPECT_EQ(report.TryPrepare(), TkmPrepareResult::Failed);
    ASSERT_EQ(recording->errors.size(), 1);
    const QString error = recording->errors.first();
    EXPECT_TRUE(error.contains(QStringLiteral("Database file not found"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("对象: Rows"))) << error.toStdString();
}

// Every data component of a dialog page is handed to OnCustomizeObject
// when the page starts.
TEST_F(DamagedTemplate, DataComponentsAreOfferedForCustomizing)
{
    ASSERT_EQ(Load(), TkmLoadResult::Loaded);
    report.ShowProgress = false;
    QStringList offered;
    report.OnCustomizeObject = [&offered](QObject* sender) { offered << sender->objectName(); };
    ASSERT_TRUE(report.Prepare()) << recording->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(offered, (QStringList{"Orders", "Shop", "Spare"}));
}

}  // namespace

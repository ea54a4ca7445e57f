#include "app/Report.h"
#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoTable.h"
#include "data/KmDataset.h"
#include "engine/SqliteFixture.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"

#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>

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
        ASSERT_TRUE(report.LoadFromStream(in)) << recording->errors.join(QLatin1Char('\n')).toStdString();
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

}  // namespace

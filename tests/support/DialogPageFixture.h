#pragma once

#include "app/Report.h"
#include "engine/SqliteFixture.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"

// A report with one dialog page and the fixture's SQLite database; objects
// are added to the page by class name. The report is the current one, so
// components find each other by name.
class DialogPageFixture : public kmtest::SqliteFixture {
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        Engine().CurrentReport = &report;
        page = report.Pages.Pages(report.Pages.AddPage());
        page->PageType = ptDialog;
    }
    void TearDown() override { Engine().CurrentReport = nullptr; }

    TkmView* Add(const char* className, const char* name)
    {
        TkmView* view = page->Add(CreateObject(okAddIn, QString::fromLatin1(className)));
        view->AssignProperty(QStringLiteral("Name"), km::Variant(QString::fromLatin1(name)));
        return view;
    }

    // The connection "Shop" to the fixture's database.
    TkmView* AddShop()
    {
        TkmView* database = Add("TkmADODatabase", "Shop");
        database->AssignProperty(QStringLiteral("DatabaseName"),
                                 km::Variant(QStringLiteral("Provider=SQLite;Data Source=") + path));
        return database;
    }

    TkmReport report;
    TkmPage* page = nullptr;
};

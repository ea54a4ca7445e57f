// Prepares a customer list of 10,000 and 100,000 records (five text objects
// per record, a page header, a page footer with the page number or "page N
// of M"), once in one pass and once in two. The rows are the example
// database's customers repeated. Reports records and pages per second, the
// bytes each prepared page keeps, and the peak resident memory of the
// process so far.
#include "TemplateBuilder.h"

#include "app/Interaction.h"
#include "app/Report.h"
#include "model/BandView.h"
#include "model/Page.h"

#include <QDir>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kMaxRows = 100'000;

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The example database with a table "list" of kMaxRows customers, made once.
const QString& DatabaseFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("shop.sqlite"));
        QFile::copy(QStringLiteral(KM_EXAMPLES_DIR "/data/shop.sqlite"), file);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scale"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE list AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < %1) SELECT i AS id, c.name, c.city, c.country, c.email FROM n "
                                  "JOIN customers c ON c.id = 1 + (i - 1) % 120")
                       .arg(kMaxRows));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("scale"));
        return file;
    }();
    return path;
}

void BuildList(TkmReport& report, int rows, bool twoPasses)
{
    report.Pages.Clear();
    report.ShowProgress = false;
    report.DoublePassReport = twoPasses;
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmPage& dialog = build.AddDialogPage();
    build.AddComponent(dialog, QStringLiteral("TkmADODatabase"), QStringLiteral("Shop"))
        .AssignProperty(QStringLiteral("DatabaseName"),
                        km::Variant(QStringLiteral("Provider=SQLite;Data Source=") + DatabaseFile()));
    TkmView& query = build.AddComponent(dialog, QStringLiteral("TkmADOQuery"), QStringLiteral("List"));
    query.AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Shop")));
    query.AssignProperty(QStringLiteral("SQL"),
                         km::Variant(QStringLiteral("SELECT * FROM list WHERE id <= %1 ORDER BY id").arg(rows)));

    TkmBandView& header = build.AddBand(page, btPageHeader, 20, 20);
    build.AddText(page, header, 0, 0, 300, 20, QStringLiteral("Customer list"));
    build.AddText(page, header, 500, 0, 200, 20, QStringLiteral("Page [PAGE#]"));
    TkmBandView& data = build.AddBand(page, btMasterData, 60, 18, QStringLiteral("_List"));
    int x = 0;
    for (const char* field : {"id", "name", "city", "country", "email"}) {
        build.AddText(page, data, x, 0, 140, 18, QStringLiteral("[List.%1]").arg(QLatin1String(field)));
        x += 140;
    }
    TkmBandView& footer = build.AddBand(page, btPageFooter, 120, 20);
    build.AddText(page, footer, 0, 0, 300, 20,
                  twoPasses ? QStringLiteral("Page [PAGE#] of [TOTALPAGES]") : QStringLiteral("Page [PAGE#]"));
}

void BM_PrepareList(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool twoPasses = state.range(1) == 2;
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TkmReport report;
        BuildList(report, rows, twoPasses);
        state.ResumeTiming();
        if (!report.Prepare())
            state.SkipWithError("preparation failed");
        pages = report.PreparedPages.Count();
        bytes = 0;
        for (int i = 0; i < pages; ++i)
            bytes += report.PreparedPages.Pages(i).Stream.size();  // as kept in memory
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
    state.counters["bytes/page"] = pages > 0 ? static_cast<double>(bytes) / pages : 0;
    state.counters["peakMB"] = static_cast<double>(PeakKb()) / 1024.0;
}
BENCHMARK(BM_PrepareList)
    ->ArgsProduct({{10'000, 100'000}, {1, 2}})
    ->ArgNames({"records", "passes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

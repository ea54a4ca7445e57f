// Prepares a customer list of 10,000 and 100,000 records (five text objects
// per record, a page header, a page footer with the page number or "page N
// of M"), once in one pass and once in two. The rows are the example
// database's customers repeated. Reports records and pages per second, the
// bytes each prepared page keeps, and the peak resident memory of the
// process so far.
//
// The same list prepared and exported to CSV (stored first, or streamed to
// the filter page by page) is set against the sqlite3 command line dumping
// the same rows as CSV, the floor for this job; and prepared and streamed
// to PDF.
#include "TemplateBuilder.h"

#include "platform/Interaction.h"
#include "app/Report.h"
#include "export/CSVExport.h"
#include "export/PDFExport.h"
#include "export/PageRange.h"
#include "model/BandView.h"
#include "model/Page.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <utility>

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

// Wall time of `sqlite3 -csv` writing the rows to a file; negative when the
// program is missing.
double SqliteCsvSeconds(int rows, const QString& outFile)
{
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty())
        return -1;
    QProcess process;
    process.setStandardOutputFile(outFile);
    QElapsedTimer timer;
    timer.start();
    process.start(sqlite, {QStringLiteral("-csv"), DatabaseFile(),
                           QStringLiteral("SELECT id, name, city, country, email FROM list WHERE id <= %1 ORDER BY id")
                               .arg(rows)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Times `exportList` (preparing the list of `rows` records and exporting it
// through a new Filter) once per iteration, in wall time: the seconds of the
// last run and the pages it made.
template <class Filter, class Run>
std::pair<double, int> TimeExports(benchmark::State& state, int rows, Run exportList)
{
    double seconds = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TkmReport report;
        BuildList(report, rows, false);
        Filter filter;
        filter.ShowDialog = false;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!exportList(report, filter))
            state.SkipWithError("preparation or export failed");
        seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        pages = report.PreparedPages.Count();
    }
    return {seconds, pages};
}

// Prepare + CSV export of the list against the floor, in wall time: the
// pages prepared and kept, then exported (streamed 0), or exported while
// they are prepared (streamed 1, as kmreport export does).
void BM_PrepareAndExportCsv(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool streamed = state.range(1) == 1;
    QTemporaryDir folder;
    // The fastest of three runs: the floor is short and easily disturbed.
    double floor = SqliteCsvSeconds(rows, folder.filePath(QStringLiteral("floor.csv")));
    for (int run = 0; run < 2 && floor > 0; ++run)
        floor = std::min(floor, SqliteCsvSeconds(rows, folder.filePath(QStringLiteral("floor.csv"))));
    if (floor < 0) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    const QString file = folder.filePath(QStringLiteral("list.csv"));
    const auto [seconds, pages] = TimeExports<TkmCSVExport>(state, rows, [&](TkmReport& report, TkmCSVExport& csv) {
        return streamed ? report.PrepareAndExport(csv, file, TkmPageRange()) == TkmPrepareResult::Prepared
                        : report.Prepare() && report.ExportPrepared(csv, file);
    });
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio"] = seconds / floor;
    state.counters["pages"] = pages;
    state.counters["pages/s"] = pages / seconds;
}
BENCHMARK(BM_PrepareAndExportCsv)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->ArgNames({"records", "streamed"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The list prepared and exported as PDF while it is prepared, in wall time:
// the whole of `kmreport export list.kmf -o list.pdf` but the start-up.
void BM_PrepareAndExportPdf(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.pdf"));
    const auto [seconds, pages] = TimeExports<TkmPDFExport>(state, rows, [&](TkmReport& report, TkmPDFExport& pdf) {
        return report.PrepareAndExport(pdf, file, TkmPageRange()) == TkmPrepareResult::Prepared;
    });
    state.counters["pages"] = pages;
    state.counters["pages/s"] = pages / seconds;
    state.counters["peakMB"] = static_cast<double>(PeakKb()) / 1024.0;
}
BENCHMARK(BM_PrepareAndExportPdf)
    ->Arg(10'000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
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

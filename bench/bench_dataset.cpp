// Iterates a SQLite table of one million rows through the report dataset
// (TkmDBDataSet over a table dataset: First, Eof, Next and three fields per
// row) and, for comparison, with a plain forward QSqlQuery loop. Reports
// rows per second and how much the peak resident memory grew while the
// benchmark ran.
#include "data/Connection.h"
#include "data/KmDataset.h"
#include "data/SqlDataSets.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Row count written by DatabaseFile, with ids running from 1 to kRows; both benchmarks read every
// row once per pass.
constexpr int kRows = 1'000'000;

// ru_maxrss is a high-water mark that never falls, so the difference of two readings shows only
// growth above the earlier peak; Linux reports it in kilobytes.
long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The database file, made once per run.
const QString& DatabaseFile()
{
    // Both statics live until the process exits, so the temporary directory and its file outlive
    // every benchmark, and the lambda runs only on the first call.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("rows.sqlite"));
        {
            // A connection named "fill" keeps the default connection untouched; the inner block
            // ends db and q before removeDatabase, which Qt warns about while a handle is still
            // open.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE rows (id INTEGER PRIMARY KEY, name TEXT, amount REAL, country TEXT)"));
            // One transaction around the million inserts; without it SQLite commits each insert on
            // its own.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO rows VALUES (?, ?, ?, ?)"));
            for (int i = 1; i <= kRows; ++i) {
                q.bindValue(0, i);
                q.bindValue(1, QStringLiteral("Customer %1").arg(i));
                // Amount is a quarter of the id, e.g. id 4 gives 1.0.
                q.bindValue(2, i * 0.25);
                // Odd ids get "DE" and even ids get "FR", e.g. id 3 gives "DE".
                q.bindValue(3, i % 2 ? QStringLiteral("DE") : QStringLiteral("FR"));
                q.exec();
            }
            db.commit();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        return file;
    }();
    return path;
}

// rows is the total over all iterations; kIsRate divides it by the elapsed time, and the peak
// growth is measured against the reading taken before setup.
void Report(benchmark::State& state, std::int64_t rows, long peakBefore)
{
    state.SetItemsProcessed(rows);
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["peak_growth_kB"] = static_cast<double>(PeakKb() - peakBefore);
}

void BM_DBDataSet(benchmark::State& state)
{
    // The file already exists (main builds it first), so filling the table counts toward neither
    // the timing nor the memory baseline.
    const QString file = DatabaseFile();
    const long before = PeakKb();
    km::Connection connection;
    connection.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    km::TableDataSet table;
    table.SetConnection(&connection);
    table.TableName = QStringLiteral("rows");
    TkmDBDataSet report;
    report.SetDataSet(&table);
    std::int64_t rows = 0;
    for (auto _ : state) {
        report.Init();
        // Indices are looked up after Init and outside the row loop, so the per-row cost is only
        // three FieldValue calls.
        const int id = table.FieldIndex(QStringLiteral("id"));
        const int name = table.FieldIndex(QStringLiteral("name"));
        const int amount = table.FieldIndex(QStringLiteral("amount"));
        for (report.First(); !report.Eof(); report.Next()) {
            benchmark::DoNotOptimize(table.FieldValue(id));
            benchmark::DoNotOptimize(table.FieldValue(name));
            benchmark::DoNotOptimize(table.FieldValue(amount));
            ++rows;
        }
        // Exit and Close end each pass, so the next pass starts again from Init on a closed table.
        report.Exit();
        table.Close();
    }
    Report(state, rows, before);
}
// Three fixed iterations, so rows ends at 3,000,000.
BENCHMARK(BM_DBDataSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainQuery(benchmark::State& state)
{
    const QString file = DatabaseFile();
    const long before = PeakKb();
    {
        // A separate "plain" connection inside its own block, so db is gone before removeDatabase
        // at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(file);
        db.open();
        std::int64_t rows = 0;
        for (auto _ : state) {
            QSqlQuery q(db);
            // Forward-only lets the driver skip caching rows for going back, matching the one-way
            // walk of the dataset loop.
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM rows"));
            while (q.next()) {
                benchmark::DoNotOptimize(q.value(0));
                benchmark::DoNotOptimize(q.value(1));
                benchmark::DoNotOptimize(q.value(2));
                ++rows;
            }
        }
        Report(state, rows, before);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}
BENCHMARK(BM_PlainQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Building the database before any benchmark starts keeps its cost out of every measurement.
    DatabaseFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Exporting prepared pages: a report of list pages (40 rows of five text
// objects, some framed, some Chinese) written in every export format.
// Reports pages per second.

#include "app/Report.h"
#include "export/CSVExport.h"
#include "export/HTML2Export.h"
#include "export/HTMExport.h"
#include "export/RTFExport.h"
#include "export/RtfAdvExport.h"
#include "export/OLEExcelExport.h"
#include "export/PDFExport.h"
#include "export/ImageExport.h"
#include "export/TextExport.h"
#include "export/SheetValue.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/Font.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 40 rows of 5 columns put 200 text objects on each page.
constexpr int kRowsPerPage = 40;
constexpr int kColumns = 5;

// A prepared report of `pages` list pages.
std::unique_ptr<TkmReport> listReport(int pages)
{
    // The report is made current while its pages are written, under the rmBuild run mode, and
    // current is reset to null before it is returned.
    auto report = std::make_unique<TkmReport>();
    report->ShowProgress = false;
    Engine().CurrentReport = report.get();
    const TkmRunModeScope build(rmBuild);
    const TkmPage paper;
    const QString texts[kColumns] = {QStringLiteral("10248"), QStringLiteral("Vins et alcools Chevalier"),
                                     QStringLiteral("报表设计器"), QStringLiteral("1996-07-04"),
                                     QStringLiteral("32.38")};
    for (int p = 0; p < pages; ++p) {
        report->PreparedPages.AddPage(paper);
        for (int row = 0; row < kRowsPerPage; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                TkmMemoView memo;
                // Column c starts at x = 20 + 140c with width 138, and row r at y = 40 + 18r; e.g.
                // column 4 of row 39 sits at (580, 742).
                memo.PlaceAt(20 + column * 140, 40 + row * 18, 138, 18);
                memo.Memo = {texts[column]};
                // Odd columns (1 and 3) get FrameTyp 15 and the others get 0, so some objects on
                // each page are framed.
                memo.FrameTyp = column % 2 ? 15 : 0;
                // Only the last column, the amount, is right-aligned.
                memo.Alignment = column == 4 ? taRight : taLeft;
                report->PreparedPages.WriteObject(p, memo);
            }
        }
    }
    Engine().CurrentReport = nullptr;
    return report;
}

// Runs one export format over the same report. The report is built once outside the timed loop,
// and every iteration exports all its pages to the same file, overwriting it.
template <typename Filter>
void exportPages(benchmark::State& state, void (*configure)(Filter&), const QString& extension)
{
    // The benchmark argument: 200 pages for text formats and 20 for image formats (see the
    // registrations below).
    const int pages = static_cast<int>(state.range(0));
    const std::unique_ptr<TkmReport> report = listReport(pages);
    QTemporaryDir folder;
    Filter filter;
    filter.ShowDialog = false;
    // The per-format hook runs after ShowDialog is cleared; only the text export sets anything in
    // it (ExportFrames).
    configure(filter);
    for (auto _ : state)
        report->ExportPrepared(filter, folder.filePath(QStringLiteral("out.") + extension));
    // Pages times iterations, divided by the elapsed time; e.g. 5 iterations of 200 pages in 2 s
    // gives 500 pages/s.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ExportCsv(benchmark::State& state)
{
    exportPages<TkmCSVExport>(state, [](TkmCSVExport&) {}, QStringLiteral("csv"));
}

void BM_ExportTextWithFrames(benchmark::State& state)
{
    exportPages<TkmTextExport>(state, [](TkmTextExport& f) { f.ExportFrames = true; }, QStringLiteral("txt"));
}

void BM_ExportHtm(benchmark::State& state)
{
    exportPages<TkmHTMExport>(state, [](TkmHTMExport&) {}, QStringLiteral("htm"));
}

void BM_ExportRtf(benchmark::State& state)
{
    exportPages<TkmRTFExport>(state, [](TkmRTFExport&) {}, QStringLiteral("rtf"));
}

void BM_ExportRtfTable(benchmark::State& state)
{
    exportPages<TkmRtfAdvExport>(state, [](TkmRtfAdvExport&) {}, QStringLiteral("rtf"));
}

void BM_ExportXlsx(benchmark::State& state)
{
    exportPages<TkmOLEExcelExport>(state, [](TkmOLEExcelExport&) {}, QStringLiteral("xlsx"));
}

void BM_ExportPdf(benchmark::State& state)
{
    exportPages<TkmPDFExport>(state, [](TkmPDFExport&) {}, QStringLiteral("pdf"));
}

void BM_ExportBmp(benchmark::State& state)
{
    exportPages<TkmBMPExport>(state, [](TkmBMPExport&) {}, QStringLiteral("bmp"));
}

void BM_ExportJpeg(benchmark::State& state)
{
    exportPages<TkmJPEGExport>(state, [](TkmJPEGExport&) {}, QStringLiteral("jpg"));
}

void BM_ExportTiff(benchmark::State& state)
{
    exportPages<TkmTIFFExport>(state, [](TkmTIFFExport&) {}, QStringLiteral("tif"));
}

void BM_ExportHtml2(benchmark::State& state)
{
    exportPages<TkmHTML2Export>(state, [](TkmHTML2Export&) {}, QStringLiteral("html"));
}

// What the spreadsheet makes of printed texts: numbers, dates, and texts
// that are neither (the cost of a date that is not one is an exception).
void BM_SheetValue(benchmark::State& state)
{
    // Eight cells: a plain number, words, Chinese text, an ISO date, a grouped number, an unpadded
    // date, a leading zero and a text that starts with digits.
    const QString texts[] = {QStringLiteral("10248"),      QStringLiteral("Vins et alcools Chevalier"),
                             QStringLiteral("报表设计器"), QStringLiteral("1996-07-04"),
                             QStringLiteral("1,032.38"),   QStringLiteral("1996-7-4"),
                             QStringLiteral("007"),        QStringLiteral("12 Rue de la Paix")};
    const km::FormatSettings settings;
    std::int64_t cells = 0;
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(TkmSheetValue::Of(text, QLatin1Char('.'), QLatin1Char(','), settings));
        // Counts the eight cells once per iteration.
        cells += std::size(texts);
    }
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SheetValue);
BENCHMARK(BM_ExportCsv)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTextWithFrames)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtm)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRtf)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRtfTable)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml2)->Arg(200)->Unit(benchmark::kMillisecond);
// The image formats run with 20 pages instead of 200.
BENCHMARK(BM_ExportBmp)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJpeg)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTiff)->Arg(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The offscreen platform has to be set before QGuiApplication is created, since the platform
    // is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    // Font substitutions are installed after the application object exists and before any
    // benchmark measures text.
    km::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

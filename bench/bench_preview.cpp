// The preview of a long report: a prepared report of 2,000 pages (the
// pages of the invoices example over and over) opened from its file with
// the first screen painted, and the screen painted again while the preview
// goes on page by page. The screen is the page box of a preview window at
// page width, painted into an image as the window paints it.

#include "app/CoreClasses.h"
#include "app/Report.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/View.h"
#include "output/PreviewModel.h"
#include "platform/Font.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kPages = 2000;
const QSize kScreen(900, 640);

// The prepared report file, written once for every benchmark.
QString reportFile()
{
    static QTemporaryDir folder;
    static const QString file = [] {
        TkmReport example;
        example.ShowProgress = false;
        if (!IsLoaded(example.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/invoices.kmf"))) || !example.Prepare())
            throw std::runtime_error("the invoices example does not prepare");
        TkmReport report;
        Engine().CurrentReport = &report;
        const TkmRunModeScope build(rmBuild);
        const int sourcePages = example.PreparedPages.Count();
        for (int p = 0; p < kPages; ++p) {
            const int source = p % sourcePages;
            report.PreparedPages.AddPage(*example.Pages[0]);
            for (TkmView* view : example.PreparedPages.ObjectsToPage(source).ObjectList())
                report.PreparedPages.WriteObject(p, *view);
            report.PreparedPages.PackFinishedPages();
        }
        Engine().CurrentReport = nullptr;
        const QString name = folder.filePath(QStringLiteral("long.kmp"));
        report.SavePrepared(name);
        return name;
    }();
    return file;
}

// Paints the page box as the window does.
void paintScreen(TkmPreviewModel& preview, QImage& screen)
{
    QPainter painter(&screen);
    preview.Paint(painter, screen.rect(), Qt::lightGray);
}

void BM_OpenAndPaintFirstScreen(benchmark::State& state)
{
    const QString file = reportFile();
    QImage screen(kScreen, QImage::Format_ARGB32_Premultiplied);
    km::preview::RememberedZoomMode() = pzPageWidth;
    for (auto _ : state) {
        TkmReport report;
        report.LoadPrepared(file);
        TkmPreviewModel preview(report);
        preview.Connect();
        preview.ShowPages(true);
        preview.Relayout(kScreen);
        paintScreen(preview, screen);
        benchmark::DoNotOptimize(screen.bits());
    }
}

void BM_PaintWhileScrollingPageByPage(benchmark::State& state)
{
    TkmReport report;
    report.LoadPrepared(reportFile());
    TkmPreviewModel preview(report);
    km::preview::RememberedZoomMode() = pzPageWidth;
    preview.Connect();
    preview.ShowPages(true);
    preview.Relayout(kScreen);
    QImage screen(kScreen, QImage::Format_ARGB32_Premultiplied);
    int page = 1;
    for (auto _ : state) {
        page = page % kPages + 1;
        preview.GoToPage(page);
        paintScreen(preview, screen);
        benchmark::DoNotOptimize(screen.bits());
    }
    state.counters["screens/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_OpenAndPaintFirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWhileScrollingPageByPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    km::installFontSubstitutions();
    RegisterCoreClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

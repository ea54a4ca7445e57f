// Wrapping and measuring text objects: a mix of short labels, sentences,
// long paragraphs and Chinese text, as a report page of records has them.

#include "model/MemoView.h"
#include "platform/Font.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Built on the first call and shared by every iteration after it.
const QStringList& sampleTexts()
{
    static const QStringList texts = {
        QStringLiteral("Total"),
        QStringLiteral("12,345.67"),
        QStringLiteral("Customer: Alfreds Futterkiste, Obere Str. 57, Berlin"),
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut "
                       "labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco "
                       "laboris nisi ut aliquip ex ea commodo consequat."),
        QStringLiteral("报表设计器可以设计各种带区报表，并预览、打印和导出准备好的报表页面。"),
        QStringLiteral("2024-02-05"),
    };
    return texts;
}

void BM_WrapMixedTexts(benchmark::State& state)
{
    TkmMemoView memo;
    // A box 180 wide and 400 high: the short labels fit on one line, while the long paragraph and
    // the Chinese text wrap into several.
    memo.PlaceAt(0, 0, 180, 400);
    std::int64_t lines = 0;
    for (auto _ : state) {
        for (const QString& text : sampleTexts()) {
            // Each text replaces the last one in the same memo, so the loop measures wrapping and
            // not object creation.
            memo.ExpandedText = {text};
            lines += memo.WrapText().size();
        }
    }
    // Items are the texts wrapped: iterations times the six samples.
    state.SetItemsProcessed(state.iterations() * sampleTexts().size());
    // kAvgIterations divides the total line count by the iterations, giving the lines per pass
    // over all six texts.
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WrapMixedTexts);

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform has to be set before QGuiApplication is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    km::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

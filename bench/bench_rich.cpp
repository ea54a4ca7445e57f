// Reading, writing and measuring rich text of a few hundred paragraphs, as
// a rich-text object does for every print: load its RTF into the work copy
// and find the height it needs or where a box cuts it.
#include "platform/Font.h"
#include "platform/RichDocument.h"
#include "platform/RichLayout.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray sampleRtf(int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                     "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\\uc1 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "\\pard\\li360\\f0\\fs20 \\'ba\\'cf\\'bc\\'c6 " + QByteArray::number(i) +
               " \\f1\\b bold\\b0  \\cf1 red\\cf0  and some ordinary words that wrap in a box\\par\r\n";
    return rtf + "}";
}

void BM_LoadRtf(benchmark::State& state)
{
    const QByteArray rtf = sampleRtf(static_cast<int>(state.range(0)));
    km::RichDocument doc;
    for (auto _ : state)
        doc.loadRtf(rtf);
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_LoadRtf)->Arg(10)->Arg(300);

void BM_WriteRtf(benchmark::State& state)
{
    km::RichDocument doc;
    doc.loadRtf(sampleRtf(static_cast<int>(state.range(0))));
    doc.replace(0, 0, QStringLiteral("x"));  // edited: written anew
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.saveRtf());
}
BENCHMARK(BM_WriteRtf)->Arg(10)->Arg(300);

void BM_FitHeight(benchmark::State& state)
{
    km::RichDocument doc;
    doc.loadRtf(sampleRtf(static_cast<int>(state.range(0))));
    int width = 300;
    for (auto _ : state) {
        // A new width each time, so each pass lays the text out again.
        width = width == 300 ? 301 : 300;
        benchmark::DoNotOptimize(km::RichLayout(doc.document(), width).heightFrom(0));
    }
}
BENCHMARK(BM_FitHeight)->Arg(10)->Arg(300);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    km::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

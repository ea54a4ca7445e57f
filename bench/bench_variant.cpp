/*
 * Times km::Variant arithmetic on an integer, a float and two strings, and the conversion of a
 * float to text; DoNotOptimize keeps each result from being discarded.
 */
#include "platform/Variant.h"

#include <benchmark/benchmark.h>

static void BM_VariantArithmetic(benchmark::State& state)
{
    const km::Variant a(12), b(3.5), s1(QStringLiteral("abc")), s2(QStringLiteral("def"));
    for (auto _ : state) {
        // 12 * 3.5 + 12 mixes integer and float operands in one expression.
        km::Variant r = a * b + a;
        benchmark::DoNotOptimize(r);
        km::Variant t = s1 + s2;
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_VariantArithmetic);

static void BM_VariantFloatToText(benchmark::State& state)
{
    const km::Variant v(1234.5678);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toString());
}
BENCHMARK(BM_VariantFloatToText);

BENCHMARK_MAIN();

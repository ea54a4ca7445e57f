// Evaluation speed of a typical text-object expression: a field, arithmetic,
// a comparison and a string concatenation, converted to postfix once and
// evaluated many times.

#include "platform/Variant.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/Variables.h"

#include <benchmark/benchmark.h>

namespace {

// The condition is true with the values connectFields supplies, so Evaluate takes the 'big: '
// branch.
const QString kExpression =
    QStringLiteral("IF([Qty] * Price > 100, 'big: ' + STR(ROUND([Qty] * Price)), 'small')");

void connectFields(km::script::TkmParser& parser)
{
    const km::Variant qty(12);
    const km::Variant price(9.5);
    // Names of length 3 get 12 and all other names get 9.5, so Qty * Price is 12 * 9.5 = 114, and
    // 114 > 100.
    parser.OnResolveName = [qty, price](const QString& name, km::Variant& value) {
        value = name.size() == 3 ? qty : price;  // "Qty" or "PRICE"
    };
}

void BM_EvaluatePostfix(benchmark::State& state)
{
    km::script::TkmParser parser;
    connectFields(parser);
    // Converted to postfix once, outside the loop, so only EvaluatePostfix is timed; the value is
    // 114 + 1 = 115 > 100.
    const QString postfix = km::script::TkmParser::ToPostfix(QStringLiteral("[Qty] * Price + 1 > 100"));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.EvaluatePostfix(postfix));
    state.SetItemsProcessed(state.iterations());
}
// A fixed million iterations, each counted as one item.
BENCHMARK(BM_EvaluatePostfix)->Iterations(1000000)->Unit(benchmark::kNanosecond);

void BM_EvaluateTextObjectExpression(benchmark::State& state)
{
    km::script::TkmParser parser;
    connectFields(parser);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.Evaluate(kExpression));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateTextObjectExpression)->Iterations(1000000)->Unit(benchmark::kNanosecond);

void BM_ToPostfix(benchmark::State& state)
{
    // Times the conversion alone, whose result the two benchmarks above reuse or redo.
    for (auto _ : state)
        benchmark::DoNotOptimize(km::script::TkmParser::ToPostfix(kExpression));
}
BENCHMARK(BM_ToPostfix)->Unit(benchmark::kNanosecond);

void BM_RunCompiledLoop(benchmark::State& state)
{
    km::script::TkmVariables variables;
    km::script::TkmVariableInterpretator interpreter(variables);
    QStringList compiled;
    QStringList errors;
    // Compiled once before timing; the errors list is not examined.
    interpreter.CompileScript({QStringLiteral("begin k := 0; for i := 1 to 100 do k := k + i * 2 end")}, compiled,
                              errors);
    for (auto _ : state)
        interpreter.RunScript(compiled);
    // Each run does 100 loop steps, so each step counts as one item.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RunCompiledLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

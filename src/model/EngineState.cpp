#include "model/EngineState.h"

#include "platform/Error.h"

TkmEngineState& Engine()
{
    // The state belongs to the thread: pages exported beside the preparation
    // (km::ExportWhilePreparing) keep a state of their own.
    thread_local TkmEngineState state;
    return state;
}

km::Variant EvaluateInReport(const QString& expression)
{
    if (!Engine().EvaluateExpression)
        throw km::Error(QStringLiteral("No expression evaluator is available to evaluate '%1'").arg(expression));
    return Engine().EvaluateExpression(expression);
}

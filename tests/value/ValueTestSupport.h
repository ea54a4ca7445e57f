#pragma once

#include "app/Report.h"
#include "model/EngineState.h"
#include "platform/Error.h"
#include "script/Globals.h"
#include "script/Interpreter.h"
#include "engine/ValueResolver.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

namespace kmtest {

// A report whose evaluation is installed in the shared parser, with fresh
// script variables and engine state and a recording interaction.
class ReportEvaluation : public ::testing::Test {
protected:
    void SetUp() override
    {
        km::script::Globals().ScriptVariables.Clear();
        Engine().CollectingAggregates = false;
        Engine().PageNo = 0;
        Engine().TotalPages = 0;
        Engine().CurrentObject = nullptr;
        report.ReportName = QStringLiteral("Sales");
        km::script::InstallReportEvaluation(report);
    }

    km::Variant evaluate(const QString& expression) { return km::script::Globals().SharedParser.Evaluate(expression); }

    // Compiles and runs a script in the shared interpreter; fails the test
    // on compile errors.
    void run(const QStringList& source)
    {
        km::script::TkmInterpretator& interpreter = km::script::Globals().SharedInterpreter();
        QStringList compiled;
        QStringList errors;
        interpreter.CompileScript(source, compiled, errors);
        ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        interpreter.RunScript(compiled);
    }

    km::Variant scriptVariable(const QString& name) const
    {
        return km::script::Globals().ScriptVariables.GetVariable(name);
    }

    RecordingScope user;
    TkmReport report;
};

// The message of an error raised by the call, empty when none is raised.
template <typename F>
QString errorOf(F&& call)
{
    try {
        call();
    } catch (const km::Error& e) {
        return e.message();
    }
    return {};
}

}  // namespace kmtest

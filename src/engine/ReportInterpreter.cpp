/*
 * The interpreter's three hooks. Reads and calls go to whatever callbacks the shared parser holds
 * at that moment, and nothing happens when none is installed. A write is routed by a fixed order
 * of lookup: an existing script variable, a dictionary variable of the current report, the
 * page-forming names MODALRESULT and CURY, the PROGRESS text, an object property, and finally a
 * new script variable.
 */
#include "engine/ReportInterpreter.h"

#include "platform/Interaction.h"
#include "formats/ReportDocument.h"
#include "engine/ReportUtils.h"
#include "model/EngineState.h"
#include "model/KmObject.h"
#include "script/Globals.h"

namespace km::script {

void TInterpretator::ReadValue(const QString& name, Variant& value)
{
    if (const auto& resolve = Globals().SharedParser.OnResolveName)
        resolve(name, value);
}

void TInterpretator::RunFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                 Variant& value)
{
    if (const auto& call = Globals().SharedParser.OnCallFunction)
        call(name, p1, p2, p3, value);
}

void TInterpretator::WriteValue(const QString& name, const Variant& value)
{
    TkmGlobals& globals = Globals();
    if (const int index = globals.ScriptVariables.IndexOf(name); index >= 0) {
        globals.ScriptVariables.SetValueAt(index, value);
        return;
    }
    // Dictionary variables can be overwritten only while a report is current; with no current
    // report the name falls through to the later checks.
    TkmReportDocument* report = Engine().CurrentReport;
    if (report && report->Dictionary.HasVariable(name)) {
        // Replaces the expression until the dictionary is loaded again.
        report->Dictionary.VariableList.SetVariable(name, value);
        return;
    }
    const QString upper = name.toUpper();
    // Names are compared upper-cased and Assign receives the upper-cased name, so "CurY" and
    // "CURY" act alike; with no forming page the assignment is dropped, not kept as a variable.
    if (upper == QLatin1String("MODALRESULT") || upper == QLatin1String("CURY")) {
        if (globals.FormingPage)
            globals.FormingPage->Assign(upper, value);
        return;
    }
    if (upper == QLatin1String("PROGRESS")) {
        Interaction().SetProgressText(value.toString());
        // Pending events are processed so the progress text shows and the report's Terminated flag
        // can be raised during a long script.
        if (report)
            Interaction().ProcessPendingEvents(report->Terminated);
        return;
    }
    // Anything unmatched becomes a script variable, so a property name that matches nothing
    // creates a variable instead of failing.
    const TkmPropertyRef ref = FindObjectProperty(name);
    if (ref.Object && ref.Object->HasProperty(ref.Property))
        ref.Object->AssignProperty(ref.Property, value);
    else
        globals.ScriptVariables.SetVariable(name, value);
}

}  // namespace km::script

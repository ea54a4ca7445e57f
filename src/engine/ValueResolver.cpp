/*
 * Resolves names and function calls for the shared expression parser while a report is prepared.
 * It also installs and removes the callbacks that route the parser, the interpreter and the
 * engine's hooks to one report. ResolveName tries the report's OnGetValue event, then fixed system
 * names, then secondary sources, and finally evaluates the name as an expression. CallFunction
 * tries the function libraries, then the built-ins and the user-function event.
 * InstallReportEvaluation must run before evaluation starts; ForgetReportEvaluation clears the
 * shared callbacks only for the report recorded by evaluatedReport.
 */
#include "engine/ValueResolver.h"

#include "engine/FieldAccess.h"
#include "engine/ReportDataAccess.h"
#include "engine/ReportInterpreter.h"
#include "engine/ReportUtils.h"
#include "formats/ReportDocument.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "platform/Error.h"
#include "platform/Locale.h"
#include "script/Globals.h"
#include "script/Interpreter.h"
#include "platform/KmLocale.h"

#include <cmath>

namespace km::script {

namespace {

// The report whose evaluation the shared parser and the engine's hooks hold
// (they refer to it): it takes them away again when it goes, even when
// another report has become the current one meanwhile.
const TkmReportDocument*& evaluatedReport()
{
    // A function-local static: one pointer for the whole program, set up on first use.
    static const TkmReportDocument* report = nullptr;
    return report;
}

// Clears the name under evaluation when the fallback evaluation ends.
class EvaluatingNameScope {
public:
    explicit EvaluatingNameScope(const QString& name) { Globals().EvaluatingName = name; }
    ~EvaluatingNameScope() { Globals().EvaluatingName.clear(); }
    EvaluatingNameScope(const EvaluatingNameScope&) = delete;
    EvaluatingNameScope& operator=(const EvaluatingNameScope&) = delete;
};

// Exact, case-sensitive comparison against each listed name.
bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

// With no forming page, or when the page does not know the name, the measure is 0.
Variant formingPageValue(const QString& name)
{
    if (TkmFormingPage* page = Globals().FormingPage) {
        if (std::optional<Variant> value = page->Value(name))
            return *value;
    }
    return Variant(0);
}

// A memo's text is expanded first, so the width measured is that of the text as shown; other
// objects give their Width, and no current object gives 0.
Variant calcWidth()
{
    TkmView* object = Engine().CurrentObject;
    if (!object)
        return Variant(0);
    if (auto* memo = dynamic_cast<TkmMemoView*>(object)) {
        memo->ExpandText();
        return Variant(memo->AutoWidthOf(memo->ExpandedText));
    }
    return Variant(object->Width);
}

}  // namespace

void TkmValueResolver::ResolveName(const QString& name, Variant& value) const
{
    // An unassigned value after OnGetValue means the event left the name alone; any assigned
    // value, even 0 or an empty string, wins.
    value = Variant();
    if (report_.OnGetValue) {
        report_.OnGetValue(name, value);
        if (!value.isUnassigned())
            return;
    }
    value = Variant(0);
    if (systemValue(name, value))
        return;
    value = ResolveSecondary(name);
    if (!value.isUnassigned())
        return;
    TkmGlobals& globals = Globals();
    // A name not already under evaluation is evaluated as an expression, so a whole bracket text
    // such as "Qty*Price" works. A name that refers straight back to itself reaches the error
    // below instead of recursing.
    if (name != globals.EvaluatingName) {
        const EvaluatingNameScope scope(name);
        value = globals.SharedParser.Evaluate(name);
        return;
    }
    // While aggregates are collected, an unknown name counts as 0 instead of raising the error.
    if (!Engine().CollectingAggregates)
        throw Error(LoadText(km::txt::UndefinedSymbol) + QStringLiteral(" \"") + name + QLatin1Char('"'));
    value = Variant(0);
}

bool TkmValueResolver::systemValue(const QString& name, Variant& value) const
{
    const TkmGlobals& globals = Globals();
    const TkmEngineState& engine = Engine();
    // Dictionary variables are checked first, so a dictionary entry named DATE hides the system
    // date. PAGE# is the engine's 0-based PageNo plus one.
    if (report_.Dictionary.IsVariable(name))
        value = report_.Dictionary.GetValue(name);
    else if (name == QLatin1String("VALUE"))
        value = globals.CurrentValue;
    else if (name == QLatin1String("PAGE#"))
        value = Variant(engine.PageNo + 1);
    else if (name == QLatin1String("DATE"))
        value = Variant::dateTime(globals.StartDate);
    else if (name == QLatin1String("TIME"))
        value = Variant::dateTime(globals.StartTime);
    else if (isOneOf(name, {"LINE#", "LINETHROUGH#", "COLUMN#", "CURRENT#"}))
        value = formingPageValue(name);
    else if (name == QLatin1String("TOTALPAGES"))
        value = Variant(engine.TotalPages);
    else if (isOneOf(name, {"REPORTCOMMENT", "REPORTNAME", "REPORTAUTOR", "VMAJOR", "VMINOR", "VRELEASE", "VBUILD",
                            "REPORTDATE", "REPORTLASTCHANGE"}))
        value = reportInformation(name);
    else if (name == QLatin1String("CALCWIDTH"))
        value = calcWidth();
    else if (const int index = globals.ScriptVariables.IndexOf(name); index >= 0)
        value = globals.ScriptVariables.GetValueAt(index);
    else
        return false;
    return true;
}

Variant TkmValueResolver::reportInformation(const QString& name) const
{
    if (name == QLatin1String("REPORTDATE"))
        return Variant::dateTime(report_.CreateDate);
    if (name == QLatin1String("REPORTLASTCHANGE"))
        return Variant::dateTime(report_.LastChange);
    // The report's string fields are read when the name is asked for; a name not in the table
    // gives 0.
    const std::pair<const char*, const QString*> texts[] = {
        {"REPORTCOMMENT", &report_.ReportComment}, {"REPORTNAME", &report_.ReportName},
        {"REPORTAUTOR", &report_.ReportAuthor},    {"VMAJOR", &report_.VersionMajor},
        {"VMINOR", &report_.VersionMinor},         {"VRELEASE", &report_.VersionRelease},
        {"VBUILD", &report_.VersionBuild},
    };
    for (const auto& [key, text] : texts) {
        if (name == QLatin1String(key))
            return Variant(*text);
    }
    return Variant(0);
}

Variant TkmValueResolver::ResolveSecondary(const QString& name) const
{
    // These measures come from the page being formed and are 0 when no page is forming.
    if (isOneOf(name, {"CURY", "FREESPACE", "PAGEHEIGHT", "PAGEWIDTH"}))
        return formingPageValue(name);
    if (name == QLatin1String("FINALPASS")) {
        // In a composite run the outer report's flag is read, so inner reports see the same pass
        // as the whole preparation.
        const TkmReportDocument* outer = Engine().OuterReport ? Engine().OuterReport : &report_;
        return Variant(outer->FinalPass);
    }
    // Object properties are tried before script constants, so a constant named like a property of
    // the current object is hidden.
    const TkmPropertyRef ref = FindObjectProperty(name);
    if (ref.Object && ref.Object->HasProperty(ref.Property))
        return ref.Object->ReadProperty(ref.Property);
    if (const int index = Globals().ScriptConstants.IndexOf(name); index >= 0)
        return Globals().ScriptConstants.GetValueAt(index);
    return Variant();
}

void TkmValueResolver::CallFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                    Variant& value) const
{
    // The string "0" is the result when nothing later sets one.
    value = Variant(QStringLiteral("0"));
    for (const auto& library : Globals().Libraries()) {
        // The first library that accepts the name ends the call; neither the built-ins nor
        // OnUserFunction run then.
        if (library->TryCall(name, p1, p2, p3, value))
            return;
    }
    CallInternalFunction(name, p1, p2, p3, value);
    // The user-function event runs after the built-ins even when a built-in handled the name, so
    // it can overwrite their result.
    if (report_.OnUserFunction)
        report_.OnUserFunction(name, p1, p2, p3, value);
}

void TkmValueResolver::CallInternalFunction(const QString& name, const Variant& p1, const Variant& p2,
                                            const Variant& p3, Variant& value) const
{
    TkmGlobals& globals = Globals();
    if (name == QLatin1String("STOPREPORT")) {
        // Arguments are ignored; the current report is stopped, or this resolver's report when
        // none is current.
        TkmReportDocument* current = Engine().CurrentReport ? Engine().CurrentReport : &report_;
        current->Terminated = true;
    } else if (isOneOf(name, {"NEWPAGE", "NEWCOLUMN", "SHOWBAND"})) {
        // The request carries the first argument as trimmed text.
        if (globals.FormingPage)
            globals.FormingPage->Request(name, p1.toString().trimmed());
    } else if (name == QLatin1String("INC")) {
        step(p1.toString().trimmed(), 1);
    } else if (name == QLatin1String("DEC")) {
        step(p1.toString().trimmed(), -1);
    } else if (name == QLatin1String("SETARRAY") || name == QLatin1String("GETARRAY")) {
        const Variant element = array(name, p1, p2, p3);
        if (name == QLatin1String("GETARRAY"))
            value = element;
    } else {
        // Any other name is tried as Object.Method; an unassigned method result keeps the "0"
        // default.
        const TkmPropertyRef ref = FindObjectProperty(name);
        if (ref.Object) {
            const Variant result = ref.Object->CallMethod(ref.Property, p1, p2, p3);
            if (!result.isUnassigned())
                value = result;
        }
    }
}

// The value is read through ResolveName and written back through the interpreter, so any writable
// name works: INC(Counter) with Counter 4 stores 5.
void TkmValueResolver::step(const QString& name, int delta) const
{
    Variant current;
    ResolveName(name, current);
    Globals().SharedInterpreter().WriteValue(name, current + Variant(delta));
}

Variant TkmValueResolver::array(const QString& function, const Variant& p1, const Variant& p2,
                                const Variant& p3) const
{
    TkmGlobals& globals = Globals();
    const bool set = function == QLatin1String("SETARRAY");
    const QString arrayName = p1.toString().trimmed();
    // The index argument is itself evaluated, so an index text "i+1" with i 2 gives 3.
    const Variant index = globals.SharedParser.Evaluate(p2.toString());
    // A dotted array name addresses an indexed property, called through the object's
    // SETINDEXPROPERTY or GETINDEXPROPERTY method with the upper-cased property name; an unknown
    // object gives null.
    if (arrayName.contains(QLatin1Char('.'))) {
        const TkmPropertyRef ref = FindObjectProperty(arrayName);
        if (!ref.Object)
            return Variant::null();
        const Variant element = set ? globals.SharedParser.Evaluate(p3.toString()) : Variant::null();
        return ref.Object->CallMethod(set ? QStringLiteral("SETINDEXPROPERTY") : QStringLiteral("GETINDEXPROPERTY"),
                                      Variant(ref.Property.toUpper()), index, element);
    }
    // Plain arrays are script variables named Arr_<name>_<key>: SETARRAY(Totals, 3, x) stores the
    // value of x in "Arr_Totals_3". A string index is used as written; any other index is turned
    // into an integer.
    const QString key = index.isString() ? index.rawString() : QString::number(index.toInt());
    const QString variable = QStringLiteral("Arr_") + arrayName + QLatin1Char('_') + key;
    if (set) {
        globals.ScriptVariables.SetVariable(variable, globals.SharedParser.Evaluate(p3.toString()));
        return Variant::null();
    }
    return globals.ScriptVariables.GetVariable(variable);
}

void InstallReportEvaluation(TkmReportDocument& report)
{
    TkmGlobals& globals = Globals();
    // The interpreter is replaced only when it is not already the report interpreter, so a
    // repeated install keeps the existing one.
    if (!dynamic_cast<TInterpretator*>(&globals.SharedInterpreter()))
        globals.SetSharedInterpreter(std::make_unique<TInterpretator>());
    // The callbacks hold copies of the resolver, and the resolver refers to the report, so
    // ForgetReportEvaluation must clear them before the report is destroyed.
    TkmValueResolver resolver(report);
    globals.SharedParser.OnResolveName = [resolver](const QString& name, Variant& value) {
        resolver.ResolveName(name, value);
    };
    globals.SharedParser.OnCallFunction = [resolver](const QString& name, const Variant& p1, const Variant& p2,
                                                     const Variant& p3, Variant& value) {
        resolver.CallFunction(name, p1, p2, p3, value);
    };
    Engine().CurrentReport = &report;
    evaluatedReport() = &report;
    // Each bracket of a text object starts without a name under evaluation.
    Engine().EvaluateExpression = [](const QString& expression) {
        Globals().EvaluatingName.clear();
        return Globals().SharedParser.Evaluate(expression);
    };
    // Object scripts arrive compiled (in place, when the page starts).
    Engine().RunObjectScript = [](const QStringList& script) { Globals().SharedInterpreter().RunScript(script); };
    Engine().BeforePrint = [&report](QStringList& lines, TkmView* view) {
        // An object fed by a BLOB field takes the field's content first.
        if (view)
            LoadBlobLink(*view);
        if (report.OnBeforePrint)
            report.OnBeforePrint(lines, view);
    };
    globals.SharedInterpreter().SetStopCheck([&report] { return report.Terminated; });
    const double now = datetime::now();
    // DATE and TIME are fixed at installation as the whole-day part and the fraction of the
    // current date-time, so every page shows the same start.
    globals.StartDate = std::floor(now);
    globals.StartTime = now - std::floor(now);
    globals.EvaluatingName.clear();
    // Emptied so that field lookups from an earlier preparation are not reused.
    report.Dictionary.ClearCache();
    ConnectReportData(report);
}

void ForgetReportEvaluation(const TkmReportDocument& report)
{
    if (Engine().CurrentReport == &report)
        Engine().CurrentReport = nullptr;
    if (Engine().OuterReport == &report)
        Engine().OuterReport = nullptr;
    // Only the report that installed the callbacks removes them; forgetting another report clears
    // just the engine's current and outer pointers.
    if (evaluatedReport() != &report)
        return;
    evaluatedReport() = nullptr;
    DisconnectReportData();
    TkmGlobals& globals = Globals();
    globals.SharedParser.OnResolveName = nullptr;
    globals.SharedParser.OnCallFunction = nullptr;
    globals.SharedInterpreter().SetStopCheck(nullptr);
    Engine().EvaluateExpression = nullptr;
    Engine().RunObjectScript = nullptr;
    Engine().BeforePrint = nullptr;
}

}  // namespace km::script

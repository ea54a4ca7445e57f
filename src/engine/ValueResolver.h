#pragma once

#include "platform/Variant.h"

#include <QString>

class TkmReportDocument;

namespace km::script {

// Gives names and calls their values while a report is prepared: the
// report's event, its dictionary, system variables, report information,
// script variables, the page being formed, object properties and constants;
// calls go to the function libraries, the report's own functions and its
// user-function event.
class TkmValueResolver {
public:
    explicit TkmValueResolver(TkmReportDocument& report) : report_(report) {}

    // The value of a name or of a whole bracket text.
    void ResolveName(const QString& name, Variant& value) const;
    // Page measures, object properties, constants; unassigned when none.
    Variant ResolveSecondary(const QString& name) const;
    void CallFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                      Variant& value) const;
    void CallInternalFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                              Variant& value) const;

private:
    // The names compared exactly; false when the name is none of them.
    bool systemValue(const QString& name, Variant& value) const;
    Variant reportInformation(const QString& name) const;
    void step(const QString& name, int delta) const;
    Variant array(const QString& function, const Variant& p1, const Variant& p2, const Variant& p3) const;

    TkmReportDocument& report_;
};

// Points the shared parser, the engine's expression evaluation, object
// scripts and before-print event and the evaluation state at the report, at the start of every preparation; the
// dictionary's field cache is emptied.
void InstallReportEvaluation(TkmReportDocument& report);
// Detaches the shared parser from a report that goes away.
void ForgetReportEvaluation(const TkmReportDocument& report);

}  // namespace km::script

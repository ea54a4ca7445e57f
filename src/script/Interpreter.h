#pragma once

#include "platform/Variant.h"
#include "script/Parser.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace km::script {

class TkmVariables;

// Compiles scripts into compiled lines and runs them. Names, assignments and
// calls that are not built into the parser are handed to the virtual
// operations, which the report side overrides.
//
// Compiled lines, by their first character:
//   code 1: target line (2 chars, low byte first), then a postfix condition;
//           continue at the target when the condition equals 0;
//   code 2: target line (2 chars, low byte first); continue there;
//   code 3: a postfix expression to evaluate; "EXIT(0)" ends the run;
//   other:  "name postfix": evaluate and hand the value to WriteValue.
class TkmInterpretator {
public:
    // Tells a running script to stop (the report's Terminated flag).
    using StopCheck = std::function<bool()>;

    TkmInterpretator();
    virtual ~TkmInterpretator();
    TkmInterpretator(const TkmInterpretator&) = delete;
    TkmInterpretator& operator=(const TkmInterpretator&) = delete;

    // The value of a name; the base leaves it as it is (null).
    virtual void ReadValue(const QString& name, Variant& value);
    virtual void WriteValue(const QString& name, const Variant& value);
    // A call the parser does not know; the base leaves the result null.
    virtual void RunFunction(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                             Variant& value);
    // Source and target may be the same list. Target and errors are cleared
    // first; errors receive "Line L/C: message" texts.
    virtual void CompileScript(const QStringList& source, QStringList& target, QStringList& errors);
    // Errors raised while running propagate; the lines after the failing one
    // are not run. A run stops early when the stop check says so.
    virtual void RunScript(const QStringList& compiled);

    // Hands the expression of every compiled line to a function splitter.
    void CollectScriptCalls(const QStringList& compiled, const QStringList& matchList, const TkmVariables& variables,
                            QStringList& output) const;

    void SetStopCheck(StopCheck check) { stopCheck_ = std::move(check); }
    TkmParser& Parser() { return parser_; }

private:
    bool stopRequested() const { return stopCheck_ && stopCheck_(); }

    TkmParser parser_;
    StopCheck stopCheck_;
};

// An interpreter whose names are the variables of one list: assignments set
// them, reading an unknown name gives null. For running scripts outside a
// report.
class TkmVariableInterpretator : public TkmInterpretator {
public:
    explicit TkmVariableInterpretator(TkmVariables& variables) : variables_(variables) {}

    void ReadValue(const QString& name, Variant& value) override;
    void WriteValue(const QString& name, const Variant& value) override;

private:
    TkmVariables& variables_;
};

}  // namespace km::script

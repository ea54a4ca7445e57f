/*
 * Runs compiled scripts line by line and routes the parser's callbacks to the virtual operations.
 * The constructor connects the parser's name and call events to ReadValue and RunFunction.
 * RunScript hands the value of each assignment line to WriteValue. The base versions do nothing,
 * so a subclass such as TkmVariableInterpretator gives names their meaning. RunScript picks each
 * line's kind by its first character, moves an index for jumps and evaluates postfix text on the
 * interpreter's own parser, while compiling goes to ScriptCompiler and call collection to
 * TkmFunctionSplitter.
 */
#include "script/Interpreter.h"

#include "script/CompiledLine.h"
#include "script/FunctionSplitter.h"
#include "script/ScriptCompiler.h"
#include "script/Variables.h"

namespace km::script {

namespace {

// Where the expression of a compiled line begins; -1 for plain jumps.
qsizetype expressionStart(const QString& line)
{
    if (line.isEmpty())
        return -1;
    // A jump-if-zero line keeps its code and two target characters before the condition, so its
    // expression starts at index 3; a plain jump has no expression.
    switch (line[0].unicode()) {
    case compiled::kJumpIfZero: return 3;
    case compiled::kJump: return -1;
    case compiled::kEvaluate: return 1;
    default: {
        // An assignment line "name postfix": the index stops on the first blank or control
        // character after the name, and the postfix reader skips that character.
        qsizetype end = 0;
        while (end < line.size() && line[end].unicode() > 32)
            ++end;
        return end;
    }
    }
}

}  // namespace

TkmInterpretator::TkmInterpretator()
{
    // The lambdas run only when the parser fires, after construction, so they reach the overrides
    // of derived classes.
    parser_.OnResolveName = [this](const QString& name, Variant& value) { ReadValue(name, value); };
    parser_.OnCallFunction = [this](const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                    Variant& value) { RunFunction(name, p1, p2, p3, value); };
}

TkmInterpretator::~TkmInterpretator() = default;

void TkmInterpretator::ReadValue(const QString&, Variant&) {}

void TkmInterpretator::WriteValue(const QString&, const Variant&) {}

void TkmInterpretator::RunFunction(const QString&, const Variant&, const Variant&, const Variant&, Variant&) {}

void TkmInterpretator::CompileScript(const QStringList& source, QStringList& target, QStringList& errors)
{
    const QStringList text = source;  // source and target may be one list
    target.clear();
    errors.clear();
    ScriptCompiler(text).compile(target, errors);
}

void TkmInterpretator::RunScript(const QStringList& compiled)
{
    const int count = static_cast<int>(compiled.size());
    int i = 0;
    while (i < count) {
        // Checked before each line, so a stop takes effect between lines, never inside one
        // evaluation.
        if (stopRequested())
            return;
        const QString& line = compiled[i];
        const qsizetype start = expressionStart(line);
        if (line.isEmpty()) {
            ++i;
            continue;
        }
        switch (line[0].unicode()) {
        case compiled::kJumpIfZero:
            // Any value not equal to 0 falls through to the next line; a target at or past the end
            // ends the run.
            i = parser_.EvaluatePostfix(line.mid(start)).equals(Variant(0)) ? compiled::targetOf(line) : i + 1;
            break;
        case compiled::kJump: i = compiled::targetOf(line); break;
        case compiled::kEvaluate: {
            const QString expression = line.mid(start);
            // A call keeps its written form in the postfix text, so "exit(0)" also matches but
            // "EXIT( 0 )" does not.
            if (expression.compare(QLatin1String("EXIT(0)"), Qt::CaseInsensitive) == 0)
                return;
            parser_.EvaluatePostfix(expression);
            ++i;
            break;
        }
        default:
            // line.left(start) is the name being assigned.
            WriteValue(line.left(start), parser_.EvaluatePostfix(line.mid(start)));
            ++i;
            break;
        }
    }
}

void TkmInterpretator::CollectScriptCalls(const QStringList& compiled, const QStringList& matchList,
                                          const TkmVariables& variables, QStringList& output) const
{
    TkmFunctionSplitter splitter(matchList, variables, output);
    for (const QString& line : compiled) {
        const qsizetype start = expressionStart(line);
        // Plain jumps and empty lines have no expression and are skipped.
        if (start >= 0)
            splitter.CollectCalls(line.mid(start));
    }
}

void TkmVariableInterpretator::ReadValue(const QString& name, Variant& value)
{
    const int index = variables_.IndexOf(name);
    // An unknown name leaves value as the parser set it.
    if (index >= 0)
        value = variables_.GetValueAt(index);
}

void TkmVariableInterpretator::WriteValue(const QString& name, const Variant& value)
{
    variables_.SetVariable(name, value);
}

}  // namespace km::script

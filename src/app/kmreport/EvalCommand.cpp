// kmreport eval: evaluates one expression, or compiles and runs a script.

#include "kmreport/Command.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "platform/Variant.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "script/Variables.h"

#include <QFile>

namespace kmreport {

namespace {

QString describe(const km::Variant& value)
{
    return QLatin1String(km::Variant::typeName(value.type())) + QLatin1Char('\t') + value.toString();
}

int evaluateExpression(CommandContext& context, const QString& text)
{
    km::script::TkmParser parser;
    try {
        context.out << describe(parser.Evaluate(text)) << '\n';
    } catch (const km::Error& e) {
        // Unbalanced parentheses in a call raise an error without a text.
        if (!e.message().isEmpty())
            throw;
        context.err << "kmreport: unbalanced parentheses in '" << text << "'\n";
        return kExitError;
    }
    return kExitOk;
}

int runScript(CommandContext& context, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err << "kmreport: cannot read " << path << ": " << file.errorString() << '\n';
        return kExitError;
    }
    QString text = km::TextCodec::current().decode(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList source = text.split(QLatin1Char('\n'));
    if (source.size() > 1 && source.back().isEmpty())
        source.removeLast();

    km::script::TkmVariables variables;
    km::script::TkmVariableInterpretator interpreter(variables);
    QStringList compiled;
    QStringList errors;
    interpreter.CompileScript(source, compiled, errors);
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            context.err << e << '\n';
        return kExitError;
    }
    interpreter.RunScript(compiled);
    for (int i = 0; i < variables.Count(); ++i)
        context.out << variables.GetNameAt(i) << '\t' << describe(variables.GetValueAt(i)) << '\n';
    return kExitOk;
}

}  // namespace

int runEval(CommandContext& context)
{
    const QStringList& args = context.args;
    if (args.size() == 1 && args[0] != QLatin1String("--script"))
        return evaluateExpression(context, args[0]);
    if (args.size() == 2 && args[0] == QLatin1String("--script"))
        return runScript(context, args[1]);
    context.err << "Usage: kmreport eval 'EXPR' | kmreport eval --script FILE\n";
    return kExitUsage;
}

}  // namespace kmreport

// kmreport eval: evaluates one expression, or compiles and runs a script,
// with names and functions resolved as in a report being prepared.

#include "kmreport/Command.h"

#include "app/Report.h"
#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "platform/Variant.h"
#include "script/Globals.h"
#include "script/Interpreter.h"
#include "script/Parser.h"
#include "engine/ValueResolver.h"
#include "script/Variables.h"

#include <QFile>

namespace kmreport {

namespace {

QString describe(const km::Variant& value)
{
    // Produces "TYPE<tab>TEXT", with the type name from km::Variant::typeName and the text from
    // toString.
    return QLatin1String(km::Variant::typeName(value.type())) + QLatin1Char('\t') + value.toString();
}

int evaluateExpression(CommandContext& context, const QString& text)
{
    // The globals' shared parser evaluates the text, so names resolve through whatever
    // InstallReportEvaluation set up.
    context.out << describe(km::script::Globals().SharedParser.Evaluate(text)) << '\n';
    return kExitOk;
}

int runScript(CommandContext& context, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err << "kmreport: cannot read " << path << ": " << file.errorString() << '\n';
        return kExitError;
    }
    // The file is decoded with the current code page, and CRLF is made LF, so splitting on '\n'
    // leaves no stray '\r'.
    QString text = km::TextCodec::current().decode(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList source = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last element, which is dropped: "a\nb\n" splits to
    // ["a","b",""] and becomes ["a","b"]. An empty file stays as [""].
    if (source.size() > 1 && source.back().isEmpty())
        source.removeLast();

    km::script::TkmGlobals& globals = km::script::Globals();
    QStringList compiled;
    QStringList errors;
    globals.SharedInterpreter().CompileScript(source, compiled, errors);
    // Any compile error prints every message and leaves the script unrun.
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            context.err << e << '\n';
        return kExitError;
    }
    globals.SharedInterpreter().RunScript(compiled);
    const km::script::TkmVariables& variables = globals.ScriptVariables;
    // After the run, each script variable prints as NAME, type and text, separated by tabs.
    for (int i = 0; i < variables.Count(); ++i)
        context.out << variables.GetNameAt(i) << '\t' << describe(variables.GetValueAt(i)) << '\n';
    return kExitOk;
}

}  // namespace

void helpEval(QTextStream& out)
{
    out << "Prints the value's type and text, tab-separated; a script prints each of its variables\n"
           "as NAME, type and text.\n\n"
           "Arguments:\n"
           "  --dictionary FILE.kmd\n"
           "      resolve names against the variables of this data dictionary\n"
           "  'EXPR'\n"
           "      the expression, in the report's syntax (text in single quotes)\n"
           "  --script FILE\n"
           "      a script in the report's code page to compile and run\n";
}

int runEval(CommandContext& context)
{
    QStringList args = context.args;
    TkmReport report;
    // --dictionary is recognised only as the first argument, with its file right after it.
    if (args.size() >= 2 && args[0] == QLatin1String("--dictionary")) {
        report.Dictionary.LoadFromFile(args[1]);
        args = args.mid(2);
    }
    // Installed after any dictionary has loaded and before either evaluation path runs.
    km::script::InstallReportEvaluation(report);
    // A single argument that does not start with "--" is taken as the expression.
    if (args.size() == 1 && !args[0].startsWith(QLatin1String("--")))
        return evaluateExpression(context, args[0]);
    if (args.size() == 2 && args[0] == QLatin1String("--script"))
        return runScript(context, args[1]);
    context.err << "Usage: kmreport eval [--dictionary FILE.kmd] 'EXPR' | kmreport eval [--dictionary FILE.kmd] "
                   "--script FILE\n";
    return kExitUsage;
}

}  // namespace kmreport

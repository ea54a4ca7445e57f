// kmreport prepare IN.kmf -o OUT.kmp: forms the template into a prepared
// report and saves it.

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"
#include "platform/Interaction.h"
#include "app/Report.h"
#include "model/EngineState.h"

#include <QFileInfo>

namespace kmreport {

namespace {

struct PrepareOptions {
    QString input;
    QString output;
    QString password;
    QList<QPair<QString, QString>> variables;
};

// Reads the arguments; an error text when they are not usable.
QString parse(const QStringList& args, PrepareOptions& options)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("-o") || arg == QLatin1String("--password") || arg == QLatin1String("--var")) {
            if (!hasValue)
                return arg + QStringLiteral(" needs a value");
            const QString value = args[++i];
            if (arg == QLatin1String("-o")) {
                options.output = value;
            } else if (arg == QLatin1String("--password")) {
                options.password = value;
            } else {
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                if (eq <= 0)
                    return QStringLiteral("--var takes NAME=VALUE");
                options.variables.append({value.left(eq), value.mid(eq + 1)});
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return QStringLiteral("unknown option ") + arg;
        } else if (options.input.isEmpty()) {
            options.input = arg;
        } else {
            return QStringLiteral("only one template can be prepared");
        }
    }
    if (options.input.isEmpty() || options.output.isEmpty())
        return QStringLiteral("a template and -o OUT.kmp are needed");
    return {};
}

}  // namespace

int runPrepare(CommandContext& context)
{
    PrepareOptions options;
    if (const QString problem = parse(context.args, options); !problem.isEmpty()) {
        context.err << "kmreport: " << problem << "\nUsage: kmreport prepare IN.kmf -o OUT.kmp [--password P] "
                                                  "[--var NAME=VALUE]...\n";
        return kExitUsage;
    }
    if (!QFileInfo::exists(options.input)) {
        context.err << "kmreport: " << options.input << ": no such file\n";
        return kExitError;
    }
    if (!options.password.isEmpty()) {
        if (auto* console = dynamic_cast<TkmConsoleInteraction*>(&Interaction()))
            console->SetPassword(options.password);
    }
    TkmReport report;
    if (!report.LoadFromFile(options.input)) {
        context.err << "kmreport: " << options.input << ": the template could not be loaded\n";
        return kExitError;
    }
    for (const auto& [name, expression] : options.variables)
        report.Dictionary.VariableList.SetVariable(name, km::Variant(expression));
    if (!report.Prepare()) {
        // The error itself has been shown through the interaction interface.
        if (Engine().ErrorFlag) {
            context.err << "kmreport: " << options.input << ": the report could not be prepared\n";
            return kExitError;
        }
        context.err << "kmreport: preparation cancelled\n";
        return kExitUsage;
    }
    try {
        report.SavePrepared(options.output);
    } catch (const std::exception& error) {
        context.err << "kmreport: " << QString::fromUtf8(error.what()) << '\n';
        return kExitError;
    }
    context.err.flush();
    return kExitOk;
}

}  // namespace kmreport

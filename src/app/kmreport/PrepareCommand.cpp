// kmreport prepare IN.kmf -o OUT.kmp: forms the template into a prepared
// report and saves it.

#include "kmreport/Command.h"
#include "kmreport/TemplateOptions.h"

#include "app/Report.h"

namespace kmreport {

namespace {

struct PrepareRequest {
    QString input;
    QString output;
    // `options` holds the template options (--var, --password) taken from the command line.
    TemplateOptions options;
};

PrepareRequest parse(const QStringList& args)
{
    PrepareRequest request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // The template options take their own arguments first; anything left is -o, the input, or
        // an error.
        if (request.options.Take(args, i))
            continue;
        if (arg == QLatin1String("-o")) {
            request.output = takeOptionValue(args, i);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            throw UsageError(QStringLiteral("unknown option ") + arg);
        } else if (request.input.isEmpty()) {
            request.input = arg;
        } else {
            // A second positional argument is rejected, because only one template is prepared.
            throw UsageError(QStringLiteral("only one template can be prepared"));
        }
    }
    // Both the template and -o are required.
    if (request.input.isEmpty() || request.output.isEmpty())
        throw UsageError(QStringLiteral("a template and -o OUT.kmp are needed"));
    return request;
}

}  // namespace

void helpPrepare(QTextStream& out)
{
    out << "Dialog pages count as confirmed with the values they hold; their data components open.\n"
           "A progress line goes to stderr when it is a terminal; Ctrl+C cancels (exit 2).\n"
           "An evaluation error prints its message and exits with 1; nothing is written then.\n\n"
           "Arguments:\n"
           "  IN.kmf, IN.kmt\n"
           "      the template\n"
           "  -o OUT.kmp\n"
           "      the prepared report to write\n";
    TemplateOptions::Help(out);
}

int runPrepare(CommandContext& context)
{
    PrepareRequest request;
    try {
        request = parse(context.args);
    } catch (const UsageError& e) {
        // The message is followed by the full usage line, including the template options.
        context.err << "kmreport: " << e.message() << "\nUsage: kmreport prepare IN.kmf -o OUT.kmp "
                    << TemplateOptions::kUsage << '\n';
        return kExitUsage;
    }
    TkmReport report;
    // A cancelled preparation returns the same code as usage errors, and nothing is saved unless
    // the result is Ready.
    switch (PrepareTemplate(report, request.input, request.options, QStringLiteral("kmreport"), context.err)) {
    case Prepared::Ready: break;
    case Prepared::Failed: return kExitError;
    case Prepared::Cancelled: return kExitUsage;
    }
    try {
        // Failures of SavePrepared arrive as std::exception and end with the error code.
        report.SavePrepared(request.output);
    } catch (const std::exception& error) {
        context.err << "kmreport: " << QString::fromUtf8(error.what()) << '\n';
        return kExitError;
    }
    // Flushing err pushes out any buffered progress or messages before the command returns.
    context.err.flush();
    return kExitOk;
}

}  // namespace kmreport

// kmreport: loads, prepares, dumps and exports reports without a display.

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"

#include "platform/Error.h"
#include "platform/Font.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void printHelp(QTextStream& out)
{
    out << "Usage: kmreport [--password PW] COMMAND [ARGS...]\n"
           "       kmreport COMMAND --help | --help | --version\n\n"
           "Works on kmDesigner report templates without a display.\n\n"
           "Commands:\n";
    for (const kmreport::Command& c : kmreport::commands())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    out << "\n`kmreport COMMAND --help` describes a command and its options; `kmreport export --help` lists\n"
           "every format with its options.\n";
    out << "\nOptions before the command:\n  --password PW\n      answer the password form of a protected template\n";
    out << "\nExit status: 0 success, 1 error, 2 usage error or cancelled.\n";
}

// A command's own help is asked for with --help among its arguments, or -h
// as its first one.
bool asksForHelp(const QStringList& args)
{
    return args.contains(QLatin1String("--help")) || (!args.isEmpty() && args.first() == QLatin1String("-h"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Layouts made here never depend on the host's printers.
    if (qEnvironmentVariableIsEmpty("KM_PRINTERS"))
        qputenv("KM_PRINTERS", "virtual");
    // Qt wants a private runtime folder; make one when the session has none.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", runtime->path().toLocal8Bit());
    }
    // What the program went on without is said on its own lines. The data
    // components' troubles while a template is read are not: when the
    // report needs them, preparing it says what the database answered
    // (QT_LOGGING_RULES="km.data.warning=true" shows them).
    qSetMessagePattern(QStringLiteral("kmreport: %{if-warning}warning: %{endif}%{message}"));
    QLoggingCategory::setFilterRules(QStringLiteral("km.data.warning=false"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kalmograph"));
    QCoreApplication::setApplicationName(QStringLiteral("kmDesigner报表设计器"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KM_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printHelp(err);
        return kmreport::kExitUsage;
    }
    QString first = args.takeFirst();
    auto console = std::make_unique<TkmConsoleInteraction>();
    if (first == QLatin1String("--password")) {
        if (args.isEmpty()) {
            err << "kmreport: --password needs a value\n";
            return kmreport::kExitUsage;
        }
        console->SetPassword(args.takeFirst());
        if (args.isEmpty()) {
            printHelp(err);
            return kmreport::kExitUsage;
        }
        first = args.takeFirst();
    }
    SetInteraction(std::move(console));
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp(out);
        return kmreport::kExitOk;
    }
    if (first == QLatin1String("--version")) {
        out << "kmreport " << KM_VERSION << '\n';
        return kmreport::kExitOk;
    }
    try {
        km::TextCodec::setCurrentCodePage(km::TextCodec::codePageFromSettingsStore());
        km::FormatSettings::setCurrent(km::FormatSettings::fromSettingsStore());
        km::installFontSubstitutions();
        if (const kmreport::Command* command = kmreport::findCommand(first)) {
            if (asksForHelp(args)) {
                kmreport::printCommandHelp(out, *command);
                return kmreport::kExitOk;
            }
            kmreport::CommandContext context{args, out, err};
            return command->run(context);
        }
    } catch (const km::Error& e) {
        err << "kmreport: " << e.message() << '\n';
        return kmreport::kExitError;
    } catch (const std::exception& e) {
        err << "kmreport: " << e.what() << '\n';
        return kmreport::kExitError;
    }
    err << "kmreport: unknown command '" << first << "' (see kmreport --help)\n";
    return kmreport::kExitUsage;
}

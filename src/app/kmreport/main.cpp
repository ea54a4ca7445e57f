// kmreport: loads, prepares, dumps and exports reports without a display.

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"

#include "platform/Error.h"
#include "platform/Font.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void printHelp(QTextStream& out)
{
    out << "Usage: kmreport [--help] [--version] COMMAND [ARGS...]\n\n"
           "Works on kmDesigner report templates without a display.\n\n"
           "Commands:\n";
    for (const kmreport::Command& c : kmreport::commands())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    out << "\nOptions before the command:\n  --password PW\n      answer the password form of a protected template\n";
    out << "\nExit status: 0 success, 1 error, 2 usage error or cancelled.\n";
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
        for (const kmreport::Command& c : kmreport::commands()) {
            if (first == QLatin1String(c.name)) {
                kmreport::CommandContext context{args, out, err};
                return c.run(context);
            }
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

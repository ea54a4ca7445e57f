#pragma once

#include "platform/Error.h"

#include <QStringList>
#include <QTextStream>

namespace kmreport {

// Exit codes of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

// What a command gets: its own arguments and the two output streams.
struct CommandContext {
    QStringList args;
    QTextStream& out;
    QTextStream& err;
};

// Arguments a command cannot use (exit status 2).
class UsageError : public km::Error {
    using km::Error::Error;
};

// One sub-command of kmreport ("eval", "dump", ...). Each command lives in
// its own file and is listed in commands().
struct Command {
    const char* name;
    const char* usage;    // argument synopsis after the name
    const char* summary;  // one line for --help
    int (*run)(CommandContext& context);
    // What `kmreport NAME --help` prints after the usage line and summary:
    // the command's arguments and options.
    void (*help)(QTextStream& out);
};

// The value of option args[i]: the next argument, which `i` moves onto; a
// usage error when there is none.
QString takeOptionValue(const QStringList& args, qsizetype& i);
// Whether the file is a template (.kmf, .kmt) rather than a prepared report.
bool isTemplate(const QString& fileName);

const QList<Command>& commands();
// The command of that name; none when unknown.
const Command* findCommand(const QString& name);
// "Usage: kmreport NAME USAGE", the summary and the command's own help.
void printCommandHelp(QTextStream& out, const Command& command);

}  // namespace kmreport

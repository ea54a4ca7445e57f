#pragma once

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

// One sub-command of kmreport ("eval", "dump", ...). Each command lives in
// its own file and is listed in commands().
struct Command {
    const char* name;
    const char* usage;    // argument synopsis after the name
    const char* summary;  // one line for --help
    int (*run)(CommandContext& context);
};

const QList<Command>& commands();

}  // namespace kmreport

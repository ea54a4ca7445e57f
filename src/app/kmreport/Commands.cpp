#include "kmreport/Command.h"

namespace kmreport {

int runEval(CommandContext& context);
int runDump(CommandContext& context);

const QList<Command>& commands()
{
    static const QList<Command> list = {
        {"eval", "[--dictionary FILE.kmd] 'EXPR' | --script FILE",
         "evaluate an expression, or run a script and list its variables, resolving names as a report does", runEval},
        {"dump", "FILE.kmf", "print the template as JSON (settings, pages, objects)", runDump},
    };
    return list;
}

}  // namespace kmreport

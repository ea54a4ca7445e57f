#include "kmreport/Command.h"

namespace kmreport {

int runEval(CommandContext& context);

const QList<Command>& commands()
{
    static const QList<Command> list = {
        {"eval", "'EXPR' | --script FILE", "evaluate an expression, or run a script and list its variables", runEval},
    };
    return list;
}

}  // namespace kmreport

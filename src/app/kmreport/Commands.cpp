#include "kmreport/Command.h"

namespace kmreport {

int runEval(CommandContext& context);
int runDump(CommandContext& context);
int runPrepare(CommandContext& context);
int runExport(CommandContext& context);
int runConvert(CommandContext& context);

const QList<Command>& commands()
{
    static const QList<Command> list = {
        {"eval", "[--dictionary FILE.kmd] 'EXPR' | --script FILE",
         "evaluate an expression, or run a script and list its variables, resolving names as a report does", runEval},
        {"dump", "FILE.kmf | FILE.kmp",
         "print a template (settings, pages, objects) or a prepared report (pages, evaluated objects) as JSON",
         runDump},
        {"prepare", "IN.kmf -o OUT.kmp [--password P] [--var NAME=VALUE]...",
         "prepare the report (variables as expressions) and save the prepared pages", runPrepare},
        {"export", "IN.kmp|IN.kmf -o OUT [--format NAME] [--option KEY=VALUE]... [--pages RANGE]",
         "write a prepared report (a template is prepared first) in another format: text, CSV or HTML, chosen by "
         "OUT's extension or --format",
         runExport},
        {"convert", "FILE.kmf [-o OUT.km3]",
         "write the template's XML form (.km3); without -o next to the template", runConvert},
    };
    return list;
}

}  // namespace kmreport

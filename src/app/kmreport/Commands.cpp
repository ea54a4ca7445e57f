/*
 * Holds the kmreport sub-command table and the helpers the commands share: looking a command up by
 * name, printing its help, taking an option's value, and telling templates from prepared reports.
 * Each table entry pairs one of the run functions declared here with its help function.
 */
#include "kmreport/Command.h"

#include <QFileInfo>

namespace kmreport {

int runEval(CommandContext& context);
int runDump(CommandContext& context);
int runPrepare(CommandContext& context);
int runExport(CommandContext& context);
int runConvert(CommandContext& context);
int runPrint(CommandContext& context);
void helpEval(QTextStream& out);
void helpDump(QTextStream& out);
void helpPrepare(QTextStream& out);
void helpExport(QTextStream& out);
void helpConvert(QTextStream& out);
void helpPrint(QTextStream& out);

// For args {"-o", "out.kmp"} and i = 0 the answer is "out.kmp" and i becomes 1; for {"-o"} alone
// it raises UsageError "-o needs a value".
QString takeOptionValue(const QStringList& args, qsizetype& i)
{
    if (i + 1 >= args.size())
        throw UsageError(args.at(i) + QStringLiteral(" needs a value"));
    return args.at(++i);
}

bool isTemplate(const QString& fileName)
{
    // Only the last suffix counts, lowered: "A.KMF" is a template and "a.kmf.bak" is not.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    return extension == QLatin1String("kmf") || extension == QLatin1String("kmt");
}

const QList<Command>& commands()
{
    // Built once on first use; findCommand hands out pointers into it, which stay valid because
    // the list is never changed.
    static const QList<Command> list = {
        {"eval", "[--dictionary FILE.kmd] 'EXPR' | --script FILE",
         "evaluate an expression, or run a script and list its variables, resolving names as a report does", runEval,
         helpEval},
        {"dump", "FILE.kmf | FILE.kmp",
         "print a template (settings, pages, objects) or a prepared report (pages, evaluated objects) as JSON",
         runDump, helpDump},
        {"prepare", "IN.kmf -o OUT.kmp [--password P] [--var NAME=VALUE]...",
         "prepare the report (variables as expressions) and save the prepared pages", runPrepare, helpPrepare},
        {"export",
         "IN.kmp|IN.kmf -o OUT [--format NAME] [--option KEY=VALUE]... [--pages RANGE] [--password P] "
         "[--var NAME=VALUE]...",
         "write a prepared report (a template is prepared first) as text, CSV, HTML, styled HTML, RTF, table RTF, "
         "an .xlsx workbook, PDF or BMP, JPEG and TIFF pictures, chosen by OUT's extension or --format",
         runExport, helpExport},
        {"print",
         "IN.kmp|IN.kmf [--printer NAME] [--copies N] [--collate] [--pages LIST] [--odd|--even] [-o FILE.pdf] "
         "[--password P] [--var NAME=VALUE]...",
         "print a prepared report (a template is prepared first) on a printer, or into a PDF file with -o",
         runPrint, helpPrint},
        {"convert", "FILE.kmf [-o OUT.km3]",
         "write the template's XML form (.km3); without -o next to the template", runConvert, helpConvert},
    };
    return list;
}

const Command* findCommand(const QString& name)
{
    // The match is exact and case-sensitive, so "Eval" is unknown and gives nullptr.
    for (const Command& command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

void printCommandHelp(QTextStream& out, const Command& command)
{
    QString summary = QString::fromUtf8(command.summary);
    // Every summary starts in lower case; here the first letter is raised ("evaluate" becomes
    // "Evaluate") and a full stop is added, so each entry needs a non-empty summary.
    summary[0] = summary[0].toUpper();
    out << "Usage: kmreport " << command.name << ' ' << command.usage << "\n\n" << summary << ".\n\n";
    command.help(out);
    out << "\nExit status: 0 success, 1 error, 2 usage error or cancelled.\n";
}

}  // namespace kmreport

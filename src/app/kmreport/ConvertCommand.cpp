// kmreport convert FILE.kmf [-o OUT.km3]: the template's XML form.

#include "kmreport/Command.h"
#include "kmreport/LoadTemplate.h"

#include "app/Report.h"
#include "platform/Error.h"

#include <QFileInfo>

namespace kmreport {

namespace {

constexpr const char* kUsage = "Usage: kmreport convert FILE.kmf [-o OUT.km3]\n";

}  // namespace

void helpConvert(QTextStream& out)
{
    out << "The XML form is written only; no program part reads it back. It is XML in the code page\n"
           "of the stored texts, which its declaration names.\n\n"
           "Arguments:\n"
           "  FILE.kmf\n"
           "      the template\n"
           "  -o OUT.km3\n"
           "      the file to write (must end in .km3); without it, the template's name with .km3\n";
}

int runConvert(CommandContext& context)
{
    QStringList args = context.args;
    QString output;
    // -o may stand anywhere. It and its value are removed, so exactly one argument, the input,
    // must remain.
    const qsizetype option = args.indexOf(QStringLiteral("-o"));
    if (option >= 0) {
        // A trailing -o with no value is a usage error.
        if (option + 1 >= args.size()) {
            context.err << kUsage;
            return kExitUsage;
        }
        output = args.at(option + 1);
        args.remove(option, 2);
        // The check ignores case, so OUT.KM3 passes too.
        if (!output.endsWith(QLatin1String(".km3"), Qt::CaseInsensitive)) {
            context.err << "kmreport: the XML form is written to a .km3 file, not " << output << '\n';
            return kExitUsage;
        }
    }
    if (args.size() != 1) {
        context.err << kUsage;
        return kExitUsage;
    }
    const QString input = args.first();
    TkmReport report;
    // LoadTemplateFile has already reported why loading failed.
    if (!LoadTemplateFile(report, input, context.err))
        return kExitError;
    // Without -o, SaveToXmlForm receives the input file name itself.
    report.SaveToXmlForm(output.isEmpty() ? input : output);
    return kExitOk;
}

}  // namespace kmreport

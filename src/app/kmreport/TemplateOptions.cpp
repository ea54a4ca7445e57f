#include "kmreport/TemplateOptions.h"

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"
#include "kmreport/LoadTemplate.h"
#include "platform/Interaction.h"
#include "app/Report.h"

namespace kmreport {

bool TemplateOptions::Take(const QStringList& args, qsizetype& i)
{
    const QString& arg = args.at(i);
    if (arg != QLatin1String("--password") && arg != QLatin1String("--var"))
        return false;
    if (i + 1 >= args.size())
        throw UsageError(arg + QStringLiteral(" needs a value"));
    const QString value = args.at(++i);
    if (arg == QLatin1String("--password")) {
        password = value;
        return true;
    }
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    if (equals <= 0 || value.left(equals).trimmed().isEmpty())
        throw UsageError(QStringLiteral("--var takes NAME=VALUE, not '%1'").arg(value));
    variables.append({value.left(equals).trimmed(), value.mid(equals + 1)});
    return true;
}

void TemplateOptions::Help(QTextStream& out)
{
    out << "  --password P\n"
           "      answer the password form of a protected template with P\n"
           "  --var NAME=VALUE\n"
           "      set the dictionary variable NAME to the expression VALUE before preparing\n"
           "      (text in single quotes: --var \"Heading='Sales 2024'\"); may be repeated\n";
}

Prepared PrepareTemplate(TkmReport& report, const QString& fileName, const TemplateOptions& options,
                         const QString& who, QTextStream& err)
{
    if (options.password) {
        if (auto* console = dynamic_cast<TkmConsoleInteraction*>(&Interaction()))
            console->SetPassword(*options.password);
    }
    if (!LoadTemplateFile(report, fileName, err))
        return Prepared::Failed;
    for (const auto& [name, expression] : options.variables)
        report.Dictionary.VariableList.SetVariable(name, km::Variant(expression));
    switch (report.TryPrepare()) {
    case TkmPrepareResult::Prepared:
        return Prepared::Ready;
    case TkmPrepareResult::Failed:
        // The report has shown the error.
        return Prepared::Failed;
    case TkmPrepareResult::Cancelled:
        break;
    }
    err << who << ": preparation cancelled; nothing was written\n";
    return Prepared::Cancelled;
}

}  // namespace kmreport

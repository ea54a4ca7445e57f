#include "kmreport/TemplateOptions.h"

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"
#include "platform/Interaction.h"
#include "app/Report.h"
#include "model/EngineState.h"

#include <QFileInfo>
#include <QImage>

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
                         const QString& who, QTextStream& err, const std::function<bool()>& prepare)
{
    if (!QFileInfo::exists(fileName)) {
        err << who << ": " << fileName << ": no such file\n";
        return Prepared::Failed;
    }
    if (options.password) {
        if (auto* console = dynamic_cast<TkmConsoleInteraction*>(&Interaction()))
            console->SetPassword(*options.password);
    }
    bool loaded = false;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("kmt"), Qt::CaseInsensitive) == 0) {
        QStringList description;
        QImage picture;
        loaded = report.LoadTemplate(fileName, description, picture, true);
    } else {
        loaded = report.LoadFromFile(fileName);
    }
    if (!loaded) {
        err << who << ": " << fileName << ": the template could not be loaded\n";
        return Prepared::Failed;
    }
    for (const auto& [name, expression] : options.variables)
        report.Dictionary.VariableList.SetVariable(name, km::Variant(expression));
    if (prepare ? prepare() : report.Prepare())
        return Prepared::Ready;
    if (Engine().ErrorFlag) {
        err << who << ": " << fileName << ": the report could not be prepared\n";
        return Prepared::Failed;
    }
    err << who << ": preparation cancelled; nothing was written\n";
    return Prepared::Cancelled;
}

}  // namespace kmreport

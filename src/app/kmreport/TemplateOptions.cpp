/*
 * Collects the options that prepare a template and applies them. Take is called from each
 * command's argument loop and fills the password, the variables and the property settings.
 * PrepareTemplate then works in a fixed order: it hands the password to the console interaction,
 * loads the file, sets the variables, sets the dialog controls' properties, hands the same
 * settings to the console as dialog answers, and prepares. Variables and settings come after the
 * load so that they land on the loaded template's dictionary and objects. A bad setting stops the
 * run before anything is prepared.
 */
#include "kmreport/TemplateOptions.h"

#include "kmreport/Command.h"

#include "kmreport/ConsoleInteraction.h"
#include "kmreport/LoadTemplate.h"
#include "platform/Interaction.h"
#include "app/Report.h"
#include "model/EngineState.h"
#include "model/View.h"

namespace kmreport {

bool TemplateOptions::Take(const QStringList& args, qsizetype& i)
{
    const QString& arg = args.at(i);
    // For any other argument it returns false and leaves i alone, so the caller can go on and test
    // its own options.
    if (arg != QLatin1String("--password") && arg != QLatin1String("--var") && arg != QLatin1String("--set"))
        return false;
    // The value is taken before the three options are told apart, so a missing value raises the
    // same way for all of them.
    const QString value = takeOptionValue(args, i);
    if (arg == QLatin1String("--password")) {
        password = value;
        return true;
    }
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    if (arg == QLatin1String("--set")) {
        // equals > 0 requires text before the '='. Example: "Edit1.Text=Smith" gives equals 10,
        // target "Edit1.Text", dot 5, object "Edit1", property "Text", value "Smith". Without an
        // '=' the target is empty, its dot is -1, and the check below rejects it.
        const QString target = equals > 0 ? value.left(equals).trimmed() : QString();
        const qsizetype dot = target.indexOf(QLatin1Char('.'));
        // This rejects ".Text", "Edit1." and a target without a dot. Only the first dot splits, so
        // "A.B.C" gives object "A" and property "B.C".
        if (dot <= 0 || dot == target.size() - 1)
            throw UsageError(QStringLiteral("--set takes OBJECT.PROPERTY=VALUE, not '%1'").arg(value));
        // The value is everything after the first '=' and is not trimmed, so "X.Y=a=b" sets "a=b".
        settings.append({target.left(dot), target.mid(dot + 1), value.mid(equals + 1)});
        return true;
    }
    // This rejects "=x" and "  =x". The name is trimmed, and the value is kept verbatim as the
    // expression text.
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
           "      (text in single quotes: --var \"Heading='Sales 2024'\"); may be repeated\n"
           "  --set OBJECT.PROPERTY=VALUE\n"
           "      answer a control of a dialog page: its property takes VALUE as text before the\n"
           "      page runs and as the page's answer (--set Edit1.Text=Smith, --set DateEdit1.Date=2024-3-1,\n"
           "      --set CheckBox1.Checked=true, --set ComboBox1.ItemIndex=2); may be repeated\n";
}

namespace {

// Sets the properties named by --set; false (with the reason on `err`) for
// an object or property the template lacks or a value the property refuses.
bool ApplySettings(TkmReport& report, const QList<PropertySetting>& settings, const QString& who, QTextStream& err)
{
    // Settings are applied in the order given and the loop stops at the first bad one. Settings
    // applied before it stay in the report.
    for (const PropertySetting& setting : settings) {
        const QString target = setting.object + QLatin1Char('.') + setting.property;
        TkmView* view = report.FindObject(setting.object);
        if (!view) {
            err << who << ": --set " << target << ": the template has no object " << setting.object << '\n';
            return false;
        }
        if (!view->HasProperty(setting.property)) {
            err << who << ": --set " << target << ": " << setting.object << " has no property " << setting.property
                << '\n';
            return false;
        }
        try {
            // The value always goes in as text. Converting it is left to the property, which
            // raises km::Error when it refuses the value.
            view->AssignProperty(setting.property, km::Variant(setting.value));
        } catch (const km::Error& error) {
            err << who << ": --set " << target << ": " << error.message() << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

Prepared PrepareTemplate(TkmReport& report, const QString& fileName, const TemplateOptions& options,
                         const QString& who, QTextStream& err, const std::function<TkmPrepareResult()>& prepare)
{
    // The password reaches the dialog only when the installed interaction is the console one;
    // otherwise it is dropped without a word.
    if (options.password) {
        if (auto* console = dynamic_cast<TkmConsoleInteraction*>(&Interaction()))
            console->SetPassword(*options.password);
    }
    // The loader reports its own errors, so Failed adds nothing on err.
    if (!LoadTemplateFile(report, fileName, err))
        return Prepared::Failed;
    // Each variable holds the expression text as a Variant, overwriting any variable of that name
    // the template defines.
    for (const auto& [name, expression] : options.variables)
        report.Dictionary.VariableList.SetVariable(name, km::Variant(expression));
    // A setting naming a missing object or property counts as Cancelled rather than Failed, which
    // gives exit status 2.
    if (!ApplySettings(report, options.settings, who, err))
        return Prepared::Cancelled;
    // The same settings are also passed on as answers, so dialog pages shown while preparing take
    // these values without asking.
    if (auto* console = dynamic_cast<TkmConsoleInteraction*>(&Interaction()))
        console->SetDialogAnswers(options.settings);
    // A caller-supplied prepare replaces TryPrepare, but both come after the same load and
    // settings.
    switch (prepare ? prepare() : report.TryPrepare()) {
    case TkmPrepareResult::Prepared:
        return Prepared::Ready;
    case TkmPrepareResult::Failed:
        // The report has shown the error.
        return Prepared::Failed;
    case TkmPrepareResult::Cancelled:
        break;
    }
    // Only the Cancelled case gets here.
    err << who << ": preparation cancelled; nothing was written\n";
    return Prepared::Cancelled;
}

}  // namespace kmreport

// kmreport export: writes a prepared report, or a template prepared on the
// spot, in another format.

#include "kmreport/Command.h"
#include "kmreport/TemplateOptions.h"

#include "app/Report.h"
#include "export/ExportFilter.h"
#include "export/ExportFormats.h"
#include "export/PageRange.h"
#include "platform/Error.h"

#include <QHash>

#include <optional>

namespace kmreport {

namespace {

struct ExportRequest {
    // `options` keeps the KEY=VALUE pairs in the order given, and `pages` being empty tells "no
    // --pages" apart from a given range.
    QString input;
    QString output;
    QString format;
    QList<std::pair<QString, QString>> options;
    std::optional<QString> pages;
    TemplateOptions preparation;
};

// With availableOnly, formats whose Available() is false are left out; both lists are used in
// error messages.
QString formatNames(bool availableOnly)
{
    QStringList names;
    for (const TkmExportFormat& format : ExportFormats()) {
        if (!availableOnly || format.Available())
            names << format.Name;
    }
    return names.join(QStringLiteral(", "));
}

ExportRequest parse(const QStringList& args)
{
    ExportRequest request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // TemplateOptions looks at each argument first, and when it takes one the loop moves on to
        // the next.
        if (request.preparation.Take(args, i))
            continue;
        // The lambda captures i by reference, so takeOptionValue can step the loop past the value
        // it reads.
        auto value = [&] { return takeOptionValue(args, i); };
        if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            request.output = value();
        } else if (arg == QLatin1String("--format")) {
            request.format = value();
        } else if (arg == QLatin1String("--pages")) {
            request.pages = value();
        } else if (arg == QLatin1String("--option")) {
            const QString option = value();
            const qsizetype equals = option.indexOf(QLatin1Char('='));
            // Both a missing '=' (-1) and an empty key (0) are rejected: "=x" fails, "Sep=;" gives
            // key "Sep" and value ";", and "Title=" gives an empty value.
            if (equals <= 0)
                throw UsageError(QStringLiteral("--option wants KEY=VALUE, not '%1'").arg(option));
            // The key is trimmed but the value is not, so spaces in a value are kept.
            request.options.append({option.left(equals).trimmed(), option.mid(equals + 1)});
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (request.input.isEmpty()) {
            request.input = arg;
        } else {
            throw UsageError(QStringLiteral("more than one input file ('%1')").arg(arg));
        }
    }
    if (request.input.isEmpty() || request.output.isEmpty())
        throw UsageError(QStringLiteral("export needs an input file and -o OUTPUT"));
    // --var and --password make sense only when the input is a template that will be prepared.
    if (request.preparation.Given() && !isTemplate(request.input))
        throw UsageError(QStringLiteral("--var and --password apply to a template (.kmf, .kmt), not to '%1'")
                             .arg(request.input));
    return request;
}

const TkmExportFormat& chooseFormat(const ExportRequest& request)
{
    // An explicit --format wins; otherwise the format is guessed from the output's extension.
    const TkmExportFormat* format =
        request.format.isEmpty() ? ExportFormatForFile(request.output) : FindExportFormat(request.format);
    // A null result is reported differently depending on whether it came from the extension or
    // from the given name.
    if (!format && request.format.isEmpty())
        throw UsageError(QStringLiteral("cannot tell the format from '%1'; name it with --format (%2)")
                             .arg(request.output, formatNames(false)));
    if (!format)
        throw UsageError(QStringLiteral("unknown format '%1' (formats: %2)").arg(request.format, formatNames(false)));
    // A known but unavailable format is raised as km::Error rather than UsageError, and the
    // message lists only the formats that are available.
    if (!format->Available())
        throw km::Error(QStringLiteral("format not available: %1 (available: %2)")
                            .arg(format->Name, formatNames(true)));
    return *format;
}

// What each format writes, for --help.
QString formatDescription(const QString& name)
{
    static const QHash<QString, const char*> descriptions = {
        {QStringLiteral("txt"), "plain text in character columns, pages ending with a form feed"},
        {QStringLiteral("csv"), "one delimited record per text line (UTF8=true: UTF-8 with a byte-order mark)"},
        {QStringLiteral("htm"), "one HTML table, a row per text line"},
        {QStringLiteral("html"), "styled HTML, every object a positioned box; files beside it in NAME.files/"},
        {QStringLiteral("rtf"), "Rich Text in line slots, or a table per page with ConvertToTable=true"},
        {QStringLiteral("rtf-table"), "Rich Text keeping every object in place as a one-cell table row"},
        {QStringLiteral("xlsx"),
         "a workbook of one sheet: a cell grid from the edges of all objects, numbers and dates typed, "
         "the report's paper"},
        {QStringLiteral("bmp"), "one picture per page, NAME_1.bmp, NAME_2.bmp, ..."},
        {QStringLiteral("jpeg"), "one picture per page, NAME_1.jpg, ..."},
        {QStringLiteral("tiff"), "one picture per page, NAME_1.tif, ..."},
        {QStringLiteral("pdf"), "one PDF page per prepared page, drawn as printed, text selectable"},
    };
    // A name without an entry gets an empty description.
    return QString::fromUtf8(descriptions.value(name, ""));
}

// The values an option takes, as typed after --option KEY=.
QString optionValues(const TkmFilterOption& option)
{
    // Each option type maps to the text a user would type after KEY=; Enum and Set list their
    // members.
    switch (option.Type) {
    case TkmOptionType::Boolean: return QStringLiteral("true|false");
    case TkmOptionType::Integer: return QStringLiteral("whole number");
    case TkmOptionType::Real: return QStringLiteral("number");
    case TkmOptionType::Char: return QStringLiteral("character");
    case TkmOptionType::Text: return QStringLiteral("text");
    case TkmOptionType::Color: return QStringLiteral("colour 0xBBGGRR");
    case TkmOptionType::Enum: return option.Members.join(QLatin1Char('|'));
    case TkmOptionType::Set: return QStringLiteral("any of ") + option.Members.join(QLatin1Char(','));
    }
    // A type not listed above gives an empty text.
    return {};
}

}  // namespace

void helpExport(QTextStream& out)
{
    out << "The format comes from OUT's extension or from --format. A template (.kmf, .kmt) is prepared\n"
           "first, as `kmreport prepare` does. The output appears only when the export is complete; a\n"
           "failed or cancelled export (Ctrl+C, exit 2) leaves no file.\n\n"
           "Arguments:\n"
           "  IN.kmp, IN.kmf, IN.kmt\n"
           "      a prepared report, or a template to prepare\n"
           "  -o OUT, --output OUT\n"
           "      the file to write (picture formats write OUT_1.ext, OUT_2.ext, ... instead)\n"
           "  --format NAME\n"
           "      the format, whatever OUT is called\n"
           "  --option KEY=VALUE\n"
           "      set an option of the format by its name (case does not matter); may be repeated\n"
           "  --pages RANGE\n"
           "      export only these pages (2-3, 1,3,5-12); numbers beyond the last page are ignored\n";
    TemplateOptions::Help(out);
    out << "\nFormats (NAME (extensions): what it writes) and their options (KEY: values (default)):\n";
    // Every format is listed, but options are shown only for available formats, because reading
    // them needs a filter instance.
    for (const TkmExportFormat& format : ExportFormats()) {
        out << "\n  " << format.Name;
        if (!format.Extensions.isEmpty())
            out << " (." << format.Extensions.join(QStringLiteral(", .")) << ')';
        out << ": " << formatDescription(format.Name) << '\n';
        if (!format.Available())
            continue;
        // A fresh filter is created so that its option list and its initial values can be read.
        const std::unique_ptr<TkmExportFilter> filter = format.Create();
        for (const TkmFilterOption& option : filter->Options().List()) {
            // Dialogs are never shown on the command line.
            if (option.Name == QLatin1String("ShowDialog") || option.Name == QLatin1String("Default"))
                continue;
            // A fresh filter's value is the default; an empty one is shown as "none".
            const QString initial = filter->Options().ReadText(option.Name);
            out << "      " << option.Name << ": " << optionValues(option) << " (default "
                << (initial.isEmpty() ? QStringLiteral("none") : initial) << ")\n";
        }
    }
}

int runExport(CommandContext& context)
{
    ExportRequest request;
    const TkmExportFormat* format = nullptr;
    try {
        // Both parse errors and format-choice errors are UsageError and end with the usage exit
        // code.
        request = parse(context.args);
        format = &chooseFormat(request);
    } catch (const UsageError& e) {
        context.err << "kmreport export: " << e.message() << '\n';
        return kExitUsage;
    }
    std::unique_ptr<TkmExportFilter> filter = format->Create();
    // Dialogs are turned off so the filter never waits for input on the command line.
    filter->ShowDialog = false;
    TkmPageRange pages;
    try {
        // Bad option keys or values and a bad page range are both reported as usage errors before
        // anything is loaded.
        for (const auto& [key, value] : request.options)
            filter->Options().AssignText(key, value);
        if (request.pages)
            pages = TkmPageRange::Parse(*request.pages);
    } catch (const km::Error& e) {
        context.err << "kmreport export: " << e.message() << '\n';
        return kExitUsage;
    }
    // When the filter's AcceptPageRange returns true, the range is replaced by an empty
    // TkmPageRange before exporting.
    if (filter->AcceptPageRange(pages))
        pages = TkmPageRange();
    TkmReport report;
    if (isTemplate(request.input)) {
        // Prepared and exported in one go: the pages need not be kept.
        switch (PrepareTemplate(report, request.input, request.preparation, QStringLiteral("kmreport export"),
                                context.err,
                                [&] { return report.PrepareAndExport(*filter, request.output, pages); })) {
        case Prepared::Ready: return kExitOk;
        case Prepared::Failed: return kExitError;
        case Prepared::Cancelled: return kExitUsage;
        }
    }
    // Any input that is not a template is loaded as a prepared report.
    report.LoadPrepared(request.input);
    // A false result means the export was cancelled, and the output was not written.
    if (!report.ExportPrepared(*filter, request.output, pages)) {
        context.err << "kmreport export: cancelled; " << request.output << " was not written\n";
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace kmreport

// kmreport export: writes a prepared report, or a template prepared on the
// spot, in another format.

#include "kmreport/Command.h"

#include "app/Report.h"
#include "export/ExportFilter.h"
#include "export/ExportFormats.h"
#include "export/PageRange.h"
#include "model/EngineState.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QImage>

#include <optional>

namespace kmreport {

namespace {

struct ExportRequest {
    QString input;
    QString output;
    QString format;
    QList<std::pair<QString, QString>> options;
    std::optional<QString> pages;
};

class UsageError : public km::Error {
    using km::Error::Error;
};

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
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw UsageError(arg + QStringLiteral(" needs a value"));
            return args.at(++i);
        };
        if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            request.output = value();
        } else if (arg == QLatin1String("--format")) {
            request.format = value();
        } else if (arg == QLatin1String("--pages")) {
            request.pages = value();
        } else if (arg == QLatin1String("--option")) {
            const QString option = value();
            const qsizetype equals = option.indexOf(QLatin1Char('='));
            if (equals <= 0)
                throw UsageError(QStringLiteral("--option wants KEY=VALUE, not '%1'").arg(option));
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
    return request;
}

const TkmExportFormat& chooseFormat(const ExportRequest& request)
{
    const TkmExportFormat* format =
        request.format.isEmpty() ? ExportFormatForFile(request.output) : FindExportFormat(request.format);
    if (!format && request.format.isEmpty())
        throw UsageError(QStringLiteral("cannot tell the format from '%1'; name it with --format (%2)")
                             .arg(request.output, formatNames(false)));
    if (!format)
        throw UsageError(QStringLiteral("unknown format '%1' (formats: %2)").arg(request.format, formatNames(false)));
    if (!format->Available())
        throw km::Error(QStringLiteral("format not available: %1 (available: %2)")
                            .arg(format->Name, formatNames(true)));
    return *format;
}

enum class Loaded { Ready, Failed, Cancelled };

// Reads a prepared report, or loads a template (.kmf, .kmt) and prepares it.
Loaded loadPages(TkmReport& report, const QString& fileName, QTextStream& err)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension != QLatin1String("kmf") && extension != QLatin1String("kmt")) {
        report.LoadPrepared(fileName);
        return Loaded::Ready;
    }
    if (!QFileInfo::exists(fileName)) {
        err << "kmreport export: " << fileName << ": no such file\n";
        return Loaded::Failed;
    }
    QStringList description;
    QImage picture;
    const bool loaded = extension == QLatin1String("kmt") ? report.LoadTemplate(fileName, description, picture, true)
                                                          : report.LoadFromFile(fileName);
    if (!loaded) {
        err << "kmreport export: " << fileName << ": the template could not be loaded\n";
        return Loaded::Failed;
    }
    if (report.Prepare())
        return Loaded::Ready;
    if (Engine().ErrorFlag) {
        err << "kmreport export: " << fileName << ": the report could not be prepared\n";
        return Loaded::Failed;
    }
    err << "kmreport export: preparation cancelled; nothing was written\n";
    return Loaded::Cancelled;
}

}  // namespace

int runExport(CommandContext& context)
{
    ExportRequest request;
    const TkmExportFormat* format = nullptr;
    try {
        request = parse(context.args);
        format = &chooseFormat(request);
    } catch (const UsageError& e) {
        context.err << "kmreport export: " << e.message() << '\n';
        return kExitUsage;
    }
    std::unique_ptr<TkmExportFilter> filter = format->Create();
    filter->ShowDialog = false;
    TkmPageRange pages;
    try {
        for (const auto& [key, value] : request.options)
            filter->Options().AssignText(key, value);
        if (request.pages)
            pages = TkmPageRange::Parse(*request.pages);
    } catch (const km::Error& e) {
        context.err << "kmreport export: " << e.message() << '\n';
        return kExitUsage;
    }
    TkmReport report;
    switch (loadPages(report, request.input, context.err)) {
    case Loaded::Ready: break;
    case Loaded::Failed: return kExitError;
    case Loaded::Cancelled: return kExitUsage;
    }
    if (filter->AcceptPageRange(pages))
        pages = TkmPageRange();
    if (!report.ExportPrepared(*filter, request.output, pages)) {
        context.err << "kmreport export: cancelled; " << request.output << " was not written\n";
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace kmreport

// kmreport print IN.kmp|IN.kmf: prints a prepared report, or a template
// prepared on the spot, on a printer or into a PDF file.

#include "kmreport/Command.h"
#include "kmreport/TemplateOptions.h"

#include "app/Report.h"
#include "output/PageList.h"
#include "output/PdfFileDevice.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"


#include <climits>
#include <optional>

namespace kmreport {

namespace {

// The parsed form of one print command line.
struct PrintRequest {
    QString input;
    QString output;
    std::optional<QString> printer;
    // The starting values are an empty page list (PageList), one copy, all pages and no collation.
    TkmPrintParams params{QString(), 1, TkmPrintParams::AllPages, false};
    TemplateOptions preparation;
};

PrintRequest parse(const QStringList& args)
{
    PrintRequest request;
    // Set by the first --odd or --even, so a second one, even a repeat of the same option, is
    // rejected.
    bool which = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // The template options are tried first and Take advances i past their value. That keeps
        // --var and the others out of the unknown-option branch below.
        if (request.preparation.Take(args, i))
            continue;
        // Reads the argument after the option through the shared index i, so the loop resumes
        // after the value.
        auto value = [&] { return takeOptionValue(args, i); };
        if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            request.output = value();
        } else if (arg == QLatin1String("--printer")) {
            request.printer = value();
        } else if (arg == QLatin1String("--copies")) {
            const QString text = value();
            bool ok = false;
            // toInt fails on "abc" and on "2.5". "0" converts, but the check below rejects it.
            request.params.Copies = text.toInt(&ok);
            if (!ok || request.params.Copies < 1)
                throw UsageError(QStringLiteral("--copies takes a number of at least 1, not '%1'").arg(text));
        } else if (arg == QLatin1String("--collate")) {
            request.params.Collate = true;
        } else if (arg == QLatin1String("--pages")) {
            request.params.PageList = value();
            try {
                // The list is parsed against INT_MAX pages only to check its syntax, since the
                // report's length is not known yet. The real parse against the page count happens
                // in printsAnything. A km::Error becomes a UsageError so that exit status 2
                // follows.
                TkmPageList::Parse(request.params.PageList, INT_MAX);
            } catch (const km::Error& e) {
                throw UsageError(e.message());
            }
        } else if (arg == QLatin1String("--odd") || arg == QLatin1String("--even")) {
            if (which)
                throw UsageError(QStringLiteral("--odd and --even exclude each other"));
            which = true;
            request.params.Which = arg == QLatin1String("--odd") ? TkmPrintParams::OddPages : TkmPrintParams::EvenPages;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            throw UsageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (request.input.isEmpty()) {
            request.input = arg;
        } else {
            throw UsageError(QStringLiteral("more than one input file ('%1')").arg(arg));
        }
    }
    if (request.input.isEmpty())
        throw UsageError(QStringLiteral("print needs a prepared report or a template"));
    // printer is an optional while output is a string, so "--printer" with any name conflicts with
    // any non-empty -o.
    if (request.printer && !request.output.isEmpty())
        throw UsageError(QStringLiteral("--printer and -o exclude each other"));
    if (request.preparation.Given() && !isTemplate(request.input))
        throw UsageError(QStringLiteral("--var and --password apply to a template (.kmf, .kmt), not to '%1'")
                             .arg(request.input));
    return request;
}

// Whether the job prints any page of a report of that many pages.
bool printsAnything(const TkmPrintParams& params, int pageCount)
{
    const TkmPageList list = TkmPageList::Parse(params.PageList, pageCount);
    for (int n = 1; n <= pageCount; ++n) {
        // With --even, n=3 gives (false)==(true), so the page is skipped; n=4 gives false==false,
        // so it is kept. A one-page report with --even keeps nothing and returns false.
        const bool kept = params.Which == TkmPrintParams::AllPages || (params.Which == TkmPrintParams::OddPages) == (n % 2 != 0);
        if (kept && list.Contains(n))
            return true;
    }
    return false;
}

// Takes the host's printers and selects the one asked for (or the default
// one); raises when there is none.
void selectPrinter(const std::optional<QString>& name)
{
    km::TkmPrinter& printer = km::printerState().PrinterModel;
    // The platform printer is attached here, so the host's printers are only queried when the job
    // actually goes to a printer.
    printer.AttachPrinter(std::make_unique<km::QtPlatformPrinter>());
    QStringList names = printer.PrinterNames();
    // The virtual printer's entry is dropped, so it neither counts as installed nor appears in the
    // list of names in errors.
    names.removeAt(printer.VirtualPrinterIndex());
    if (names.isEmpty())
        throw km::Error(QStringLiteral("no printer is installed; print into a file with -o FILE.pdf"));
    // Without --printer, whatever printer the model has selected is kept.
    if (!name)
        return;
    const qsizetype index = names.indexOf(*name);
    if (index < 0)
        throw km::Error(QStringLiteral("there is no printer '%1' (printers: %2)").arg(*name, names.join(QStringLiteral(", "))));
    printer.SetPrinterIndex(static_cast<int>(index));
    // The index is read back because the model can refuse it. The km::Error raised here goes up
    // through runPrint to main, which exits with 1.
    if (printer.PrinterIndex() != index)
        throw km::Error(QStringLiteral("the printer '%1' cannot be used").arg(*name));
}

}  // namespace

void helpPrint(QTextStream& out)
{
    out << "A template (.kmf, .kmt) is prepared first, as `kmreport prepare` does. Without -o the pages go\n"
           "to a printer of the host (CUPS); a change of paper between pages starts a new print job.\n\n"
           "Arguments:\n"
           "  IN.kmp, IN.kmf, IN.kmt\n"
           "      a prepared report, or a template to prepare\n"
           "  --printer NAME\n"
           "      the printer to print on (default: the host's default printer)\n"
           "  -o FILE.pdf, --output FILE.pdf\n"
           "      print into a PDF file instead of a printer (written when the job is complete)\n"
           "  --copies N\n"
           "      print N copies (default 1)\n"
           "  --collate\n"
           "      collate the copies (whole sets); without it each page is printed N times in a row\n"
           "  --pages LIST\n"
           "      print only these pages: 1,3,5-12; 5- runs to the last page; numbers beyond the last page\n"
           "      and spans given backwards (7-5) name no page\n"
           "  --odd, --even\n"
           "      print only the odd or the even pages (of those the list names)\n";
    TemplateOptions::Help(out);
}

int runPrint(CommandContext& context)
{
    PrintRequest request;
    try {
        // Only a UsageError is caught here. A km::Error from a prepared report that cannot be
        // loaded or a printer that cannot be selected goes on up to the caller.
        request = parse(context.args);
    } catch (const UsageError& e) {
        context.err << "kmreport print: " << e.message() << '\n';
        // Usage errors exit with 2 and the "kmreport print:" prefix.
        return kExitUsage;
    }
    TkmReport report;
    if (!isTemplate(request.input)) {
        report.LoadPrepared(request.input);
    } else {
        // Failed exits with 1 because the error was already shown. Cancelled, which includes a bad
        // --set, exits with 2.
        switch (PrepareTemplate(report, request.input, request.preparation, QStringLiteral("kmreport print"),
                                context.err)) {
        case Prepared::Ready: break;
        case Prepared::Failed: return kExitError;
        case Prepared::Cancelled: return kExitUsage;
        }
    }
    // This check runs before a printer is chosen or a PDF file is opened, so a page selection that
    // matches nothing leaves no empty file and no job.
    if (!printsAnything(request.params, report.PreparedPages.Count())) {
        context.err << "kmreport print: the pages asked for are not in the report (" << report.PreparedPages.Count()
                    << " pages); nothing was printed\n";
        return kExitError;
    }
    bool done = false;
    if (!request.output.isEmpty()) {
        TkmPdfFileDevice file(request.output);
        // The PDF path hands all parameters to the file device overload, while the printer path
        // passes them one by one to the currently selected printer.
        done = report.PrintPrepared(request.params, file);
    } else {
        selectPrinter(request.printer);
        done = report.PrintPrepared(request.params.PageList, request.params.Copies, request.params.Which,
                                    request.params.Collate);
    }
    // PrintPrepared returns false when the job is cancelled, and that exits with 2, like a
    // cancelled preparation.
    if (!done) {
        context.err << "kmreport print: cancelled\n";
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace kmreport

// kmreport dump FILE: the loaded template as JSON.

#include "kmreport/Command.h"
#include "kmreport/LoadTemplate.h"

#include "app/Report.h"
#include "model/BandTypes.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "formats/PreparedPages.h"
#include "platform/Locale.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kmreport {

namespace {

// Turns a stored numeric date into text with one fixed pattern, so every date in the JSON reads
// the same way.
QString dateText(double value) { return km::datetime::format(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value); }

QJsonObject objectJson(TkmView& view)
{
    // Every object gets class, name, position and size; band views add their band type, and memos
    // add their lines.
    QJsonObject o{{QStringLiteral("class"), view.ClassName()},
                  {QStringLiteral("name"), view.Name},
                  {QStringLiteral("x"), view.Left},
                  {QStringLiteral("y"), view.Top},
                  {QStringLiteral("dx"), view.Width},
                  {QStringLiteral("dy"), view.Height}};
    if (view.IsBandView()) {
        // Only the low seven bits are reported as the band type: a stored 130 gives 130 & 127 = 2,
        // and the name is looked up from that same masked code.
        o.insert(QStringLiteral("bandType"), view.FrameTyp & 127);
        o.insert(QStringLiteral("bandTypeName"), BandTypeCodeName(view.FrameTyp & 127));
    }
    if (view.ObjKind == okMemo) {
        // The marks of continued paragraphs in a split text are not text.
        QStringList lines = view.Memo;
        // Every paragraph mark is removed wherever it appears in a line, leaving only the printed
        // text.
        lines.replaceInStrings(QString(kParagraphMark), QString());
        o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(lines));
    }
    return o;
}

QJsonObject pageJson(const TkmPage& page)
{
    QJsonArray objects;
    // Objects appear in the order of the page's ObjectList.
    for (TkmView* v : page.ObjectList())
        objects.append(objectJson(*v));
    return QJsonObject{
        {QStringLiteral("type"), page.PageType == ptDialog ? QStringLiteral("dialog") : QStringLiteral("report")},
        {QStringLiteral("name"), page.Name},
        {QStringLiteral("paper"), QJsonObject{{QStringLiteral("size"), page.PaperSize},
                                             {QStringLiteral("width"), page.PaperWidth},
                                             {QStringLiteral("height"), page.PaperHeight},
                                             {QStringLiteral("orientation"), page.Orientation ? QStringLiteral("landscape")
                                                                                              : QStringLiteral("portrait")}}},
        {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), page.LeftMarginValue},
                                               {QStringLiteral("top"), page.TopMarginValue},
                                               {QStringLiteral("right"), page.RightMarginValue},
                                               {QStringLiteral("bottom"), page.BottomMarginValue}}},
        {QStringLiteral("columns"), page.Columns},
        {QStringLiteral("columnGap"), page.ColumnGap},
        {QStringLiteral("objects"), objects}};
}

QJsonObject reportJson(const TkmReport& report)
{
    QJsonArray pages;
    // Pages appear in the order of report.Pages.
    for (int i = 0; i < report.Pages.Count(); ++i)
        pages.append(pageJson(*report.Pages[i]));
    // The password itself is never shown, only whether there is one.
    return QJsonObject{
        {QStringLiteral("report"),
         QJsonObject{{QStringLiteral("useDefaultPrinter"), report.UseDefaultPrinter},
                     {QStringLiteral("doublePass"), report.DoublePassReport},
                     {QStringLiteral("printerName"), report.PrinterName},
                     {QStringLiteral("comment"), report.ReportComment},
                     {QStringLiteral("name"), report.ReportName},
                     {QStringLiteral("author"), report.ReportAuthor},
                     {QStringLiteral("version"), QStringList{report.VersionMajor, report.VersionMinor,
                                                             report.VersionRelease, report.VersionBuild}
                                                     .join(QLatin1Char('.'))},
                     {QStringLiteral("passwordProtected"), report.PasswordProtected != 0},
                     {QStringLiteral("created"), dateText(report.CreateDate)},
                     {QStringLiteral("lastChange"), dateText(report.LastChange)}}},
        {QStringLiteral("pages"), pages}};
}

// A prepared report: per page its paper and the objects as they were
// evaluated.
QJsonObject preparedJson(TkmReport& report)
{
    TkmEMFPages& prepared = report.PreparedPages;
    QJsonArray pages;
    for (int i = 0; i < prepared.Count(); ++i) {
        TkmPreparedPage& record = prepared.Pages(i);
        // ObjectsToPage gives record i's page with its evaluated objects. They are read into JSON
        // before the record's page is released at the end of the iteration, so only one page's
        // views are held at a time.
        TkmPage& page = prepared.ObjectsToPage(i);
        QJsonArray objects;
        for (TkmView* v : page.ObjectList())
            objects.append(objectJson(*v));
        pages.append(QJsonObject{
            {QStringLiteral("paper"), QJsonObject{{QStringLiteral("size"), record.PaperSize},
                                                 {QStringLiteral("width"), record.PaperWidth},
                                                 {QStringLiteral("height"), record.PaperHeight},
                                                 {QStringLiteral("orientation"),
                                                  record.Orientation ? QStringLiteral("landscape")
                                                                     : QStringLiteral("portrait")}}},
            {QStringLiteral("width"), record.Metrics.PageWidth},
            {QStringLiteral("height"), record.Metrics.PageHeight},
            {QStringLiteral("objects"), objects}});
        // Views exist only while a page is looked at.
        record.Page.reset();
    }
    return QJsonObject{{QStringLiteral("pageCount"), prepared.Count()}, {QStringLiteral("pages"), pages}};
}

bool isPreparedFile(const QString& fileName)
{
    // Only a .kmp suffix, in any case, counts as prepared; every other name is loaded as a
    // template.
    return QFileInfo(fileName).suffix().compare(QLatin1String("kmp"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void helpDump(QTextStream& out)
{
    out << "A template prints its report settings and every page with its paper, margins and objects;\n"
           "a prepared report (.kmp) prints its page count and per page the paper and the objects as\n"
           "they were evaluated (text objects with their printed lines). Paper sizes are in tenths of a\n"
           "millimetre, positions and sizes in report units. The password is never printed.\n";
}

int runDump(CommandContext& context)
{
    // Exactly one file argument is accepted.
    if (context.args.size() != 1) {
        context.err << "Usage: kmreport dump FILE.kmf | FILE.kmp\n";
        return kExitUsage;
    }
    const QString fileName = context.args.first();
    // Existence is checked up front, so a missing file gets the same message whether it would be
    // prepared or a template.
    if (!QFileInfo::exists(fileName)) {
        context.err << "kmreport: " << fileName << ": no such file\n";
        return kExitError;
    }
    TkmReport report;
    if (isPreparedFile(fileName)) {
        // Failures of LoadPrepared arrive as std::exception and are printed with their UTF-8
        // message.
        try {
            report.LoadPrepared(fileName);
        } catch (const std::exception& error) {
            context.err << "kmreport: " << fileName << ": " << QString::fromUtf8(error.what()) << '\n';
            return kExitError;
        }
        // The JSON is written indented to stdout, while errors go to stderr.
        context.out << QJsonDocument(preparedJson(report)).toJson(QJsonDocument::Indented);
        return kExitOk;
    }
    // LoadTemplateFile has already printed the reason on failure.
    if (!LoadTemplateFile(report, fileName, context.err))
        return kExitError;
    context.out << QJsonDocument(reportJson(report)).toJson(QJsonDocument::Indented);
    return kExitOk;
}

}  // namespace kmreport

#pragma once

#include "formats/PreparedPages.h"
#include "model/Page.h"
#include "platform/Variant.h"
#include "script/DataDictionary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QIODevice;
class QImage;
class QObject;
class TkmBand;
class TkmView;
class TkmDataset;
class TkmExportFilter;
namespace km {
class StreamReader;
class StreamWriter;
}

enum TkmReportType { rtSimple, rtMultiple };

// How reading a template ended.
enum class TkmLoadResult {
    // Read and accepted.
    Loaded,
    // Read, but the objects of classes that are not registered were left
    // out; the user has been told which.
    Incomplete,
    // Not a template this program reads; the user has been told.
    Unreadable,
    // Protected, and the password was not given or wrong: the template was
    // dropped.
    Refused,
    // An empty stream: nothing changed.
    Empty,
    // No such file: nothing changed.
    Missing,
};
// How preparing a report ended.
enum class TkmPrepareResult {
    // The prepared pages are built.
    Prepared,
    // Stopped by the user (progress window, dialog page); no error.
    Cancelled,
    // An error stopped it; it has been shown to the user.
    Failed,
};

// What reading the body of a template had to leave out or could not read.
struct TkmLoadProblems {
    // Class names of objects that are not registered, each followed by a
    // carriage return, once per record.
    QString MissingClasses;
    // One line for each object record that could not be read completely:
    // the object and the reader's message.
    QStringList DamagedObjects;

    bool Empty() const { return MissingClasses.isEmpty() && DamagedObjects.isEmpty(); }
};

// Whether the report now holds the template that was read, whole or not.
inline bool IsLoaded(TkmLoadResult result)
{
    return result == TkmLoadResult::Loaded || result == TkmLoadResult::Incomplete;
}

// What a report holds: its template (pages, dictionary, settings and report
// information), its prepared pages, the events a preparation fires and the
// run state of the preparation, export or print in hand; and the template,
// template-with-description and prepared-report files it is read from and
// written to. The report component (TkmReportDocument) adds the operations that
// prepare, export, preview, print and design it.
class TkmReportDocument {
public:
    TkmReportDocument();
    virtual ~TkmReportDocument();
    TkmReportDocument(const TkmReportDocument&) = delete;
    TkmReportDocument& operator=(const TkmReportDocument&) = delete;

    // Published properties that preparation reads.
    TkmDataset* Dataset = nullptr;
    bool PrintIfEmpty = true;
    TkmReportType ReportType = rtSimple;
    bool ShowProgress = true;
    QString Title;
    QString Name = QStringLiteral("kmReport1");

    // Events.
    std::function<void()> OnBeginDoc;
    std::function<void()> OnEndDoc;
    std::function<void(int pageNo)> OnBeginPage;
    std::function<void(int pageNo)> OnEndPage;
    std::function<void(const QString& name, km::Variant& value)> OnGetValue;
    std::function<void(QStringList& lines, TkmView* view)> OnBeforePrint;
    std::function<void(const QString& name, const km::Variant& p1, const km::Variant& p2, const km::Variant& p3,
                       km::Variant& value)>
        OnUserFunction;
    std::function<void(int count)> OnProgress;
    std::function<void(TkmBand* band)> OnBeginBand;
    std::function<void(TkmBand* band)> OnEndBand;
    std::function<void(TkmBand* band)> OnBeginColumn;
    std::function<void(int column, int& width)> OnPrintColumn;
    // Set: the program forms the page itself (showing bands by name).
    std::function<void(TkmPage& page)> OnManualBuild;
    // Called for every data component (connection, table, query) of a
    // dialog page when the page starts, with the component as sender.
    std::function<void(QObject* sender)> OnCustomizeObject;

    // Template.
    TkmPages Pages;
    TkmDataDictionary Dictionary;
    TkmEMFPages PreparedPages;
    QString FileName;
    bool UseDefaultPrinter = false;
    bool DoublePassReport = false;
    QString PrinterName;

    // Report information.
    QString ReportComment, ReportName, ReportAuthor;
    QString VersionMajor, VersionMinor, VersionRelease, VersionBuild;
    QString Password;
    std::uint8_t GeneratorVersion = 88;
    std::uint8_t PasswordProtected = 0;
    double CreateDate = 0;
    double LastChange = 0;

    // Run state.
    TkmPage* CurrentPage = nullptr;
    bool Terminated = false;
    bool FinalPass = false;
    bool DoublePass = false;
    bool BuiltHere = false;
    bool WriteXmlForm = false;
    std::uint8_t Modified = 0;
    // The export filter being driven over the prepared pages, or none.
    TkmExportFilter* CurrentFilter = nullptr;
    // Prefix of the progress window's first label.
    QString ProgressPrefix;

    // The reports a composite report prepares one after another, in order;
    // none for a simple report.
    virtual bool IsComposite() const { return false; }
    virtual QList<TkmReportDocument*> ComposedReports() const { return {}; }

    void ResetInfo();

    // The template stream. A load tells the user what went wrong and
    // answers how it ended.
    TkmLoadResult LoadFromStream(QIODevice& device);
    void SaveToStream(QIODevice& device);
    // The body of the template stream: settings, pages, objects and
    // dictionary (also the body of a template with description). Objects of
    // classes that are not registered are left out and damaged object
    // records skipped; what was left out is answered, and every object read
    // gets its after-load step. A stream that cannot be read raises.
    TkmLoadProblems LoadPagesFromStream(km::StreamReader& stream);
    void SavePagesToStream(km::StreamWriter& stream);
    // Missing when the name is not an existing file (a folder is not one);
    // FileName changes only when the template was loaded.
    TkmLoadResult LoadFromFile(const QString& fileName);
    // Replaces the file only once the whole template has been written.
    void SaveToFile(const QString& fileName);
    // Writes the XML form under the name with its extension replaced by
    // ".km3"; the template itself is not changed.
    void SaveToXmlForm(const QString& fileName);
    // Template with description: with `loadPages` the pages are loaded into
    // this report, otherwise only the description and picture are read.
    // Missing when the file cannot be opened; Incomplete (and the user told)
    // when classes are missing; a damaged file raises.
    TkmLoadResult LoadTemplate(const QString& fileName, QStringList& description, QImage& picture, bool loadPages);
    void SaveTemplate(const QString& fileName, const QStringList& description, const QImage& picture);
    // Prepared-report files (.kmp).
    void LoadPrepared(const QString& fileName);
    void SavePrepared(const QString& fileName);
    // First object of that name on any page, pages in order.
    TkmView* FindObject(const QString& name) const;
    // Frees all pages and the dictionary's contents, clears DoublePassReport.
    virtual void Clear();
    void SelectPrinter(const QString& printerName);
    void ReportProgress(int count);

    // After reading a protected template from a file: asks for the password
    // and discards the template when it is wrong or not given. True when the
    // template stays.
    bool CheckPassword(bool fromMemory);
    // Drops the template: report information reset, FileName "Untitled",
    // one empty report page.
    void DiscardTemplate();

private:
    // Tells the user what a load left out; Incomplete when it left out
    // anything, else Loaded.
    static TkmLoadResult ShowLoadProblems(const TkmLoadProblems& problems);
    void ReadInfo(km::StreamReader& stream);
    void WriteInfo(km::StreamWriter& stream) const;
};

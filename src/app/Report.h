#pragma once

#include "formats/PreparedPages.h"
#include "model/Page.h"
#include "script/DataDictionary.h"
#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class QImage;
class TkmBand;
class TkmView;
class TkmDataset;
class TkmExportFilter;
class TkmPageRange;
class TkmReport;

enum TkmReportType { rtSimple, rtMultiple };
enum TkmPreviewZoom { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };

// The designer window, as the report sees it. The designer's own library
// registers a factory for it; the report creates designers only through it.
class TkmReportDesigner {
public:
    virtual ~TkmReportDesigner() = default;
    // Shows the designer modally; returns its modal result.
    virtual int ShowModal() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;
};

// flag 1: the designer opened by Design; 0: one opened to edit a prepared page.
using TkmDesignerClass = std::function<std::unique_ptr<TkmReportDesigner>(TkmReport& report, int flag)>;
void RegisterDesignerClass(TkmDesignerClass designerClass);
const TkmDesignerClass& DesignerClass();

// A report: owns its template (pages and report information) and is where
// every main operation starts.
class TkmReport {
public:
    TkmReport();
    virtual ~TkmReport();
    TkmReport(const TkmReport&) = delete;
    TkmReport& operator=(const TkmReport&) = delete;

    // Published properties.
    TkmDataset* Dataset = nullptr;
    int DefaultCopies = 1;
    bool DefaultCollate = true;
    bool GrayedButtons = false;
    TkmPreviewZoom InitialZoom = pzDefault;
    bool MDIPreview = false;
    bool ModalPreview = true;
    bool ModifyPrepared = true;
    int PreviewButtons = 127;
    bool PrintIfEmpty = true;
    TkmReportType ReportType = rtSimple;
    bool ShowPrintDialog = true;
    bool ShowProgress = true;
    bool StoreInDFM = false;
    QString Title;
    bool RebuildPrinter = false;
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

    void ResetInfo();

    // The template stream. A load reports errors to the user and answers
    // whether a template was read and accepted.
    bool LoadFromStream(QIODevice& device);
    void SaveToStream(QIODevice& device);
    // False when the file does not exist or the load failed or was refused;
    // FileName changes only when the template was accepted.
    bool LoadFromFile(const QString& fileName);
    // Replaces the file only once the whole template has been written.
    void SaveToFile(const QString& fileName);
    // Writes the XML form under the name with its extension replaced by
    // ".km3"; the template itself is not changed.
    void SaveToXmlForm(const QString& fileName);
    // Template with description: with `loadPages` the pages are loaded into
    // this report, otherwise only the description and picture are read.
    bool LoadTemplate(const QString& fileName, QStringList& description, QImage& picture, bool loadPages);
    void SaveTemplate(const QString& fileName, const QStringList& description, const QImage& picture);
    // Prepared-report files (.kmp).
    void LoadPrepared(const QString& fileName);
    void SavePrepared(const QString& fileName);
    // Drives the filter over the prepared pages into the file (or the name
    // the filter's before-export event gives). With a page range only the
    // pages it names are exported. The file appears only when the export
    // is complete; a failure raises and leaves no file behind. False when
    // the export was called off (event, options or cancel).
    bool ExportPrepared(TkmExportFilter& filter, const QString& fileName);
    bool ExportPrepared(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages);
    // First object of that name on any page, pages in order.
    TkmView* FindObject(const QString& name) const;
    // Frees all pages and clears DoublePassReport.
    virtual void Clear();
    void SelectPrinter(const QString& printerName);
    void ReportProgress(int count);
    // Forms the template into PreparedPages; false when cancelled or failed
    // (the pages are then empty). The template is the same afterwards.
    bool Prepare();
    // Runs the designer modally; mrCancel without a registered designer.
    int Design();

    // After reading a protected template from a file: asks for the password
    // and discards the template when it is wrong or not given. True when the
    // template stays.
    bool CheckPassword(bool fromMemory);
    // Drops the template: report information reset, FileName "Untitled",
    // one empty report page.
    void DiscardTemplate();

private:
    void ReadInfo(km::StreamReader& stream);
    void WriteInfo(km::StreamWriter& stream) const;
};

// A report that prepares a list of other reports, one after another.
class TkmCompositeReport : public TkmReport {
public:
    QList<TkmReport*> Reports;  // not owned
};

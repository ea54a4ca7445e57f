#pragma once

#include "export/FilterOptions.h"
#include "export/PageLines.h"
#include "model/ExportTarget.h"
#include "model/KmObject.h"

#include <QString>

#include <functional>

class QIODevice;
class TkmExportOutput;
class TkmPageRange;
struct TkmPreparedPage;

// Base of every export format. The report drives a filter through a fixed
// sequence (TkmReportDocument::ExportPrepared):
//
//   AskOptions()                      -- 1 (mrOk) to go on
//   BeginExportDoc()                  -- OutStream is open from here ...
//   for every page:
//     BeginExportPage()
//     ExportObject(x, y, view)        -- every object, in printing order;
//     ExportTextLine(...)             -- text objects then add their lines
//     EndExportPage()
//   EndExportDoc()                    -- ... to here
//
// A filter overrides the steps it needs, publishes its options in its
// constructor (Published.Add...) so that they can be set by name, and
// registers itself for the save dialog with AddExportFormat. The export
// file appears only once the whole export has succeeded.
class TkmExportFilter : public TkmObject, public TkmExportTarget {
public:
    ~TkmExportFilter() override;

    virtual QString ClassName() const = 0;

    // Published properties.
    bool Default = false;
    bool ShowDialog = true;
    // May change the file name or call the export off.
    std::function<void(QString& fileName, bool& bContinue)> OnBeforeExport;
    // After a finished export.
    std::function<void(const QString& fileName)> OnAfterExport;

    // The export file being written (from BeginExportDoc to EndExportDoc).
    QIODevice* OutStream = nullptr;
    // The export's file name; side files are named after it.
    QString FileName;
    // Line slots of the page being exported (line-layout formats).
    TkmPageLines PageLines;

    // Empties every line slot.
    virtual void ResetSlots();
    // 1 to go on. With "ShowDialog" the user is asked for the options
    // (Interaction().AskExportOptions); otherwise 1 at once.
    virtual int AskOptions();
    virtual void BeginExportDoc() {}
    virtual void EndExportDoc() {}
    // After a successful export, once its files are in place.
    virtual void ExportFinished() {}
    virtual void BeginExportPage() {}
    virtual void EndExportPage() {}
    void ExportObject(int x, int y, TkmView& view) override;
    void ExportTextLine(const TkmRect& drawRect, int x, int y, const QString& text, std::uint16_t frameTyp,
                        TkmView* view) override;

    // False for formats that write only files beside the export file (one
    // picture per page, ...): no export file is made then.
    virtual bool WritesMainFile() const { return true; }
    // True for formats that can take each page as soon as the preparation
    // has finished it, looking at no other page of the report: a template
    // prepared for such an export is exported while it is prepared
    // (km::ExportWhilePreparing) and its pages are not kept.
    virtual bool TakesPagesAsFormed() const { return false; }
    // True for such formats whose export of a page touches nothing but the
    // filter and the page (not the report, nor the engine state of the
    // preparation): their pages are exported on a second thread while the
    // next ones are prepared. From BeginExportDoc to EndExportDoc the filter
    // is then used by that thread alone.
    virtual bool ExportsOnOwnThread() const { return false; }
    // Formats with a page range of their own take the range and answer
    // true (they then see every page and skip the others themselves);
    // for the others the report limits the pages it hands over.
    virtual bool AcceptPageRange(const TkmPageRange& range);

    // During an export: a whole file beside the export file, moved into
    // place with it when the export succeeds.
    void WriteSideFile(const QString& path, const QByteArray& bytes);

    // Published options by name.
    TkmFilterOptions& Options() { return Published; }
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void RegisterProperties() override;

    // Used by the report while it drives the filter.
    void AttachOutput(TkmExportOutput* output);

protected:
    TkmExportFilter();

    // The prepared page that export page `pageNo` (from 1) stands for in the
    // report being exported; none outside its pages.
    static const TkmPreparedPage* PreparedPage(int pageNo);

    TkmFilterOptions Published;

private:
    TkmExportOutput* output_ = nullptr;
};

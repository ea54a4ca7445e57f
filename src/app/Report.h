#pragma once

#include "formats/ReportDocument.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TkmExportFilter;
class TkmPageRange;
class TkmReport;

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

// The report component: a report document with the operations a program
// starts on it — prepare, export, design — and the settings of its preview
// and print dialog.
class TkmReport : public TkmReportDocument {
public:
    TkmReport();
    ~TkmReport() override;

    // Published preview and print settings; the preview window and the
    // print dialog read them.
    int DefaultCopies = 1;         // copies preset in the print dialog
    bool DefaultCollate = true;    // collation preset in the print dialog
    bool GrayedButtons = false;    // preview toolbar glyphs grey until pointed at
    TkmPreviewZoom InitialZoom = pzDefault;  // zoom of a new preview
    bool MDIPreview = false;       // the preview window as a child window
    bool ModalPreview = true;      // the preview window shown modally
    bool ModifyPrepared = true;    // prepared pages may be edited from the preview
    int PreviewButtons = 127;      // preview toolbar buttons shown (all but page setup)
    bool ShowPrintDialog = true;   // the preview asks with the print dialog
    bool StoreInDFM = false;       // the template travels inside a stored component form
    bool RebuildPrinter = false;   // another printer chosen in the preview prepares again

    // Forms the template into PreparedPages; false when cancelled or failed
    // (the pages are then empty). The template is the same afterwards.
    bool Prepare();
    // Drives the filter over the prepared pages into the file (or the name
    // the filter's before-export event gives). With a page range only the
    // pages it names are exported. The file appears only when the export
    // is complete; a failure raises and leaves no file behind. False when
    // the export was called off (event, options or cancel).
    bool ExportPrepared(TkmExportFilter& filter, const QString& fileName);
    bool ExportPrepared(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages);
    // Prepares the template and exports it in one go. A single-pass report
    // going to a format that takes pages as they come is exported while it
    // is prepared, and its pages are not kept; any other is prepared, then
    // exported. False when the pages were not built or the export was
    // called off.
    bool PrepareAndExport(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages);
    // Runs the designer modally; mrCancel without a registered designer.
    int Design();
};

// A report that prepares a list of other reports, one after another.
class TkmCompositeReport : public TkmReport {
public:
    QList<TkmReport*> Reports;  // not owned

    bool IsComposite() const override { return true; }
    QList<TkmReportDocument*> ComposedReports() const override;
};

#pragma once

#include "formats/ReportDocument.h"
#include "output/PreviewZoom.h"
#include "output/PrintLoop.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TkmExportFilter;
class TkmPageRange;
class TkmPrintDevice;
class TkmReport;

// The designer window, as the report sees it. The designer's own library
// registers a factory for it; the report creates designers only through it.
class TkmReportDesigner {
public:
    virtual ~TkmReportDesigner() = default;
    // Shows the designer modally; returns its modal result.
    virtual int ShowModal() = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool modified) = 0;

    // Services that editors, the inspector and objects call back into.
    // Before a change of the selected objects (records it for undo).
    virtual void BeforeChange() {}
    // After such a change: the objects are drawn again, the inspector
    // refreshed.
    virtual void AfterChange() {}
    virtual void RedrawPage() {}
    // Selects the object of that name on the current page, or goes to page
    // N for the name "PageN".
    virtual void SelectObject(const QString& name) { (void)name; }
    // The database-field chooser: "[" + field + "]", empty when cancelled.
    virtual QString InsertField() { return QString(); }
    // The expression builder: its text in brackets, empty when cancelled.
    virtual QString InsertExpression() { return QString(); }
};

// flag 1: the designer opened by Design; 0: one opened to edit a prepared page.
using TkmDesignerClass = std::function<std::unique_ptr<TkmReportDesigner>(TkmReport& report, int flag)>;
void RegisterDesignerClass(TkmDesignerClass designerClass);
const TkmDesignerClass& DesignerClass();

// A preview window left open (shown without blocking the caller).
class TkmPreviewWindow {
public:
    virtual ~TkmPreviewWindow() = default;
};

// Shows the report's prepared pages in a preview window with that caption,
// modally when the report asks for it (the window is gone when the call
// returns, and none is answered), else left open and answered. The window
// library registers it; the report opens previews only through it.
using TkmPreviewClass =
    std::function<std::unique_ptr<TkmPreviewWindow>(TkmReport& report, const QString& caption)>;
void RegisterPreviewClass(TkmPreviewClass previewClass);
const TkmPreviewClass& PreviewClass();

// A preview panel placed in another window, which the report shows its
// prepared pages in instead of a preview window.
class TkmPreviewPanel {
public:
    virtual ~TkmPreviewPanel() = default;
    virtual void Connect(TkmReport& report) = 0;
    virtual void Disconnect() = 0;
};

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
    TkmPreviewPanel* Preview = nullptr;  // panel to show prepared pages in (not owned)

    // The object under the mouse in the preview: clicked, or pointed at
    // (the handler may set the mouse cursor).
    std::function<void(TkmView* view)> OnObjectClick;
    std::function<void(TkmView* view, Qt::CursorShape& cursor)> OnMouseOverObject;
    // Just before a print job starts.
    std::function<void()> OnPrintReport;
    // The print job in hand.
    TkmPrintParams PrintJob;

    // Forms the template into PreparedPages; false when cancelled or failed
    // (the pages are then empty). The template is the same afterwards.
    bool Prepare();
    // The same, telling a cancel from a failure (which has been shown to
    // the user).
    TkmPrepareResult TryPrepare();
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
    // exported. Cancelled when the export was called off.
    TkmPrepareResult PrepareAndExport(TkmExportFilter& filter, const QString& fileName, const TkmPageRange& pages);
    // Runs the designer modally; mrCancel without a registered designer.
    int Design();

    // Shows the prepared pages in the preview panel, or in a preview window
    // when the program has one; nothing without prepared pages.
    void ShowPrepared();
    // Prints the prepared pages on the current printer (inside the
    // progress window when the report shows progress): the pages of the
    // page list ("1,3,5-12"; empty for all), `copies` times, which pages
    // (TkmPrintParams::AllPages, OddPages, EvenPages), collated or not.
    // False when cancelled. Raises for a page list that does not parse and
    // for printer errors.
    bool PrintPrepared(const QString& pageList, int copies, int whichPages, bool collate);
    // The same into another print device (a PDF file).
    bool PrintPrepared(const TkmPrintParams& params, TkmPrintDevice& device);
    // The print loop over the prepared pages, on the current printer.
    virtual bool PrintPages(const QString& pageList, int copies, int whichPages, bool collate);
    // Opens prepared page `index` in a designer (restricted to editing its
    // objects) and, when it was changed and the user agrees, stores it
    // back. The template is the same afterwards. False without a designer.
    bool EditPreparedPage(int index);
    // Makes the printer at that index of the printer model current (the
    // preview's choice of printer): PrinterName follows and every page takes
    // its paper again on it. A printer that cannot be used is reported to
    // the user, the previous one is taken back, and the answer is false.
    bool ChangePrinter(int index);

private:
    bool RunPrintJob(TkmPrintDevice* device);
    // Selects the printer and applies the pages' papers; raises when the
    // printer cannot be used.
    void usePrinter(int index);

    // The device of the print job in hand, when it is not the printer.
    TkmPrintDevice* printDevice_ = nullptr;
    // The preview window left open, if any.
    std::unique_ptr<TkmPreviewWindow> previewWindow_;
};

// A report that prepares a list of other reports, one after another.
class TkmCompositeReport : public TkmReport {
public:
    QList<TkmReport*> Reports;  // not owned

    bool IsComposite() const override { return true; }
    QList<TkmReportDocument*> ComposedReports() const override;
};

#pragma once

#include "designer/DesignerOptions.h"
#include "designer/ObjectInsertion.h"
#include "designer/Selection.h"

class TkmPage;
class TkmReport;

// Kinds of change the designer records before (or, for insertions, after)
// it changes objects; the undo buffers keep one entry per recorded change.
enum TkmChangeKind : int { ckInsert = 0, ckDelete = 1, ckModify = 2, ckZOrder = 3 };

// What the whole designer shares while it runs: the report and its current
// page, the options, the selection, the defaults of new objects and the
// active palette tool. The window, the work surface and the tools built on
// them work on this one object.
class TkmDesignerState {
public:
    TkmDesignerState(TkmReport& report, bool fullMode);

    TkmReport& Report() const { return report_; }
    // True when a template is designed; false while a prepared page is edited.
    bool FullMode() const { return fullMode_; }

    int PageIndex() const { return pageIndex_; }
    TkmPage* Page() const;
    // Makes the page current and clears the selection.
    void SetPageIndex(int index);
    bool IsReportPage() const;

    TkmDesignerOptions Options;
    TkmSelection Selection;
    TkmNewObjectDefaults Defaults;
    // The palette tool (TkmTool) and whether it stays after an insertion.
    int Tool = toolSelect;
    bool ToolSticky = false;

private:
    TkmReport& report_;
    const bool fullMode_;
    int pageIndex_ = 0;
};

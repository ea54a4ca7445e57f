/*
 * Resolves the current page from the shared report: Page() returns null for an index outside the
 * page list, and SetPageIndex points the selection at whatever page results, possibly null.
 */
#include "designer/DesignerState.h"

#include "app/Report.h"
#include "model/Page.h"

TkmDesignerState::TkmDesignerState(TkmReport& report, bool fullMode) : report_(report), fullMode_(fullMode) {}

TkmPage* TkmDesignerState::Page() const
{
    if (pageIndex_ < 0 || pageIndex_ >= report_.Pages.Count())
        return nullptr;
    return report_.Pages[pageIndex_];
}

void TkmDesignerState::SetPageIndex(int index)
{
    pageIndex_ = index;
    Selection.SetPage(Page());
}

bool TkmDesignerState::IsReportPage() const
{
    const TkmPage* page = Page();
    return page && page->PageType == ptReport;
}

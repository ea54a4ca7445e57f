/*
 * Keeps page tabs and sub-report objects in step with the page list. A page counts as printed by a
 * sub-report when some object on any page has a TargetPageIndex equal to that page's index, and
 * captions come from the same search. DeletePage and MovePage first change the list, then rewrite
 * those indexes through forEachSubReport.
 */
#include "designer/PageList.h"

#include "model/Page.h"
#include "model/SubReportView.h"
#include "platform/KmLocale.h"

namespace km::design {

namespace {

// Calls f(view) for every sub-report view of the report; f may return true
// to have the view deleted.
template <typename F>
void forEachSubReport(TkmPages& pages, F f)
{
    for (int p = 0; p < pages.Count(); ++p) {
        TkmPage* page = pages[p];
        // Walks backwards so that deleting the object at i does not shift the indexes still to be
        // visited.
        for (int i = page->Count() - 1; i >= 0; --i) {
            if (auto* sub = dynamic_cast<TkmSubReportView*>(page->Object(i)); sub && f(*sub))
                page->Delete(i);
        }
    }
}

// Returns the first match in page order and then list order, or null when no sub-report targets
// the page.
const TkmSubReportView* subReportOf(const TkmPages& pages, int index)
{
    for (int p = 0; p < pages.Count(); ++p) {
        for (const TkmView* v : pages[p]->ObjectList()) {
            if (const auto* sub = dynamic_cast<const TkmSubReportView*>(v); sub && sub->TargetPageIndex == index)
                return sub;
        }
    }
    return nullptr;
}

}  // namespace

QString PageTabCaption(const TkmPages& pages, int index)
{
    if (const TkmSubReportView* sub = subReportOf(pages, index))
        return sub->Name;
    // Without a sub-report the caption is the page word followed by the 1-based number, so index 0
    // gives the word and 1.
    return LoadText(km::txt::PageWord) + QString::number(index + 1);
}

QStringList PageTabCaptions(const TkmPages& pages)
{
    QStringList captions;
    for (int i = 0; i < pages.Count(); ++i)
        captions << PageTabCaption(pages, i);
    return captions;
}

bool IsSubReportPage(const TkmPages& pages, int index) { return subReportOf(pages, index) != nullptr; }

int AddReportPage(TkmPages& pages)
{
    const int index = pages.AddPage();
    pages[index]->SetDefaultName();
    return index;
}

int AddDialogPage(TkmPages& pages)
{
    const int index = AddReportPage(pages);
    pages[index]->PageType = ptDialog;
    return index;
}

void DeletePage(TkmPages& pages, int index)
{
    if (index < 0 || index >= pages.Count())
        return;
    pages.Delete(index);
    // This runs after the page is gone. With pages 0–3 and page 1 deleted, a sub-report aimed at 1
    // is itself deleted and one aimed at 3 now aims at 2.
    forEachSubReport(pages, [index](TkmSubReportView& sub) {
        if (sub.TargetPageIndex == index)
            return true;
        if (sub.TargetPageIndex > index)
            --sub.TargetPageIndex;
        return false;
    });
}

void MovePage(TkmPages& pages, int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= pages.Count() || to >= pages.Count())
        return;
    pages.Move(from, to);
    forEachSubReport(pages, [from, to](TkmSubReportView& sub) {
        int& t = sub.TargetPageIndex;
        // Targets shift the same way as the list does. Moving 1 to 3 sends target 1 to 3 and pulls
        // 2 and 3 down to 1 and 2; moving 3 to 1 sends 3 to 1 and pushes 1 and 2 up to 2 and 3.
        if (t == from)
            t = to;
        else if (from < to && t > from && t <= to)
            --t;
        else if (to < from && t >= to && t < from)
            ++t;
        return false;
    });
}

}  // namespace km::design

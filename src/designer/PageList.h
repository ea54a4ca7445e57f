#pragma once

#include <QString>
#include <QStringList>

class TkmPage;
class TkmPages;

// The page list as the designer edits it: tab captions, adding pages and
// keeping sub-report targets right when pages are deleted or reordered.
namespace km::design {

// "页" + (index + 1), or the name of the sub-report object that prints
// the page.
QString PageTabCaption(const TkmPages& pages, int index);
QStringList PageTabCaptions(const TkmPages& pages);

// True when a sub-report object of the report prints the page.
bool IsSubReportPage(const TkmPages& pages, int index);

// Appends a page with a name of its own; returns its index.
int AddReportPage(TkmPages& pages);
int AddDialogPage(TkmPages& pages);

// Deletes the page and every sub-report object that printed it; targets
// of later pages move down by one.
void DeletePage(TkmPages& pages, int index);

// Moves the page; sub-report targets follow their pages.
void MovePage(TkmPages& pages, int from, int to);

}  // namespace km::design

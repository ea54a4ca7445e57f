#pragma once

#include <QPageLayout>
#include <QRect>

struct TkmPreparedPage;

namespace km::pdf {

// The sheet a prepared page is exported on: its paper as it lies
// (landscape papers wider than high), without margins.
QPageLayout SheetLayout(const TkmPreparedPage& page);
// The sheet of a document without pages: A4.
QPageLayout BlankSheetLayout();
// Where the page's objects go on a sheet of `sheet` pixels, as printing puts
// them on a sheet without unprintable margins: the whole sheet, or, for a
// page that does not use its margins, the sheet less the page's margins.
QRect TargetOnSheet(const TkmPreparedPage& page, const QSize& sheet);

}  // namespace km::pdf

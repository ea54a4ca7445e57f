/*
 * Works out the sheet a prepared page is exported on and the rectangle its objects fill. paperOf
 * takes the built-in paper size (swapped when the orientation is non-zero) unless the page is
 * custom. Failing that it uses the page's own metric size, then A4; sizes are in tenths of
 * millimetres and come back as millimetres. layoutOf turns the result into a margin-free
 * QPageLayout, and TargetOnSheet scales the page's margins from page units to sheet pixels.
 */
#include "export/pdf/PdfSheet.h"

#include "formats/ReportDocument.h"
#include "printer/PaperTable.h"
#include "platform/Rounding.h"

#include <algorithm>

namespace km::pdf {

namespace {

// The paper of a prepared page in millimetres, as it lies (landscape papers
// wider than high), the way the printer model selects it.
QSizeF paperOf(const TkmPreparedPage& page)
{
    double width = page.PaperWidth;
    double height = page.PaperHeight;
    if (const km::PaperEntry* paper = km::findBuiltInPaper(page.PaperSize);
        paper && page.PaperSize != km::kCustomPaper) {
        width = paper->width;
        height = paper->height;
        if (page.Orientation != 0)
            std::swap(width, height);
    }
    // The factor converts metric page units into the same tenth-millimetre units as the paper
    // table and PaperWidth.
    if (width <= 0 || height <= 0) {
        // No size of its own: the size the page was formed on.
        width = page.Metrics.PageWidth * 254.0 / 91.6256157635468;
        height = page.Metrics.PageHeight * 254.0 / 91.6256157635468;
    }
    if (width <= 0 || height <= 0) {
        const km::PaperEntry* a4 = km::findBuiltInPaper(km::kPaperA4);
        width = a4->width;
        height = a4->height;
    }
    return QSizeF(width / 10.0, height / 10.0);
}

QPageLayout layoutOf(const QSizeF& paper)
{
    // QPageSize is given the portrait size and the orientation carries landscape, so 297 by 210
    // becomes a 210 by 297 size marked landscape.
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

QPageLayout SheetLayout(const TkmPreparedPage& page) { return layoutOf(paperOf(page)); }

QPageLayout BlankSheetLayout() { return layoutOf(QSizeF(210, 297)); }

QRect TargetOnSheet(const TkmPreparedPage& page, const QSize& sheet)
{
    // Pages that use their margins, or have no metric size, fill the whole sheet.
    if (page.UseMargins || page.Metrics.PageWidth <= 0 || page.Metrics.PageHeight <= 0)
        return QRect(QPoint(0, 0), sheet);
    // Example: a sheet 2480 px wide with PageWidth 800 gives 3.1 px per unit. Margins of 40 then
    // give left 124 and right 2356. The corner is right-1 because the two-point QRect constructor
    // is inclusive.
    const double perUnitX = static_cast<double>(sheet.width()) / page.Metrics.PageWidth;
    const double perUnitY = static_cast<double>(sheet.height()) / page.Metrics.PageHeight;
    const int left = km::roundToInt(page.LeftMargin * perUnitX);
    const int top = km::roundToInt(page.TopMargin * perUnitY);
    const int right = sheet.width() - km::roundToInt(page.RightMargin * perUnitX);
    const int bottom = sheet.height() - km::roundToInt(page.BottomMargin * perUnitY);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace km::pdf

/*
 * Derives a sheet's print settings from a prepared page: orientation, paper code, margins in
 * inches and the printable width in points. A custom paper size is matched, in either orientation,
 * to a built-in paper within two millimetres. ScaleFor then turns a sheet width into the percent
 * that fits it into that printable width.
 */
#include "export/SheetPageSetup.h"

#include "formats/PreparedPages.h"
#include "printer/PaperTable.h"
#include "platform/Units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Tenths of a millimetre a custom paper may differ from a standard one.
constexpr int kPaperTolerance = 20;

int paperCodeOf(const TkmPreparedPage& page)
{
    if (page.PaperSize != km::kCustomPaper)
        return km::findBuiltInPaper(page.PaperSize) ? page.PaperSize : 0;
    // Shorter side is compared with shorter side, so a landscape custom size still matches a
    // portrait entry.
    const int shorter = std::min(page.PaperWidth, page.PaperHeight);
    const int longer = std::max(page.PaperWidth, page.PaperHeight);
    for (const km::PaperEntry& paper : km::builtInPapers()) {
        if (paper.code != km::kCustomPaper && std::abs(std::min(paper.width, paper.height) - shorter) <= kPaperTolerance &&
            std::abs(std::max(paper.width, paper.height) - longer) <= kPaperTolerance)
            return paper.code;
    }
    return 0;
}

// A negative value counts as 0 inches.
double inches(int units) { return std::max(0, units) / km::units::kUnitsPerInch; }

}  // namespace

TkmSheetPageSetup TkmSheetPageSetup::Of(const TkmPreparedPage& page)
{
    TkmSheetPageSetup setup;
    setup.Landscape = page.Orientation != 0;
    setup.PaperCode = paperCodeOf(page);
    const km::PageMetrics& m = page.Metrics;
    setup.PageWidth = m.PageWidth;
    // A margin of 0 is the printer's own; a page that ignores margins has none.
    if (page.UseMargins) {
        const auto margin = [](int value, int fallback) { return value != 0 ? value : fallback; };
        setup.Margins = {inches(margin(page.LeftMargin, m.OffsetX)),
                         inches(margin(page.RightMargin, m.PageWidth - m.OffsetX - m.PrintWidth)),
                         inches(margin(page.TopMargin, m.OffsetY)),
                         inches(margin(page.BottomMargin, m.PageHeight - m.OffsetY - m.PrintHeight))};
    }
    // Without margins, the whole page width counts. Worked example: an 8.5-inch page with 0.5-inch
    // margins gives 7.5 × 72 = 540 points.
    setup.PrintableWidth = std::max(0.0, (m.PageWidth / km::units::kUnitsPerInch - setup.Margins[0] - setup.Margins[1]) * 72);
    return setup;
}

int TkmSheetPageSetup::ScaleFor(double sheetWidth) const
{
    // A printable width of 0 or less gives 100 instead of dividing by it.
    if (sheetWidth <= PrintableWidth || PrintableWidth <= 0)
        return 100;
    // Worked example: 540 points available for a 720-point sheet gives floor(75.0) = 75 percent;
    // the result never goes below 10.
    return std::max(10, static_cast<int>(std::floor(PrintableWidth / sheetWidth * 100)));
}

#pragma once

#include <array>

struct TkmPreparedPage;

// How a sheet prints, taken from a page of the report: its paper (by the
// standard code, a custom paper by the standard size it matches), its
// orientation and its margins. A sheet whose columns come out wider than
// the paper is printed smaller, so that it keeps to one page across as the
// report did.
struct TkmSheetPageSetup {
    bool Landscape = false;
    // Standard paper code; 0 when the paper matches none.
    int PaperCode = 0;
    // Left, right, top, bottom in inches.
    std::array<double, 4> Margins = {};
    // Width of the paper between the margins, in points.
    double PrintableWidth = 0;
    // Width of the paper in report units: objects within it print on one
    // page across.
    int PageWidth = 0;

    static TkmSheetPageSetup Of(const TkmPreparedPage& page);

    // The printed size in percent that fits columns `sheetWidth` points wide
    // between the margins; 100 when they fit as they are.
    int ScaleFor(double sheetWidth) const;
};

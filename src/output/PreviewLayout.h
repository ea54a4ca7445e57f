#pragma once

#include "output/PreviewZoom.h"

#include <QSize>

class TkmEMFPages;

// Where the pages of a preview lie: side by side in rows, 10 pixels apart
// and from the edges, at a scale the zoom mode takes from the current
// page and the page box. Sets each page's Bounds.
struct TkmPreviewLayout {
    double Scale = 1;
    int Columns = 1;
    // The largest scroll positions; 0 when the pages fit.
    int HorizontalMax = 0;
    int VerticalMax = 0;

    // Lays the pages out on a page box of that size; `scale` is kept in the
    // fixed mode. `current` is the index of the current page.
    static TkmPreviewLayout LayOut(TkmEMFPages& pages, TkmPreviewZoom mode, double scale, int current,
                                   const QSize& box);
};

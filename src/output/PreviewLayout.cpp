/*
 * Works out the preview's scale from the zoom mode and the current page. It then places every page
 * in a grid of columns, storing each page's rectangle in its Bounds. Finally it reports the scroll
 * ranges the placed pages need.
 */
#include "output/PreviewLayout.h"

#include "formats/PreparedPages.h"
#include "platform/Rounding.h"

#include <algorithm>

namespace {

constexpr int kGap = 10;

// Scripts run only when there is text to run and the engine has a script runner installed;
// otherwise the call does nothing.
double scaleFor(TkmPreviewZoom mode, double scale, const km::PageMetrics& m, const QSize& box)
{
    if (m.PageWidth <= 0 || m.PageHeight <= 0)
        return scale;
    switch (mode) {
    // Each fit mode leaves kGap margins: with a box 820 wide and pages 800 units wide, page width
    // gives (820 - 20) / 800 = 1.0.
    case pzPageWidth: return static_cast<double>(box.width() - 2 * kGap) / m.PageWidth;
    case pzOnePage: return static_cast<double>(box.height() - 2 * kGap) / m.PageHeight;
    case pzTwoPages: return static_cast<double>(box.width() - 3 * kGap) / (2.0 * m.PageWidth);
    case pzDefault: break;
    }
    return scale;
}

}  // namespace

TkmPreviewLayout TkmPreviewLayout::LayOut(TkmEMFPages& pages, TkmPreviewZoom mode, double scale, int current,
                                          const QSize& box)
{
    TkmPreviewLayout layout;
    const int count = pages.Count();
    if (count == 0)
        return layout;
    current = std::clamp(current, 0, count - 1);
    layout.Scale = scaleFor(mode, scale, pages.Pages(current).Metrics, box);
    // A box too small for any page still shows the pages, tiny.
    if (!(layout.Scale > 0))
        layout.Scale = 0.01;
    const double s = layout.Scale;
    auto width = [&](int i) { return km::roundToInt(pages.Pages(i).Metrics.PageWidth * s); };
    auto height = [&](int i) { return km::roundToInt(pages.Pages(i).Metrics.PageHeight * s); };

    // The most pages that fit side by side.
    int columns = 0;
    int inRow = 0;
    int x = kGap;
    // Pages fill rows left to right as their widths allow. With a box 500 wide and pages 200 wide,
    // x goes 10, 220, 430; the third page would end at 640, so rows hold 2.
    for (int i = 0; i < count; ++i) {
        const int next = x + width(i) + kGap;
        if (inRow > 0 && next > box.width()) {
            columns = std::max(columns, inRow);
            inRow = 0;
            x = kGap;
        }
        x += width(i) + kGap;
        ++inRow;
    }
    columns = std::max(columns, inRow);
    if (mode == pzTwoPages)
        columns = 2;
    else if (mode == pzOnePage || columns == 0)
        columns = 1;
    layout.Columns = columns;

    int y = kGap;
    int right = 0;
    int bottom = 0;
    for (int first = 0; first < count; first += columns) {
        x = kGap;
        int rowHeight = 0;
        for (int i = first; i < std::min(first + columns, count); ++i) {
            const int w = width(i);
            const int h = height(i);
            // A single column centres each page narrower than the box.
            if (columns == 1 && w < box.width())
                x = (box.width() - w) / 2;
            pages.Pages(i).Bounds = QRect(x, y, w, h);
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
            right = std::max(right, pages.Pages(i).Bounds.left() + w);
            bottom = std::max(bottom, y + h);
        }
        y += rowHeight + kGap;
    }
    // The scroll ranges reach the far page edge plus one gap; they are 0 when everything fits.
    layout.HorizontalMax = std::max(0, right - box.width() + kGap);
    layout.VerticalMax = std::max(0, bottom - box.height() + kGap);
    return layout;
}

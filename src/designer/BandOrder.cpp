/*
 * Reorders the page's drawing list by sorting a copy of it with stable partitions, then moving
 * each page object to its place in that copy; each partition only reorders inside a range, so
 * every group keeps its relative order.
 */
#include "designer/BandOrder.h"

#include "model/BandView.h"
#include "model/Page.h"

#include <algorithm>
#include <vector>

namespace km::design {

namespace {

// Gives -1 for anything that is not a band view, so it never equals a band kind.
int bandKind(const TkmView* v)
{
    const auto* band = dynamic_cast<const TkmBandView*>(v);
    return band ? band->BandKind() : -1;
}

}  // namespace

void SortBandsToFront(TkmPage& page)
{
    std::vector<TkmView*> order = page.ObjectList();
    std::stable_partition(order.begin(), order.end(), [](const TkmView* v) { return v->IsBandView(); });
    const auto bandsEnd = [&order] {
        return std::find_if(order.begin(), order.end(), [](const TkmView* v) { return !v->IsBandView(); });
    };
    std::stable_partition(order.begin(), bandsEnd(), [](const TkmView* v) { return bandKind(v) == btOverlay; });
    for (const int kind : {btCrossHeader, btCrossData, btCrossFooter}) {
        // Each pass sends one cross kind to the end of the band range, so after the three passes
        // the bands end with cross header, cross data, cross footer.
        std::stable_partition(order.begin(), bandsEnd(), [kind](const TkmView* v) { return bandKind(v) != kind; });
    }
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        const int at = page.IndexOf(order[static_cast<size_t>(i)]);
        if (at != i)
            page.Move(at, i);
    }
}

}  // namespace km::design

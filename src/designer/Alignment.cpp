/*
 * Carries out the designer's alignment commands on selected views. CanAlign sets the minimum
 * selection for each command, and Align dispatches. Left or right edges with a band selected lay
 * the band's contents out in a row, centring moves the group as a whole, spacing spreads the views
 * evenly, and the other commands align each view to a reference. Views marked rsDontMove keep
 * their place but still count for extents, spacing and row widths.
 */
#include "designer/Alignment.h"

#include "model/View.h"

#include <QString>

#include <algorithm>
#include <climits>

namespace km::design {

namespace {

bool movable(const TkmView* v) { return !(v->Restrictions & rsDontMove); }

const TkmView* firstBand(const std::vector<TkmView*>& selected)
{
    for (const TkmView* v : selected) {
        if (v->IsBandView())
            return v;
    }
    return nullptr;
}

// Centres the group on the surface along one axis.
void centre(const std::vector<TkmView*>& selected, int surfaceSize, bool horizontal)
{
    int low = INT_MAX, high = INT_MIN;
    for (const TkmView* v : selected) {
        const int start = horizontal ? v->Left : v->Top;
        const int size = horizontal ? v->Width : v->Height;
        low = std::min(low, start);
        high = std::max(high, start + size);
    }
    // Division truncates toward zero, as the shift's half does.
    const int half = (high - low - surfaceSize) / 2;
    // Example: surface 100, group from 10 to 50: half is (40 - 100) / 2 = -30, so shift is 20 and
    // the group moves to 30..70.
    const int shift = -(low + half);
    for (TkmView* v : selected) {
        if (movable(v))
            (horizontal ? v->Left : v->Top) += shift;
    }
}

void spaceEqually(std::vector<TkmView*> selected, bool horizontal)
{
    const auto pos = [horizontal](TkmView* v) -> int& { return horizontal ? v->Left : v->Top; };
    std::stable_sort(selected.begin(), selected.end(), [&pos](TkmView* a, TkmView* b) { return pos(a) < pos(b); });
    const int count = static_cast<int>(selected.size());
    // The ends never move; each inner view is placed one step after its predecessor, whose
    // position may be pinned. Positions 0, 7, 30 give step 15 and move the middle to 15;
    // truncation can leave the last gap larger.
    const int step = (pos(selected.back()) - pos(selected.front())) / (count - 1);
    for (int i = 1; i < count - 1; ++i) {
        if (movable(selected[i]))
            pos(selected[i]) = pos(selected[i - 1]) + step;
    }
}

// The non-band objects inside the band laid out in a row from the page's
// left margin (or, mirrored, ending at its right margin).
void bandRow(const TkmView& band, const std::vector<TkmView*>& selected, const std::vector<TkmView*>& all,
             const AlignArea& area, bool toRight)
{
    std::vector<TkmView*> row;
    for (TkmView* v : all) {
        // The row takes every non-band view lying vertically inside the band, selected or not.
        if (!v->IsBandView() && v->Top >= band.Top && v->Top + v->Height <= band.Top + band.Height)
            row.push_back(v);
    }
    // Sorted by x as a zero-padded text; among equal keys the object later
    // in the list first.
    std::vector<std::pair<QString, int>> keys;
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        keys.emplace_back(QStringLiteral("%1").arg(row[i]->Left, 4, 10, QLatin1Char('0')), i);
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    std::vector<TkmView*> sorted;
    for (const auto& key : keys)
        sorted.push_back(row[key.second]);

    // The row's y: of the selected object with the smallest x (largest right edge).
    const TkmView* yFrom = nullptr;
    for (const TkmView* v : selected) {
        if (!yFrom || (!toRight && v->Left < yFrom->Left) ||
            (toRight && v->Left + v->Width > yFrom->Left + yFrom->Width))
            yFrom = v;
    }
    const int y = yFrom ? yFrom->Top : band.Top;
    if (!toRight) {
        int x = area.LeftMargin;
        for (TkmView* v : sorted) {
            if (movable(v)) {
                v->Left = x;
                v->Top = y;
            }
            // A pinned view stays where it is, but its width is still reserved in the row.
            x += v->Width;
        }
    } else {
        int right = area.RightMargin;
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            TkmView* v = *it;
            if (movable(v)) {
                v->Left = right - v->Width;
                v->Top = y;
            }
            right -= v->Width;
        }
    }
}

}  // namespace

bool CanAlign(AlignCommand command, const std::vector<TkmView*>& selected)
{
    const size_t n = selected.size();
    switch (command) {
    case alLeftEdges:
    // A single selected band is enough for left or right edges, as it triggers the row layout.
    case alRightEdges: return firstBand(selected) != nullptr || n >= 2;
    case alCentreHorizontally:
    // Centring needs one view; spacing needs three, since the two ends stay fixed.
    case alCentreVertically: return n >= 1;
    case alSpaceHorizontally:
    case alSpaceVertically: return n >= 3;
    default: return n >= 2;
    }
}

bool Align(AlignCommand command, const std::vector<TkmView*>& selected, const std::vector<TkmView*>& all,
           TkmView* reference, const AlignArea& area)
{
    if (!CanAlign(command, selected))
        return false;
    if (command == alLeftEdges || command == alRightEdges) {
        // The row layout uses the first band in the selection.
        if (const TkmView* band = firstBand(selected)) {
            bandRow(*band, selected, all, area, command == alRightEdges);
            return true;
        }
    }
    switch (command) {
    case alCentreHorizontally: centre(selected, area.SurfaceWidth, true); return true;
    case alCentreVertically: centre(selected, area.SurfaceHeight, false); return true;
    case alSpaceHorizontally: spaceEqually(selected, true); return true;
    case alSpaceVertically: spaceEqually(selected, false); return true;
    default: break;
    }
    // Without an explicit reference, the last selected view is the anchor and keeps its own
    // position.
    const TkmView* ref = reference ? reference : selected.back();
    for (TkmView* v : selected) {
        if (!movable(v))
            continue;
        switch (command) {
        case alLeftEdges: v->Left = ref->Left; break;
        // Halves truncate separately: ref Left 10, Width 41 and a view of width 21 give 20 + 10 -
        // 10 = 20.
        case alHorizontalCentres: v->Left = ref->Width / 2 + ref->Left - v->Width / 2; break;
        case alRightEdges: v->Left = ref->Left + ref->Width - v->Width; break;
        case alTopEdges: v->Top = ref->Top; break;
        case alVerticalCentres: v->Top = ref->Height / 2 + ref->Top - v->Height / 2; break;
        case alBottomEdges: v->Top = ref->Top + ref->Height - v->Height; break;
        default: break;
        }
    }
    return true;
}

}  // namespace km::design

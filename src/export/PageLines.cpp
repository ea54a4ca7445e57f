/*
 * Keeps each page's text pieces in per-line slots, sorted by horizontal position, and maps
 * vertical positions to slots.
 */
#include "export/PageLines.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

void TkmPageLines::Reset(int count)
{
    slots_.clear();
    slots_.resize(static_cast<size_t>(std::clamp(count, 0, kMaxSlots)));
}

int TkmPageLines::SlotOf(double y, double scaleY)
{
    // Slots are 14 / scaleY units high: y 35 at scale 1 gives 2.5, which rounds half to even to
    // slot 2.
    const double slot = km::roundHalfEven(y / (14.0 / scaleY));
    if (!(slot > 0))  // also NaN
        return 0;
    return slot >= kMaxSlots - 1 ? kMaxSlots - 1 : static_cast<int>(slot);
}

void TkmPageLines::Insert(int slot, TkmTextRec piece)
{
    // Out-of-range slots are clamped, and missing slots are added up to the one needed.
    slot = std::clamp(slot, 0, kMaxSlots - 1);
    if (slot >= Count())
        slots_.resize(static_cast<size_t>(slot) + 1);
    std::vector<TkmTextRec>& pieces = slots_[static_cast<size_t>(slot)];
    // A new piece goes before any piece with the same PosX.
    const auto at = std::find_if(pieces.begin(), pieces.end(),
                                 [&piece](const TkmTextRec& other) { return other.PosX >= piece.PosX; });
    pieces.insert(at, std::move(piece));
}

int TkmPageLines::LastUsed() const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (!slots_[static_cast<size_t>(i)].empty())
            return i;
    }
    return -1;
}

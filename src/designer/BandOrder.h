#pragma once

class TkmPage;

namespace km::design {

// Keeps the bands at the front of the page's drawing order: every band
// ahead of the other objects (each group in its order), an Overlay band
// first, and the cross bands at the end of the bands.
void SortBandsToFront(TkmPage& page);

}  // namespace km::design

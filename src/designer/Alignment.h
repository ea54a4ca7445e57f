#pragma once

#include <vector>

class TkmView;

namespace km::design {

// The ten commands of the alignment palette, in button order.
enum AlignCommand {
    alLeftEdges = 0,
    alHorizontalCentres,
    alCentreHorizontally,
    alSpaceHorizontally,
    alRightEdges,
    alTopEdges,
    alVerticalCentres,
    alCentreVertically,
    alSpaceVertically,
    alBottomEdges,
};

// Where the alignment happens: the surface's size (centring in the window)
// and the page's left margin and right edge (a row laid out in a band).
struct AlignArea {
    int SurfaceWidth = 0;
    int SurfaceHeight = 0;
    int LeftMargin = 0;
    int RightMargin = 0;
};

// Whether the command can run on this selection (its objects in list order).
bool CanAlign(AlignCommand command, const std::vector<TkmView*>& selected);

// Applies the command to the selected objects (in list order), of all the
// page's objects `all` (for the row laid out in a selected band); objects
// locked against moving keep their place. `reference` is the object
// clicked last, or none (then the selected object with the highest list
// index). Returns false when the command does not apply.
bool Align(AlignCommand command, const std::vector<TkmView*>& selected, const std::vector<TkmView*>& all,
           TkmView* reference, const AlignArea& area);

}  // namespace km::design

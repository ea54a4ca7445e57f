#pragma once

// How the preview sizes its pages: a fixed scale, the page width, the
// whole page, or two pages side by side.
enum TkmPreviewZoom { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };

namespace km::preview {

// The last zoom the user chose, for the next preview of the program
// (1.0 and a fixed scale at start).
double& RememberedScale();
TkmPreviewZoom& RememberedZoomMode();

}  // namespace km::preview

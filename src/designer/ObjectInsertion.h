#pragma once

#include "model/View.h"
#include "platform/Error.h"
#include "platform/Font.h"

#include <QSize>

class TkmPage;
class TkmPages;

// The values every new object takes; the formatting commands change them.
struct TkmNewObjectDefaults {
    std::uint16_t FrameLines = 0;
    double FrameWidth = 1.0;
    double LineWidth = 2.0;
    km::Color FillColor = km::kNoColor;
    km::Color FrameColor = km::kBlack;
    km::Color FontColor = km::kBlack;
    std::uint8_t FontStyle = 0;
    std::uint32_t Alignment = 0;
    std::uint8_t FontCharset = 1;
    QString FontName = QStringLiteral("Arial");
    int FontSize = 10;

    // The font name of new text objects: "Arial" when the list holds it,
    // else its first name.
    void ChooseFontName(const QStringList& fontNames);
};

// The palette tools: select, the built-in kinds, and add-in classes from
// tag 10 on (10 + their index in the add-in registry).
enum TkmTool : int {
    toolSelect = -1,
    toolText = 0,
    toolPicture = 1,
    toolBand = 2,
    toolSubReport = 3,
    toolLine = 4,
    toolAddIn = 10,
};

// An add-in object that may exist once per page was placed a second time.
class TkmInsertRefused : public km::Error {
    using km::Error::Error;
};

namespace km::design {

// The size of a new object: 96 × 20 pixels, 108 × 18 on an 18-pixel grid,
// taller for larger default fonts.
QSize DefaultObjectSize(int grid, int fontSize);

struct Insertion {
    int Tool = toolText;
    TkmRect Rect;          // normalised; right and bottom exclusive
    int BandType = -1;     // the chosen band type for the band tool
    int SurfaceWidth = 0;  // width of the work surface
    int Grid = 4;
};

// Creates, names and places the object of the tool on the current page,
// with the defaults; a sub-report also appends its page. Raises
// TkmInsertRefused for a second one-per-page add-in object.
TkmView* InsertObject(TkmPages& pages, TkmPage& page, const Insertion& insertion,
                      const TkmNewObjectDefaults& defaults);

// A drawn line from the rectangle the pointer spanned (not a single point):
// horizontal or vertical, whichever is longer.
TkmView* InsertLine(TkmPage& page, const TkmRect& spanned, const TkmNewObjectDefaults& defaults);

}  // namespace km::design

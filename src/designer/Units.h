#pragma once

#include <QString>

class TkmSelection;
class TkmView;
class QPoint;

// Units the designer shows positions and sizes in, and the texts of its
// status bar.
namespace km::design {

enum Units { unPixels = 0, unMillimetres = 1, unInches = 2 };

// "象素", "MM" or "英寸".
QString UnitsName(int units);
// The next units when the units panel is double-clicked.
int NextUnits(int units);
// Millimetres = pixels × 5 ÷ 18; inches = millimetres ÷ 25.4; and back.
double ToUnits(double pixels, int units);
double FromUnits(double value, int units);
// "x;y" in pixels, "x; y" with two decimals in the other units.
QString FormatPair(double x, double y, int units);

// The three texts of the status bar's position panel (at x 20, 110 and
// 170): position, size and scale, each empty when not shown.
struct StatusTexts {
    QString Position;
    QString Size;
    QString Scale;
};
// For one selected object, the group of several, or with nothing selected
// the pointer (when over the page).
StatusTexts SelectionStatus(const TkmSelection& selection, int units, const QPoint* pointer);
// For an insertion rectangle being dragged.
StatusTexts RectangleStatus(int left, int top, int width, int height, int units);
// The single selected object's name followed by ": " and its band type or
// the first line of its text.
QString ObjectStatus(const TkmView* view);

}  // namespace km::design

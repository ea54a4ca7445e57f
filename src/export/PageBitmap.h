#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class TkmView;

// The picture of one exported page: the page's objects painted as printing
// paints them, at zoom 1 (one report unit to a pixel), on white.
//
// Cropped, the picture holds only the box around the objects: the box
// starts empty, with its left and top edges at the page's width and height,
// and every object widens it (left and top to the least, right and bottom
// to the object's right or bottom edge + 1 when larger). Only the part of
// the box right of and below the paper's top-left corner is kept, and no
// side exceeds kMaxSide; a page without objects gives one white pixel.
// Uncropped, the picture is the whole page.
class TkmPageBitmap {
public:
    static constexpr int kMaxSide = 32767;

    TkmPageBitmap(QSize pageSize, bool crop);

    // Paints the view at its page position (x, y).
    void Paint(int x, int y, TkmView& view);

    // The crop box as widened so far (before clamping).

    // The finished picture: 32-bit, or one bit per pixel (black and white,
    // nearest colour) when monochrome.
    QImage Picture(bool monochrome) const;

private:
    // The part of the page the canvas covers for the current crop box.
    QRect CropArea() const;
    // Makes the canvas cover `area`, keeping what is painted.
    void Cover(const QRect& area);

    bool crop_;
    int cropLeft_;
    int cropTop_;
    int cropRight_ = 0;
    int cropBottom_ = 0;
    // The paper (at least one pixel).
    QRect page_;
    // The canvas and the page position of its top-left pixel.
    QImage canvas_;
    QPoint origin_;
};

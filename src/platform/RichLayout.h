#pragma once

#include <vector>

class QPainter;
class QTextDocument;

namespace km {

// Lays a rich document out at a box width (pixels at 96 dpi, whatever the
// screen) and tells how much of its text, from a given character on, fits a
// height; draws that part. A box is filled with whole lines only.
class RichLayout {
public:
    RichLayout(QTextDocument& document, double width);

    // The first character from `from` on that does not fit `height` pixels;
    // the text's length when everything fits.
    int stopPosition(int from, double height) const;
    // The least whole number of pixels holding the text from `from` on;
    // 0 when no text is left.
    int heightFrom(int from) const;
    // How far down the text moves from the line holding `from` to the line
    // holding `to` (spacing between paragraphs included); to the bottom of
    // the last line when `to` is the text's length.
    double advance(int from, int to) const;
    // Draws the lines from `from` on that fit `height`, with the painter's
    // origin at the box's top-left corner; returns the stop position.
    int draw(QPainter& painter, int from, double height) const;

private:
    struct Line {
        int start;
        double top;
        double bottom;
    };
    // Index of the line holding the character.
    std::size_t lineOf(int position) const;

    QTextDocument& document_;
    double width_;
    int length_;
    std::vector<Line> lines_;
};

}  // namespace km

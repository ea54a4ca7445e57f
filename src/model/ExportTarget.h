#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class TkmView;
struct TkmRect;

// What the views of a prepared page hand their content to while a report is
// exported: every object once with its page position, and every drawn line
// of a text object.
class TkmExportTarget {
public:
    TkmExportTarget();
    virtual ~TkmExportTarget();
    TkmExportTarget(const TkmExportTarget&) = delete;
    TkmExportTarget& operator=(const TkmExportTarget&) = delete;

    // A visible object at (x, y), in report units from the paper's top-left
    // corner.
    virtual void ExportObject(int x, int y, TkmView& view) = 0;
    // One drawn line of a text object: the object's box inside its frame,
    // where the line would be drawn (left end, or for rotated text the
    // rotated drawing point), the line without its paragraph mark, the frame
    // sides that belong to this line, and the object (none for loose lines).
    virtual void ExportTextLine(const TkmRect& drawRect, int x, int y, const QString& text, std::uint16_t frameTyp,
                                TkmView* view) = 0;

    // True when the lines of right-aligned text (alignment word taRight)
    // are placed by the right edge of drawRect alone: their left ends are
    // then not measured, and x is the right end of the box inside its gaps.
    virtual bool PlacesRightAlignedLinesByBox() const { return false; }
    // False for targets that draw text objects themselves and want none of
    // their lines: the objects then skip laying their lines out.
    virtual bool TakesTextLines() const { return true; }

    // A painter on a one-pixel picture that text objects lay their lines
    // out on while they are exported; made on first use and kept, so that
    // no object pays for setting one up.
    QPainter& ScratchCanvas();

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

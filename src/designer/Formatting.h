#pragma once

#include "platform/Font.h"

#include <QString>

#include <cstdint>
#include <vector>

class TkmSelection;
class TkmView;
struct TkmNewObjectDefaults;

// The formatting commands of the text and frame toolbars, each known by
// its tag, and what the toolbars show for a selection.
namespace km::design {

enum FormatTag : int {
    tagFrameTop = 1,
    tagFrameLeft = 2,
    tagFrameBottom = 3,
    tagFrameRight = 4,
    tagFillColor = 5,
    tagFrameWidth = 6,
    tagFontName = 7,
    tagFontSize = 8,
    tagBold = 9,
    tagItalic = 10,
    tagAlignLeft = 11,
    tagAlignRight = 12,
    tagAlignCenter = 13,
    tagRotate = 14,
    tagVertical = 15,
    tagFontColor = 17,
    tagUnderline = 18,
    tagFrameColor = 19,
    tagAllFrames = 20,
    tagNoFrames = 21,
    tagJustify = 22,
    tagLineStyleFirst = 25,  // 25 to 30: solid, dash, dot, dash-dot, dash-dot-dot, double
    tagLineStyleLast = 30,
};

// What a control hands to its tag: a button's state, a box's text, a
// chosen colour, or the vertical alignment bits (0, 8 or 16).
struct FormatValue {
    bool Down = false;
    QString Text;
    km::Color Color = km::kNoColor;
    std::uint32_t Bits = 0;

    static FormatValue Button(bool down)
    {
        FormatValue v;
        v.Down = down;
        return v;
    }
    static FormatValue OfText(const QString& text)
    {
        FormatValue v;
        v.Text = text;
        return v;
    }
    static FormatValue OfColor(km::Color color)
    {
        FormatValue v;
        v.Color = color;
        return v;
    }
    static FormatValue OfBits(std::uint32_t bits)
    {
        FormatValue v;
        v.Down = true;
        v.Bits = bits;
        return v;
    }
};

// Applies the tag to every object that is neither a band nor locked
// against modification (text tags to text objects only) and makes it the
// default of new objects. A size or width text that is no number raises
// km::ConversionError before anything changes.
void ApplyFormat(int tag, const FormatValue& value, const std::vector<TkmView*>& objects,
                 TkmNewObjectDefaults& defaults);

// The font dialog's result: every selected text object not locked against
// modification takes those attributes of `chosen` (name, size, colour,
// style, character set) that differ from `start`, the font the dialog
// started from; a changed character set becomes the default of new
// objects too.
void ApplyChosenFont(const km::Font& start, const km::Font& chosen, const std::vector<TkmView*>& objects,
                     TkmNewObjectDefaults& defaults);

// The texts of the font-size and frame-width boxes.
const QStringList& FontSizeItems();
const QStringList& FrameWidthItems();
// A frame width as the box shows it: two significant digits, decimal comma.
QString FrameWidthText(double width);
// A number with a decimal comma or point; raises km::ConversionError.
double ReadFrameWidth(const QString& text);

// The selection kind of the command enabling: one band 1, one text object
// 2, one other object 4, several 8, none 0; plus 16 with a filled clipboard.
enum SelectionKindBit : int { skBand = 1, skText = 2, skOther = 4, skMany = 8, skClipboard = 16 };
int SelectionKind(const TkmSelection& selection, bool clipboardFilled);

struct CommandEnabling {
    bool Frame = false;     // frame lines, fill and frame colour, width, style
    bool Text = false;      // font, style, colour, highlight, alignment
    bool Arrange = false;   // front, back, fit to grid, cut, copy, delete
    bool Paste = false;
    bool EditObject = false;
};
CommandEnabling EnablingFor(int kind, bool reportPage);

// What the text and frame toolbars show for the selection.
struct ToolbarState {
    std::uint16_t FrameLines = 0;
    QString FrameWidth;
    km::Color FillColor = km::kNoColor;
    km::Color FrameColor = km::kBlack;
    km::Color FontColor = km::kBlack;
    QString FontName;
    QString FontSize;
    bool Bold = false, Italic = false, Underline = false, Rotated = false;
    std::uint32_t Vertical = 0;    // 0 top, 8 centre, 16 bottom
    std::uint32_t Horizontal = 0;  // 0 left, 1 right, 2 centre, 3 justify
    bool Known = false;            // false: nothing to show (no lone object)
};
ToolbarState ToolbarStateFor(const TkmSelection& selection);

}  // namespace km::design

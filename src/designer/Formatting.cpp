/*
 * Applies the commands of the text and frame toolbars to the selected objects and reports what
 * those toolbars should show. ApplyFormat first parses a size or width text. It then sends a text
 * tag to the font and alignment of text objects, and any other tag to the frame lines, colours,
 * width or line style of each unlocked object that is not a band. Last, it records the tag in the
 * new-object defaults. SelectionKind turns a selection into bit flags and EnablingFor turns those
 * flags into command groups, while ToolbarStateFor reads a lone object back into toolbar values.
 * Frame widths travel as text with a decimal comma.
 */
#include "designer/Formatting.h"

#include "designer/ObjectInsertion.h"
#include "designer/Selection.h"
#include "model/MemoView.h"

#include <QStringList>

namespace km::design {

namespace {

// The tags that act on font or alignment; every other tag acts on frames and fill.
bool isTextTag(int tag)
{
    switch (tag) {
    case tagFontName:
    case tagFontSize:
    case tagBold:
    case tagItalic:
    case tagUnderline:
    case tagAlignLeft:
    case tagAlignRight:
    case tagAlignCenter:
    case tagJustify:
    case tagRotate:
    case tagVertical:
    case tagFontColor: return true;
    default: return false;
    }
}

// Called only for the four frame-side tags, so any tag that is not top, left or bottom gives the
// right-side bit.
std::uint16_t frameBit(int tag)
{
    switch (tag) {
    case tagFrameTop: return fbTop;
    case tagFrameLeft: return fbLeft;
    case tagFrameBottom: return fbBottom;
    default: return fbRight;
    }
}

// The casts bring the result back to the word's own type after integer promotion.
template <typename T>
void setBits(T& word, T bits, bool on)
{
    word = on ? static_cast<T>(word | bits) : static_cast<T>(word & ~bits);
}

// The text attributes a text tag changes, of an object or of the defaults.
struct TextAttributes {
    // Fields are references, so one applyText serves both a text object's font and the new-object
    // defaults.
    QString& FontName;
    int& FontSize;
    std::uint8_t& FontStyle;
    km::Color& FontColor;
    std::uint32_t& Alignment;
};

void applyText(int tag, const FormatValue& value, int fontSize, const TextAttributes& a)
{
    switch (tag) {
    case tagFontName: a.FontName = value.Text; break;
    case tagFontSize: a.FontSize = fontSize; break;
    case tagBold: setBits<std::uint8_t>(a.FontStyle, fsBold, value.Down); break;
    case tagItalic: setBits<std::uint8_t>(a.FontStyle, fsItalic, value.Down); break;
    case tagUnderline: setBits<std::uint8_t>(a.FontStyle, fsUnderline, value.Down); break;
    case tagAlignLeft:
    case tagAlignRight:
    case tagAlignCenter:
        // The position relative to tagAlignLeft gives the code: left 0, right 12 - 11 = 1, centre
        // 2. Only the horizontal bits are replaced.
        a.Alignment = (a.Alignment & ~taHorizontalMask) | static_cast<std::uint32_t>(tag - tagAlignLeft);
        break;
    case tagJustify: a.Alignment = (a.Alignment & ~taHorizontalMask) | taJustify; break;
    case tagRotate: setBits<std::uint32_t>(a.Alignment, taRotated, value.Down); break;
    // Only the masked bits of value.Bits are taken, so just the vertical field changes.
    case tagVertical: a.Alignment = (a.Alignment & ~taVerticalMask) | (value.Bits & taVerticalMask); break;
    case tagFontColor: a.FontColor = value.Color; break;
    default: break;
    }
}

// The frame-side tags set or clear one bit according to the button state. Line-style tags 25 to 30
// become styles 0 to 5.
void applyFrame(int tag, const FormatValue& value, double width, TkmView& v)
{
    switch (tag) {
    case tagFrameTop:
    case tagFrameLeft:
    case tagFrameBottom:
    case tagFrameRight: setBits<std::uint16_t>(v.FrameTyp, frameBit(tag), value.Down); break;
    // The low four bits hold the frame lines that ToolbarStateFor reads back, so these set or
    // clear all sides at once.
    case tagAllFrames: v.FrameTyp |= 0xF; break;
    case tagNoFrames: v.FrameTyp &= static_cast<std::uint16_t>(~0xF); break;
    case tagFillColor: v.FillColor = value.Color; break;
    case tagFrameColor: v.FrameColor = value.Color; break;
    case tagFrameWidth: v.FrameWidth = static_cast<float>(width); break;
    default:
        if (tag >= tagLineStyleFirst && tag <= tagLineStyleLast)
            v.FrameStyle = static_cast<std::uint16_t>(tag - tagLineStyleFirst);
        break;
    }
}

// A frame width goes into the line width when a line was changed. It goes into the frame width
// when another object was changed, or when no line was changed, so an empty selection still sets
// the frame width.
void updateDefaults(int tag, const FormatValue& value, int fontSize, double width, bool anyLine, bool anyOther,
                    TkmNewObjectDefaults& d)
{
    if (isTextTag(tag)) {
        applyText(tag, value, fontSize, {d.FontName, d.FontSize, d.FontStyle, d.FontColor, d.Alignment});
        return;
    }
    switch (tag) {
    // 15 sets the same four bits as 0xF above.
    case tagAllFrames: d.FrameLines = 15; break;
    case tagNoFrames: d.FrameLines = 0; break;
    case tagFillColor: d.FillColor = value.Color; break;
    case tagFrameColor: d.FrameColor = value.Color; break;
    case tagFrameWidth:
        if (anyLine)
            d.LineWidth = width;
        if (anyOther || !anyLine)
            d.FrameWidth = width;
        break;
    default: break;
    }
}

}  // namespace

const QStringList& FontSizeItems()
{
    // A function-local static, split once on first use, so the returned reference stays valid.
    static const QStringList items = QString::fromLatin1("5 6 7 8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72")
                                         .split(QLatin1Char(' '));
    return items;
}

const QStringList& FrameWidthItems()
{
    // The entries use a decimal comma, the form FrameWidthText writes and ReadFrameWidth reads.
    static const QStringList items =
        QString::fromLatin1("0,1 0,5 1 1,5 2 3 4 5 6 7 8 9 10").split(QLatin1Char(' '));
    return items;
}

QString FrameWidthText(double width)
{
    // Example: 0.5 gives "0,5", 1.5 gives "1,5" and 1.0 gives "1".
    return QString::number(width, 'g', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

double ReadFrameWidth(const QString& text)
{
    bool ok = false;
    // Works on a copy. Spaces are trimmed and a comma becomes a point, so " 1,5 " and "1.5" both
    // read as 1.5.
    const double value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw km::ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

void ApplyFormat(int tag, const FormatValue& value, const std::vector<TkmView*>& objects, TkmNewObjectDefaults& d)
{
    // Read the numbers first, so a bad text changes nothing.
    int fontSize = 0;
    double width = 0;
    if (tag == tagFontSize) {
        bool ok = false;
        fontSize = value.Text.trimmed().toInt(&ok);
        if (!ok)
            throw km::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(value.Text));
    } else if (tag == tagFrameWidth) {
        width = ReadFrameWidth(value.Text);
    }
    bool anyLine = false;
    bool anyOther = false;
    // Locked objects and bands are skipped. Text tags skip non-text objects without error, while
    // other tags record whether a line or some other object was touched, for updateDefaults.
    for (TkmView* v : objects) {
        if (v->IsBandView() || (v->Restrictions & rsDontModify))
            continue;
        if (isTextTag(tag)) {
            if (auto* m = dynamic_cast<TkmMemoView*>(v))
                applyText(tag, value, fontSize, {m->Font.name, m->Font.size, m->Font.style, m->Font.color, m->Alignment});
            continue;
        }
        (v->ObjKind == okLine ? anyLine : anyOther) = true;
        applyFrame(tag, value, width, *v);
    }
    // The defaults are updated even when no object took the tag.
    updateDefaults(tag, value, fontSize, width, anyLine, anyOther, d);
}

// Each attribute is compared through a member pointer, so only what the user changed in the dialog
// overrides an object's own value. Example: two objects of sizes 8 and 12 keep their sizes when
// only the colour is changed.
void ApplyChosenFont(const km::Font& start, const km::Font& chosen, const std::vector<TkmView*>& objects,
                     TkmNewObjectDefaults& defaults)
{
    for (TkmView* v : objects) {
        auto* memo = dynamic_cast<TkmMemoView*>(v);
        if (!memo || (v->Restrictions & rsDontModify))
            continue;
        km::Font& font = memo->Font;
        const auto takeChanged = [&](auto member) {
            if (chosen.*member != start.*member)
                font.*member = chosen.*member;
        };
        takeChanged(&km::Font::name);
        takeChanged(&km::Font::size);
        takeChanged(&km::Font::color);
        takeChanged(&km::Font::style);
        takeChanged(&km::Font::charset);
    }
    if (chosen.charset != start.charset)
        defaults.FontCharset = chosen.charset;
}

// Example: one text object with a filled clipboard gives 2 | 16 = 18; an empty selection gives 0,
// or 16 with the clipboard.
int SelectionKind(const TkmSelection& selection, bool clipboardFilled)
{
    int kind = 0;
    if (selection.Count() > 1) {
        kind = skMany;
    } else if (const TkmView* v = selection.Single()) {
        kind = v->IsBandView() ? skBand : v->ObjKind == okMemo ? skText : skOther;
    }
    return kind | (clipboardFilled ? skClipboard : 0);
}

// Frame commands also need reportPage to be true. Example: kind 18 enables Text, Arrange, Paste
// and EditObject, plus Frame on a report page.
CommandEnabling EnablingFor(int kind, bool reportPage)
{
    CommandEnabling e;
    e.Frame = (kind & (skText | skOther | skMany)) && reportPage;
    e.Text = (kind & (skText | skMany)) != 0;
    e.Arrange = (kind & (skBand | skText | skOther | skMany)) != 0;
    e.Paste = (kind & skClipboard) != 0;
    e.EditObject = (kind & (skBand | skText | skOther)) != 0;
    return e;
}

ToolbarState ToolbarStateFor(const TkmSelection& selection)
{
    ToolbarState s;
    // With several objects, the toolbars show fixed values (black fill, width "1", left alignment)
    // rather than the values of any one object.
    if (selection.Count() > 1) {
        s.Known = true;
        s.FillColor = km::kBlack;
        s.FrameWidth = QStringLiteral("1");
        s.Horizontal = 0;
        return s;
    }
    const TkmView* v = selection.Single();
    // With no lone object, or with a band, Known stays false and every field keeps its default.
    if (!v || v->IsBandView())
        return s;
    s.Known = true;
    s.FrameLines = v->FrameTyp & 0xF;
    s.FrameWidth = FrameWidthText(v->FrameWidth);
    s.FillColor = v->FillColor;
    s.FrameColor = v->FrameColor;
    // Font and alignment come only from text objects; other objects leave those fields at their
    // defaults.
    if (const auto* m = dynamic_cast<const TkmMemoView*>(v)) {
        s.FontColor = m->Font.color;
        s.FontName = m->Font.name;
        s.FontSize = QString::number(m->Font.size);
        s.Bold = m->Font.style & fsBold;
        s.Italic = m->Font.style & fsItalic;
        s.Underline = m->Font.style & fsUnderline;
        s.Rotated = m->Alignment & taRotated;
        s.Vertical = m->Alignment & taVerticalMask;
        s.Horizontal = m->Alignment & taHorizontalMask;
    }
    return s;
}

}  // namespace km::design

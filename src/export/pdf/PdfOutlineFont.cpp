/*
 * Turns glyph outlines from a Qt font engine into Type 3 font objects. Use records each new glyph
 * once. It puts the glyph in the last slice, or in a new slice when none exists or the last is
 * full at 255 glyphs, gives it the next one-byte code in that slice from 1 up, and writes its
 * outline as a glyph procedure scaled to 1000 units per em. ResourceOf, AppendCode and Width
 * answer only for glyphs already passed to Use. Write runs after all use and writes, for each
 * slice, the procedures, a ToUnicode map and the font dictionary under the object id reserved when
 * the slice began.
 */
#include "export/pdf/PdfOutlineFont.h"

#include "export/pdf/PdfFile.h"

#include <QPainterPath>
#include <QtGui/private/qfontengine_p.h>

#include <cmath>

namespace km::pdf {

namespace {

// Glyphs a Type 3 font object holds: codes 1 to 255.
constexpr std::size_t kSliceSize = 255;

// Writes x and y in glyph space, each followed by a space, with scale taking font units to
// thousandths of the em.
void appendPoint(QByteArray& out, double scale, const QPointF& p)
{
    appendNumber(out, p.x() * scale);
    out.append(' ');
    // Outlines come with y downwards; glyph space has it upwards.
    appendNumber(out, -p.y() * scale);
    out.append(' ');
}

// Keeps only printable ASCII other than space and the PDF delimiters, so the result can follow "/"
// as a name; if nothing is left, "Outlines" is used.
QByteArray cleanName(const QByteArray& name)
{
    QByteArray clean;
    for (const char c : name)
        if (c > 32 && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            clean.append(c);
    return clean.isEmpty() ? QByteArray("Outlines") : clean;
}

}  // namespace

// The em size is clamped to at least 1 so the division cannot be by zero; for an em of 2048 units,
// scale_ is 1000 / 2048 = 0.48828125.
OutlineFont::OutlineFont(File& file, QFontEngine& engine)
    : file_(file), scale_(1000.0 / std::max(1.0, engine.emSquareSize().toReal())),
      name_(cleanName(engine.properties().postscriptName))
{
}

void OutlineFont::Use(QFontEngine& engine, unsigned glyph, const QString& text)
{
    if (Seen(glyph))
        return;
    QPainterPath path;
    glyph_metrics_t metrics;
    engine.getUnscaledGlyph(glyph, &path, &metrics);
    // The slice's object id is reserved here, so ResourceOf and Resources can name the font object
    // long before Write fills it.
    if (slices_.empty() || slices_.back().glyphs.size() == kSliceSize) {
        const int id = file_.Reserve();
        slices_.push_back({id, "T" + QByteArray::number(id), {}});
    }
    Slice& slice = slices_.back();
    slice.glyphs.push_back(glyph);
    // The code is the glyph's 1-based place in its slice, matching Differences and FirstChar,
    // which both start at 1. The width is rounded to three decimals; an advance of 1229 units in a
    // 2048 em gives 600.098.
    Glyph g{slices_.size() - 1, static_cast<unsigned>(slice.glyphs.size()),
            std::round(metrics.xoff.toReal() * scale_ * 1000.0) / 1000.0, {}, text};
    const QRectF box = path.boundingRect();
    // Flips the box to y upwards: its top becomes minus the old bottom, so up.top() is the lower
    // edge in glyph space.
    const QRectF up(box.left() * scale_, -box.bottom() * scale_, box.width() * scale_, box.height() * scale_);
    bounds_ = bounds_.united(up);
    QByteArray& p = g.procedure;
    // d1 takes the advance, 0, then the box's lower-left and upper-right corners; it makes the
    // procedure a shape only, painted in the colour the page has set.
    appendNumber(p, g.width);
    p.append(" 0 ");
    appendNumber(p, up.left());
    p.append(' ');
    appendNumber(p, up.top());
    p.append(' ');
    appendNumber(p, up.right());
    p.append(' ');
    appendNumber(p, up.bottom());
    p.append(" d1\n");
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            // Every moveTo after the first closes the subpath before it.
            if (i > 0)
                p.append("h\n");
            appendPoint(p, scale_, e);
            p.append("m\n");
        } else if (e.isLineTo()) {
            appendPoint(p, scale_, e);
            p.append("l\n");
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            appendPoint(p, scale_, e);
            appendPoint(p, scale_, path.elementAt(i + 1));
            appendPoint(p, scale_, path.elementAt(i + 2));
            p.append("c\n");
            i += 2;
        }
    }
    // Closes the last subpath and fills it with the nonzero rule; an empty outline, such as a
    // space, gets only its d1 line.
    p.append(path.elementCount() > 0 ? "h\nf\n" : "");
    glyphs_.emplace(glyph, std::move(g));
}

const QByteArray& OutlineFont::ResourceOf(unsigned glyph) const
{
    // at() throws for a glyph never passed to Use.
    return slices_.at(glyphs_.at(glyph).slice).name;
}

void OutlineFont::AppendCode(std::string& out, unsigned glyph) const
{
    // Two hex digits are enough because codes stay within 1 to 255; code 26 becomes "1A".
    static const char digits[] = "0123456789ABCDEF";
    const unsigned code = glyphs_.at(glyph).code;
    out.push_back(digits[(code >> 4) & 15]);
    out.push_back(digits[code & 15]);
}

double OutlineFont::Width(unsigned glyph)
{
    const auto found = glyphs_.find(glyph);
    return found == glyphs_.end() ? 0.0 : found->second.width;
}

QByteArray OutlineFont::Resources() const
{
    QByteArray out;
    for (const Slice& slice : slices_) {
        // Each slice adds an entry such as "/T12 12 0 R".
        out.append('/' + slice.name + ' ');
        appendNumber(out, slice.id);
        out.append(" 0 R");
    }
    return out;
}

void OutlineFont::Write(File& file) const
{
    QByteArray box;
    // The union of every glyph's box is the FontBBox of each slice.
    for (const double v : {bounds_.left(), bounds_.top(), bounds_.right(), bounds_.bottom()}) {
        appendNumber(box, v);
        box.append(' ');
    }
    for (const Slice& slice : slices_) {
        QByteArray procedures("<<");
        QByteArray names;
        QByteArray widths;
        UnicodeMap map(1);
        for (const unsigned glyph : slice.glyphs) {
            const Glyph& g = glyphs_.at(glyph);
            const int id = file.Reserve();
            file.WriteStream(id, {}, g.procedure);
            // The name /g<code> ties the CharProcs entry to the same code's entry in Differences.
            const QByteArray name = "/g" + QByteArray::number(g.code);
            procedures.append(name + ' ');
            appendNumber(procedures, id);
            procedures.append(" 0 R");
            names.append(name);
            appendNumber(widths, g.width);
            widths.append(' ');
            map.Add(g.code, g.text);
        }
        procedures.append(">>");
        const int toUnicode = file.Reserve();
        file.WriteStream(toUnicode, {}, map.ToCMap());
        // A subset's name starts with a tag of six capitals of its own.
        QByteArray tagged;
        // Six base-26 letters of the slice's object id, with the last letter the lowest digit; id
        // 12 gives "AAAAAM".
        for (int i = 0, n = slice.id; i < 6; ++i, n /= 26)
            tagged.prepend(static_cast<char>('A' + n % 26));
        // FontMatrix 0.001 makes the thousandths used by procedures and Widths one text-space
        // unit. LastChar equals the glyph count because codes run from 1 to that count.
        QByteArray d("<</Type/Font/Subtype/Type3/BaseFont/" + tagged + '+' + name_ + "/FontBBox[" + box +
                     "]/FontMatrix[0.001 0 0 0.001 0 0]/CharProcs" + procedures +
                     "/Encoding<</Type/Encoding/Differences[1" + names + "]>>/FirstChar 1/LastChar ");
        appendNumber(d, static_cast<int>(slice.glyphs.size()));
        d.append("/Widths[" + widths + "]/ToUnicode ");
        appendNumber(d, toUnicode);
        d.append(" 0 R/Resources<<>>>>");
        file.WriteObject(slice.id, d);
    }
}

}  // namespace km::pdf

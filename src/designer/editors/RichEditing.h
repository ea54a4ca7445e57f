#pragma once

#include <QString>
#include <Qt>

class QTextBlockFormat;
class QTextCursor;

// What the rich-text editor does to its document, without windows: the
// attributes its tool bar shows for the selection, and the paragraph
// changes of its buttons and ruler.
namespace km::design {

// A paragraph's indents in pixels: the first line's start measured from
// the left indent (negative for a hanging first line), the left and the
// right indent.
struct TkmIndents {
    double First = 0;
    double Left = 0;
    double Right = 0;
    bool operator==(const TkmIndents&) const = default;
};

TkmIndents IndentsOf(const QTextBlockFormat& format);

// The selection's attributes as the tool bar shows them: a style is on
// when every selected character has it; the family and size are the ones
// all selected characters share (empty and 0 when they differ). Without a
// selection, the attributes text typed at the cursor gets. The paragraph
// attributes are those of the paragraph where the selection starts.
struct TkmRichAttributes {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QString Family;
    double Size = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool Bullet = false;
    TkmIndents Indents;
};

TkmRichAttributes AttributesOf(const QTextCursor& cursor);

// The family of the selection (of the text typed next without one). The
// face a symbol font was written in and the character set go with the
// old family.
void ApplyFamily(QTextCursor& cursor, const QString& family);
// Each selected paragraph gets the indents.
void ApplyIndents(QTextCursor& cursor, const TkmIndents& indents);
// Each selected paragraph becomes a bullet paragraph, or an ordinary one;
// a new bullet gets room for itself left of the text.
void ApplyBullets(QTextCursor& cursor, bool on);

// A font size typed into the size box: points from 1 to 1638 (RTF's
// largest), nothing for anything else.
double ParseFontSize(const QString& text);
// The sizes the size box offers.
const QList<int>& FontSizeChoices();

}  // namespace km::design

/*
 * Turns the rich-text editor's tool bar and ruler actions into reads and changes of a
 * QTextDocument through a cursor, with no widgets involved. Reading walks the text fragments that
 * the selection overlaps and folds their character formats into one set of attributes. The
 * paragraph attributes come from the paragraph where the selection starts. Changing either
 * rewrites character formats piece by piece or rewrites the block format of each paragraph
 * touched. Every change made by one call is grouped into a single undo step. It also parses and
 * lists the font sizes used by the size box.
 */
#include "designer/editors/RichEditing.h"

#include "platform/RichFormat.h"
#include "platform/RtfCodePages.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace km::design {

namespace {

// The largest size RTF states: 3276 half points, as the reader clamps it.
constexpr double kLargestSize = 1638;

// Calls `visit` with the format of each piece of selected text (with the
// cursor's own format when nothing is selected).
void forEachSelectedFormat(const QTextCursor& cursor, const std::function<void(const QTextCharFormat&)>& visit)
{
    if (!cursor.hasSelection()) {
        visit(cursor.charFormat());
        return;
    }
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextDocument* document = cursor.document();
    // The walk starts at the paragraph that holds the selection start and stops at the first
    // paragraph that begins at or after its end.
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A fragment counts when it overlaps the half-open range [from, to). With a selection
            // of 3..7, a fragment 0..5 counts, and a fragment 7..10 does not.
            if (fragment.position() < to && fragment.position() + fragment.length() > from)
                visit(fragment.charFormat());
        }
    }
}

// Calls `change` with a cursor in each paragraph the selection touches.
void forEachSelectedBlock(QTextCursor& cursor, const std::function<void(QTextCursor&)>& change)
{
    const QTextDocument* document = cursor.document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    // If the selection ends exactly at the start of a paragraph, that paragraph is included too.
    // With no selection, start and end coincide, so only the caret's paragraph changes.
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // All the paragraph changes of one call become a single undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        QTextCursor inBlock(block);
        change(inBlock);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

QString familyOf(const QTextCharFormat& format, const QTextDocument& document)
{
    const QStringList families = format.fontFamilies().toStringList();
    // A format without families falls back to the document's default family.
    return families.isEmpty() ? document.defaultFont().family() : families.first();
}

double sizeOf(const QTextCharFormat& format, const QTextDocument& document)
{
    // A size of 0 means the format sets none, so the document's default point size is used.
    return format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
}

}  // namespace

TkmIndents IndentsOf(const QTextBlockFormat& format)
{
    return TkmIndents{format.textIndent(), format.leftMargin(), format.rightMargin()};
}

TkmRichAttributes AttributesOf(const QTextCursor& cursor)
{
    TkmRichAttributes a;
    const QTextDocument& document = *cursor.document();
    bool first = true;
    forEachSelectedFormat(cursor, [&](const QTextCharFormat& f) {
        const QString family = familyOf(f, document);
        const double size = sizeOf(f, document);
        // Any weight from DemiBold up counts as bold, so weight 600 shows the bold button as
        // pressed.
        const bool bold = f.fontWeight() >= QFont::DemiBold;
        // The first format seeds every attribute; later formats can only clear them.
        if (first) {
            a.Bold = bold;
            a.Italic = f.fontItalic();
            a.Underline = f.fontUnderline();
            a.Family = family;
            a.Size = size;
            first = false;
            return;
        }
        // Styles are ANDed. A bold 12 pt piece followed by a normal 12 pt piece gives Bold false
        // and Size 12.
        a.Bold = a.Bold && bold;
        a.Italic = a.Italic && f.fontItalic();
        a.Underline = a.Underline && f.fontUnderline();
        // Any difference empties the family or zeroes the size, which the tool bar shows as blank.
        if (family != a.Family)
            a.Family.clear();
        if (size != a.Size)
            a.Size = 0;
    });
    const QTextBlock block = document.findBlock(cursor.selectionStart());
    const QTextBlockFormat format = block.blockFormat();
    // Only the horizontal alignment bits are kept; vertical flags are dropped.
    a.Alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    a.Bullet = rich::isBullet(block);
    a.Indents = IndentsOf(format);
    return a;
}

void ApplyFamily(QTextCursor& cursor, const QString& family)
{
    // Only the family changes and the two properties are cleared. Every other property of the
    // format it is given stays as it was.
    const auto withFamily = [&family](QTextCharFormat f) {
        f.setFontFamilies(QStringList{family});
        f.clearProperty(rich::kWrittenFaceProperty);
        f.clearProperty(rtf::kCharsetProperty);
        return f;
    };
    // Without a selection, the cursor's own format changes, which affects the text typed next.
    if (!cursor.hasSelection()) {
        cursor.setCharFormat(withFamily(cursor.charFormat()));
        return;
    }
    // Piece by piece, so that each keeps its other attributes.
    struct Piece {
        int from;
        int to;
        QTextCharFormat format;
    };
    // The pieces are all collected before any is changed, because setting formats while walking
    // the fragments would change the fragments being walked.
    QList<Piece> pieces;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    for (QTextBlock block = cursor.document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is clipped to the selection. A fragment 0..5 under a selection 3..7
            // gives the piece 3..5.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end)
                pieces.append(Piece{start, end, fragment.charFormat()});
        }
    }
    cursor.beginEditBlock();
    for (const Piece& p : pieces) {
        QTextCursor piece(cursor.document());
        piece.setPosition(p.from);
        piece.setPosition(p.to, QTextCursor::KeepAnchor);
        // setCharFormat replaces the whole format, which is why each piece starts from its own
        // saved format.
        piece.setCharFormat(withFamily(p.format));
    }
    cursor.endEditBlock();
}

void ApplyIndents(QTextCursor& cursor, const TkmIndents& indents)
{
    forEachSelectedBlock(cursor, [&indents](QTextCursor& c) {
        QTextBlockFormat f = c.blockFormat();
        // All three values replace those of every selected paragraph, even the values the ruler
        // drag did not move.
        f.setTextIndent(indents.First);
        f.setLeftMargin(indents.Left);
        f.setRightMargin(indents.Right);
        // The tab stops are laid out again from the new margins before the format is written back.
        rich::layOutTabStops(f);
        c.setBlockFormat(f);
    });
}

void ApplyBullets(QTextCursor& cursor, bool on)
{
    forEachSelectedBlock(cursor, [on](QTextCursor& c) {
        // A bullet needs the hanging first line to start at least kBulletHang from the left. With
        // a left margin of 0 and a first indent of -10, the sum is -10, so the left margin becomes
        // kBulletHang + 10 and the first line then starts at kBulletHang.
        if (on && c.blockFormat().leftMargin() + std::min(0.0, c.blockFormat().textIndent()) < rich::kBulletHang) {
            QTextBlockFormat f = c.blockFormat();
            f.setLeftMargin(rich::kBulletHang - std::min(0.0, f.textIndent()));
            rich::layOutTabStops(f);
            c.setBlockFormat(f);
        }
        // Turning bullets off leaves the margins as they are.
        rich::setBullet(c, on);
    });
}

double ParseFontSize(const QString& text)
{
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    return ok && size >= 1 && size <= kLargestSize ? size : 0;
}

const QList<int>& FontSizeChoices()
{
    // The list is built once and shared by every caller.
    static const QList<int> sizes = {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

}  // namespace km::design

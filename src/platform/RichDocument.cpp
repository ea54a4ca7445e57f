/*
 * Holds rich text in a QTextDocument that is loaded from RTF or plain bytes and saved back to RTF.
 * Until a change adds or removes characters, saveRtf returns the loaded bytes unchanged. After
 * such a change, RtfWriter writes the document in the code page kept from the load. Loading fires
 * contentsChange and sets edited_, so reset() must follow every load or clear. The edits replace,
 * remove and keep clamp their positions to [0, length()] and work through a QTextCursor.
 */
#include "platform/RichDocument.h"

#include "platform/Font.h"
#include "platform/RichFormat.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace km {

RichDocument::RichDocument() : document_(std::make_unique<QTextDocument>()), codePage_(TextCodec::current().codePage())
{
    document_->setUndoRedoEnabled(false);
    document_->setDocumentMargin(0);
    QFont font(QStringLiteral("Arial"), 10);
    font.setStyleStrategy(kReportTextStrategy);
    document_->setDefaultFont(font);
    // Changes are only announced to a document that has its layout.
    document_->documentLayout();
    // The document is the connection's context object, so the lambda capturing this cannot outlive
    // the document it listens to.
    QObject::connect(document_.get(), &QTextDocument::contentsChange, document_.get(),
                     [this](int, int removed, int added) {
                         // A change that reports no characters removed or added leaves the text
                         // counted as unedited.
                         if (removed != 0 || added != 0)
                             edited_ = true;
                     });
    reset();
}

RichDocument::~RichDocument() = default;

void RichDocument::reset()
{
    edited_ = false;
    document_->setModified(false);
}

void RichDocument::loadRtf(const QByteArray& bytes)
{
    const TextCodec& codec = TextCodec::current();
    if (RtfReader::isRtf(bytes)) {
        // The reader returns the code page the RTF states, so a later write uses the same one.
        codePage_ = RtfReader(codec).read(bytes, *document_);
    } else {
        codePage_ = codec.codePage();
        document_->setPlainText(codec.decode(bytes));
    }
    source_ = bytes;
    hasSource_ = true;
    // Setting the text fired contentsChange and set edited_; clearing it here keeps the loaded
    // bytes as the saved form.
    reset();
}

QByteArray RichDocument::saveRtf() const
{
    if (hasSource_ && !edited_)
        return source_;
    return RtfWriter(TextCodec::current()).write(*document_, codePage_);
}

void RichDocument::clear()
{
    document_->clear();
    source_.clear();
    hasSource_ = false;
    codePage_ = TextCodec::current().codePage();
    reset();
}

void RichDocument::copyFrom(const RichDocument& other)
{
    // Copying from itself is skipped, since saving and reloading the same document would only redo
    // its own content.
    if (&other != this)
        loadRtf(other.saveRtf());
}

bool RichDocument::isEmpty() const { return document_->isEmpty(); }

QString RichDocument::text() const { return document_->toRawText(); }

QString RichDocument::shownText() const
{
    QString shown;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        // The separator goes before every block but the first, so n paragraphs give n - 1
        // separators.
        if (block != document_->begin())
            shown += QChar(QChar::ParagraphSeparator);
        if (rich::isBullet(block))
            shown += QStringLiteral("\u2022\t");
        shown += block.text();
    }
    return shown;
}

// characterCount counts the final paragraph separator, which no position can pass; an empty
// document gives 0.
int RichDocument::length() const { return document_->characterCount() - 1; }

void RichDocument::replace(int from, int to, const QString& text)
{
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    QTextCursor cursor(document_.get());
    // charFormat gives the format of the character before the cursor, so position from + 1 reads
    // the first replaced character; replacing [3, 5) reads position 4, the format of character 3.
    cursor.setPosition(std::min(from + 1, length()));
    // For a pure insertion, an empty format lets insertText use the cursor's own format at from.
    const QTextCharFormat format = from < to ? cursor.charFormat() : QTextCharFormat();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString lines = text;
    // CRLF is turned into one break first, so it does not become two paragraphs when lone CRs are
    // turned into breaks next.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (from < to)
        cursor.insertText(lines, format);
    else
        cursor.insertText(lines);
}

void RichDocument::remove(int from, int to)
{
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    if (from == to)
        return;
    QTextCursor cursor(document_.get());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void RichDocument::keep(int from, int to)
{
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    // True when from lies inside a paragraph rather than at its start.
    const bool cutParagraph = from > document_->findBlock(from).position();
    // A cut in front of a paragraph leaves the break before it out too.
    if (to > from && to < length() && document_->findBlock(to).position() == to)
        --to;
    // The tail goes first so that from still points at the same character when the head is
    // removed; removing the head first would shift to.
    remove(to, length());
    remove(0, from);
    // Example: "ab" break "cd" has length 5 with the break at 2; keep(1, 3) moves to back to 2,
    // leaves "b", and clears the indent because 1 lies inside the first paragraph.
    if (cutParagraph) {
        QTextCursor cursor(document_.get());
        // The cursor stands at position 0, in the paragraph that was cut in front.
        QTextBlockFormat format = cursor.blockFormat();
        format.setTextIndent(0);
        km::rich::layOutTabStops(format);
        cursor.setBlockFormat(format);
    }
}

}  // namespace km

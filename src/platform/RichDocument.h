#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDocument;

namespace km {

// The content of a rich-text object: formatted text loaded from and saved to
// RTF. Until the text is changed, saving gives back the very bytes that were
// loaded, so a stored object is written again unchanged.
class RichDocument {
public:
    RichDocument();
    ~RichDocument();
    RichDocument(const RichDocument&) = delete;
    RichDocument& operator=(const RichDocument&) = delete;

    QTextDocument& document() { return *document_; }
    const QTextDocument& document() const { return *document_; }

    // RTF text, or, for bytes that are not RTF, plain text in the current
    // code page.
    void loadRtf(const QByteArray& bytes);
    QByteArray saveRtf() const;
    void clear();
    // Takes the other's content through its RTF form.
    void copyFrom(const RichDocument& other);

    // Whether the text has no line at all.
    bool isEmpty() const;
    // The text with paragraphs separated by U+2029; a character position of
    // the text is a position of the document.
    QString text() const;
    // The text as it reads, for those who take text alone: text() with a
    // bullet and a tab heading each bullet paragraph.
    QString shownText() const;
    // Number of characters, each paragraph break counting one.
    int length() const;
    // Replaces the characters [from, to) by the text, in the format of the
    // first replaced character; line breaks in the text start paragraphs.
    void replace(int from, int to, const QString& text);
    // Deletes the characters [from, to).
    void remove(int from, int to);
    // Keeps only the characters [from, to); a cut at the start of a
    // paragraph leaves the break before it out, and a paragraph cut in front
    // loses its first-line indent, since its first line is not the first
    // any more.
    void keep(int from, int to);
    // Whether the text was changed since it was loaded.
    bool isEdited() const { return edited_; }
    // Code page of the 8-bit text of the RTF form.
    int codePage() const { return codePage_; }

private:
    void reset();

    std::unique_ptr<QTextDocument> document_;
    QByteArray source_;
    bool hasSource_ = false;
    bool edited_ = false;
    int codePage_;
};

}  // namespace km

#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QString>

// Report text as it goes into an RTF document, which holds 7-bit text only:
// "\", "{" and "}" get a backslash, printable ASCII (and CR and LF, which
// readers skip) stays, every other
// character becomes "\'hh" escapes of its bytes in the document's code page
// or, when the code page has no bytes for it (or Unicode is asked for),
// "\uN?" with the character's UTF-16 unit as a signed number and "?" for
// readers without Unicode. So no text of a report can end a group, start a
// control word or field, or depend on how the file is decoded.
class TkmRtfText {
public:
    // `unicode`: every character outside ASCII as "\uN?".
    explicit TkmRtfText(int codePage, bool unicode = false);

    int CodePage() const { return codec_.codePage(); }
    // "\rtf1\ansi\ansicpgN" opening a document in the code page.
    QByteArray Opening() const;
    QByteArray Escape(const QString& text) const;
    void AppendEscaped(QByteArray& out, const QString& text) const;

private:
    km::TextCodec codec_;
    bool unicode_;
};

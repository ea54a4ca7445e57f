#pragma once

#include "platform/TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// How a text export writes characters: in the report's code page (936, GBK,
// by default), in the DOS code page that goes with it, or in UTF-8; and how
// many character cells a character takes in a line laid out in columns (its
// bytes in a code page of 8-bit text, two for wide East Asian characters in
// UTF-8).
class TkmTextEncoding {
public:
    enum Kind { Ansi, Oem, Utf8 };

    explicit TkmTextEncoding(Kind kind);

    Kind kind() const { return kind_; }
    QByteArray Encode(const QString& text) const { return codec_.encode(text); }
    int CellWidth(char32_t c) const;
    int CellWidth(const QString& text) const;
    // The name a document declares its characters in.
    QByteArray CharsetName() const { return codec_.name(); }

private:
    Kind kind_;
    km::TextCodec codec_;
    mutable QHash<char32_t, int> widths_;
};

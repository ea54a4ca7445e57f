#pragma once

#include "platform/Font.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TkmRtfText;

// The font and colour tables of an RTF export: fonts and colours are
// numbered in order of first use (fonts from 0, colours from 1, colour 0
// being the reader's default), and written ahead of the document body,
// broken into lines of at most 254 characters.
class TkmRtfTables {
public:
    // The RTF number of the font, entered when new.
    int FontNumber(const QString& name);
    // The RTF number of the colour, entered when new.
    int ColorNumber(km::Color color);

    void Clear();

    // "{\fonttbl{\f0 name}...}" and "{\colortbl;\red..\green..\blue..;...}",
    // each ending with CR LF.
    QByteArray FontTable(const TkmRtfText& text) const;
    QByteArray ColorTable() const;

    // Longest line of a table before an entry starts a new one.
    static constexpr qsizetype kLineLimit = 254;

private:
    std::vector<QString> fontNames_;
    std::vector<km::Color> colorValues_;
};

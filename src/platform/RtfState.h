#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QTextFormat>
#include <QTextOption>

#include <vector>

namespace km::rtf {

// Character properties in force at a point of an RTF text.
struct CharState {
    int font = -1;  // -1: the document's default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    QFont::Capitalization caps = QFont::MixedCase;
    int foreground = 0;
    int background = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int raise = 0;  // half points up (negative: down)
};

// Paragraph properties in force; lengths in twips.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    int lineSpacing = 0;  // "\sl": 0 automatic, positive at least, negative exactly
    bool lineMultiple = false;  // "\slmult1": the spacing is in 240ths of a line
    bool inTable = false;
    bool bullet = false;  // a bullet paragraph ("\pnlvlblt")
    QList<QTextOption::Tab> tabs;  // positions in pixels
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

// The cell boundaries of the table row being read. Tables are read as
// paragraphs whose cells are separated by tabs; the cells' left edges are
// the paragraphs' tab stops.
struct TableRow {
    static constexpr std::size_t kMaxCells = 64;
    std::vector<int> cellRights;  // twips
    int gap = 0;                  // half the space between cells
};

// Applies a character formatting word; false when the word is not one.
bool characterWord(CharState& state, const QByteArray& word, bool hasParam, int param);
// Applies a paragraph formatting word; false when the word is not one.
bool paragraphWord(ParaState& state, const QByteArray& word, bool hasParam, int param);
// Applies a table row word; false when the word is not one.
bool tableWord(TableRow& row, ParaState& para, const QByteArray& word, int param);

// The block format of a paragraph; `tabInterval` is the document's default
// tab interval in pixels.
QTextBlockFormat blockFormat(const ParaState& para, const TableRow& row, double tabInterval);

}  // namespace km::rtf

/*
 * Turns RTF formatting words into two running states, one for characters (CharState) and one for
 * paragraphs (ParaState), and keeps the cell edges of the table row being read. A caller can offer
 * a word to characterWord, paragraphWord and tableWord in turn until one of them takes it. Lengths
 * stay in twips in the states and become pixels only in blockFormat. Tab stops are the exception:
 * they are converted as they are read.
 */
#include "platform/RtfState.h"

#include "platform/RichFormat.h"

#include <QTextFormat>

#include <algorithm>

namespace km::rtf {

namespace {

// Lengths are stored in twips; the document lays out in pixels at 96 dpi.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMaxIndent = 31680;  // 22 inches
constexpr int kMaxTabStops = 64;
// Font sizes from 2 points (raised and lowered text is drawn smaller still)
// up to the largest size of the classic rich-edit control.
constexpr int kMinHalfPoints = 4;
constexpr int kMaxHalfPoints = 3276;
// Line spacing of one line, in 240ths of a line.
constexpr double kSingleLine = 240.0;

bool isUnderline(const QByteArray& w)
{
    return w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" || w == "ulwave" ||
           w == "uldashd" || w == "uldashdd";
}

}  // namespace

bool characterWord(CharState& ch, const QByteArray& w, bool hasParam, int param)
{
    // A word with no parameter or a non-zero one turns a toggle on: "\b" and "\b1" set bold, and
    // "\b0" clears it.
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        // "\plain" restores every default, including font -1 (the document's default) and
        // background -1.
        ch = CharState{};
    } else if (w == "b") {
        ch.bold = on;
    } else if (w == "i") {
        ch.italic = on;
    } else if (isUnderline(w)) {
        ch.underline = on;
    } else if (w == "ulnone") {
        ch.underline = false;
    } else if (w == "strike" || w == "striked") {
        ch.strike = on;
    } else if (w == "v") {
        ch.hidden = on;
    } else if (w == "caps") {
        // Capitals and small capitals share one field, so whichever word comes later wins.
        // "\caps0" also cancels an earlier "\scaps".
        ch.caps = on ? QFont::AllUppercase : QFont::MixedCase;
    } else if (w == "scaps") {
        ch.caps = on ? QFont::SmallCaps : QFont::MixedCase;
    } else if (w == "fs") {
        // "\fs" with no parameter means 24 half points (12 points). "\fs1" is raised to 4, and
        // "\fs9999" is lowered to 3276.
        ch.halfPoints = std::clamp(hasParam ? param : 24, kMinHalfPoints, kMaxHalfPoints);
    } else if (w == "f") {
        ch.font = param;
    } else if (w == "cf") {
        ch.foreground = param;
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
        ch.background = param;
    } else if (w == "super") {
        ch.vertical = QTextCharFormat::AlignSuperScript;
    } else if (w == "sub") {
        ch.vertical = QTextCharFormat::AlignSubScript;
    } else if (w == "nosupersub") {
        ch.vertical = QTextCharFormat::AlignNormal;
    } else if (w == "up" || w == "dn") {
        const int halfPoints = std::clamp(hasParam ? param : 6, -kMaxHalfPoints, kMaxHalfPoints);
        ch.raise = w == "up" ? halfPoints : -halfPoints;
    } else {
        return false;
    }
    return true;
}

bool paragraphWord(ParaState& pa, const QByteArray& w, bool hasParam, int param)
{
    // This is worked out for every word, so a word without a parameter sees 0. For example,
    // "\li-200" gives a left indent of 0 through `positive`, while "\fi-360" keeps its negative
    // first-line indent.
    const int twips = std::clamp(param, -kMaxIndent, kMaxIndent);
    const int positive = std::max(twips, 0);
    if (w == "pard") {
        pa = ParaState{};
    } else if (w == "ql") {
        pa.alignment = Qt::AlignLeft;
    } else if (w == "qr") {
        pa.alignment = Qt::AlignRight;
    } else if (w == "qc") {
        pa.alignment = Qt::AlignHCenter;
    } else if (w == "qj" || w == "qd") {
        pa.alignment = Qt::AlignJustify;
    } else if (w == "li" || w == "lin") {
        pa.left = positive;
    } else if (w == "ri" || w == "rin") {
        pa.right = positive;
    } else if (w == "fi") {
        pa.first = twips;
    } else if (w == "sb") {
        pa.before = positive;
    } else if (w == "sa") {
        pa.after = positive;
    } else if (w == "sl") {
        pa.lineSpacing = hasParam ? twips : 0;
    } else if (w == "slmult") {
        pa.lineMultiple = !hasParam || param != 0;
    } else if (w == "tqr") {
        pa.nextTabType = QTextOption::RightTab;
    } else if (w == "tqc") {
        pa.nextTabType = QTextOption::CenterTab;
    } else if (w == "tqdec") {
        pa.nextTabType = QTextOption::DelimiterTab;
    } else if (w == "tx") {
        // Stops past the 64th are dropped, but the pending type is still reset below.
        if (pa.tabs.size() < kMaxTabStops) {
            const QChar delimiter = pa.nextTabType == QTextOption::DelimiterTab ? QLatin1Char('.') : QChar();
            pa.tabs.append(QTextOption::Tab(positive / kTwipsPerPixel, pa.nextTabType, delimiter));
        }
        pa.nextTabType = QTextOption::LeftTab;
    } else {
        return false;
    }
    return true;
}

bool tableWord(TableRow& row, ParaState& para, const QByteArray& w, int param)
{
    if (w == "trowd") {
        row = TableRow{};
    } else if (w == "trgaph") {
        row.gap = std::clamp(param, 0, kMaxIndent);
    } else if (w == "cellx") {
        if (row.cellRights.size() < TableRow::kMaxCells)
            row.cellRights.push_back(std::clamp(param, 0, kMaxIndent));
    } else if (w == "intbl") {
        // "\intbl" belongs to the paragraph state, so "\pard" ends a table paragraph, while
        // "\trowd" only clears the cell edges and the gap.
        para.inTable = true;
    } else {
        return false;
    }
    return true;
}

QTextBlockFormat blockFormat(const ParaState& p, const TableRow& row, double tabInterval)
{
    QTextBlockFormat f;
    f.setAlignment(p.alignment);
    f.setLeftMargin(p.left / kTwipsPerPixel);
    f.setRightMargin(p.right / kTwipsPerPixel);
    // A bullet paragraph's first line starts at its bullet.
    f.setTextIndent(p.first / kTwipsPerPixel + (p.bullet ? rich::kBulletHang : 0));
    f.setTopMargin(p.before / kTwipsPerPixel);
    f.setBottomMargin(p.after / kTwipsPerPixel);
    // A negative "\sl" is an exact height and a positive one an at-least height, both in twips.
    // With "\slmult1" the value is counted in 240ths of a line, so 360 gives 150 percent.
    if (p.lineSpacing < 0) {
        f.setLineHeight(-p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    } else if (p.lineSpacing > 0 && p.lineMultiple) {
        f.setLineHeight(100.0 * p.lineSpacing / kSingleLine, QTextBlockFormat::ProportionalHeight);
    } else if (p.lineSpacing > 0) {
        f.setLineHeight(p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
    }
    QList<QTextOption::Tab> stops = p.tabs;
    if (p.inTable && !row.cellRights.empty()) {
        // Each cell after the first begins at the right edge of the one before.
        stops.clear();
        // The last cell's right edge starts no cell, so n edges give n-1 stops. Edges at 1440 and
        // 2880 with a gap of 108 put stops at 103.2 and 199.2 pixels.
        for (std::size_t i = 0; i + 1 < row.cellRights.size(); ++i)
            stops.append(QTextOption::Tab((row.cellRights[i] + row.gap) / kTwipsPerPixel, QTextOption::LeftTab));
    }
    rich::setTabStops(f, stops, tabInterval);
    return f;
}

}  // namespace km::rtf

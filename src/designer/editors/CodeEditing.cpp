/*
 * Computes the code editor's indentation columns from plain lists of lines, with no widget
 * involved. It gives the indent of a line split by Enter, the column Tab jumps to, the column
 * Backspace unindents to and the blanks a block unindent removes. Only the space character counts
 * as a blank when measuring, and lines outside the list read as empty.
 */
#include "designer/editors/CodeEditing.h"

#include <algorithm>

namespace km::design {

// Counts spaces only; a tab or any other character ends the count.
int LeadingBlanks(const QString& line)
{
    int n = 0;
    while (n < line.size() && line.at(n) == QLatin1Char(' '))
        ++n;
    return n;
}

namespace {

bool isBlank(const QString& line) { return line.trimmed().isEmpty(); }

// Length without trailing blanks.
int trimmedLength(const QString& line)
{
    int n = static_cast<int>(line.size());
    while (n > 0 && line.at(n - 1) == QLatin1Char(' '))
        --n;
    return n;
}

QString lineAt(const QStringList& lines, int line)
{
    return line >= 1 && line <= lines.size() ? lines.at(line - 1) : QString();
}

}  // namespace

int IndentAfterSplit(const QString& lineBeforeCaret, int caretColumn)
{
    if (isBlank(lineBeforeCaret))
        return std::max(0, caretColumn - 1);
    return LeadingBlanks(lineBeforeCaret);
}

int SmartTabTarget(const QStringList& lines, int line, int column)
{
    for (int l = line - 1; l >= 1; --l) {
        const QString text = lineAt(lines, l);
        const int length = trimmedLength(text);
        // A line shorter than the caret column, trailing blanks ignored, has nothing to align to,
        // so the search goes on upwards.
        if (length < column)
            continue;
        int i = column - 1;  // index of the caret column
        if (text.at(i) == QLatin1Char(' ')) {
            while (i < length && text.at(i) == QLatin1Char(' '))
                ++i;
            // Caret under a gap: go to the first column of the next word; e.g. above "if a = b",
            // column 3 gives 4.
            return i + 1;
        }
        // Caret under a word: skip the rest of it and the gap after it; when the word ends the
        // line, this gives the column just past the text.
        while (i < length && text.at(i) != QLatin1Char(' '))
            ++i;
        while (i < length && text.at(i) == QLatin1Char(' '))
            ++i;
        return i + 1;
    }
    return 0;
}

int UnindentTarget(const QStringList& lines, int line, int column)
{
    const QString text = lineAt(lines, line);
    if (column <= 1 || line <= 1)
        return 0;
    if (!isBlank(text) && LeadingBlanks(text) + 1 != column)
        return 0;
    for (int l = line - 1; l >= 1; --l) {
        const QString above = lineAt(lines, l);
        if (isBlank(above))
            continue;
        const int start = LeadingBlanks(above) + 1;
        if (start < column)
            return start;
    }
    // No line starts left of the caret: the first line's start, when it is.
    const QString first = lineAt(lines, 1);
    const int start = isBlank(first) ? 1 : LeadingBlanks(first) + 1;
    // Column is above 1 here, and a non-blank first line was already tested by the loop, so this
    // gives column 1.
    return start < column ? start : 1;
}

int UnindentCount(const QStringList& lines)
{
    // Starting at 2 means an empty or all-blank list still counts 2; lines with 4 and 1 leading
    // blanks give 1.
    int n = 2;
    for (const QString& line : lines)
        if (!isBlank(line))
            n = std::min(n, LeadingBlanks(line));
    return n;
}

}  // namespace km::design

#pragma once

#include <QString>
#include <QStringList>

// The code editor's rules for indentation, on lines and columns counted
// from 1, without a widget.
namespace km::design {

// Blanks at the start of the line.
int LeadingBlanks(const QString& line);
// Enter: the blanks the new line starts with (the first non-blank column - 1
// of the line, or caret column - 1 when the line is blank).
int IndentAfterSplit(const QString& lineBeforeCaret, int caretColumn);
// Tab: the column the caret goes to, looking upwards from the line above
// `line` for the first line that reaches the caret column; 0 when none
// does.
int SmartTabTarget(const QStringList& lines, int line, int column);
// Backspace at the first non-blank column (or on a blank line): the column
// to unindent to, from the nearest preceding non-blank line that starts left
// of the caret; 0 when the caret is not at such a place or nothing qualifies.
int UnindentTarget(const QStringList& lines, int line, int column);
// Unindenting a block: the blanks to take from each non-blank line (2, or
// fewer when a line has fewer).
int UnindentCount(const QStringList& lines);

}  // namespace km::design

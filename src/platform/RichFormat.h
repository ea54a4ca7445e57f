#pragma once

#include <QList>
#include <QTextFormat>
#include <QTextOption>

class QFont;
class QTextBlock;
class QTextCursor;

namespace km::rich {

// Formatting that RTF states and a text document has no field for, kept in
// user properties of the formats (numbers after rtf::kCharsetProperty), so
// that the document lays out as RTF means it and writes it back unchanged.

// Block formats: the tab stops as RTF states them, measured from the left
// edge of the box (a list of QTextOption::Tab), and the interval of the
// default stops in pixels.
inline constexpr int kTabStopsProperty = QTextFormat::UserProperty + 2;
inline constexpr int kDefaultTabProperty = QTextFormat::UserProperty + 3;
// Character formats: raised (positive) or lowered text, in half points.
inline constexpr int kRaiseProperty = QTextFormat::UserProperty + 4;

// Character formats: the face a symbol font's run was written in, while the
// run is shown in an ordinary family (see km::ShownFamily).
inline constexpr int kWrittenFaceProperty = QTextFormat::UserProperty + 5;

// Half an inch, RTF's default tab interval, in pixels at 96 dpi.
inline constexpr double kDefaultTabInterval = 48;

// Sets a paragraph's tab stops. A text document measures its stops from the
// start of each line, RTF from the box's left edge, with default stops every
// `interval` after the last one and, under a hanging indent, a stop at the
// indent: the document gets the stops RTF means for the paragraph's first
// line, where tabs are found.
void setTabStops(QTextBlockFormat& format, QList<QTextOption::Tab> stops, double interval);
// The stops as set (the document's own for a paragraph not read from RTF).
QList<QTextOption::Tab> tabStops(const QTextBlockFormat& format);
// Lays the stops out again after the paragraph's indents changed; a
// paragraph without stated stops is left alone.
void layOutTabStops(QTextBlockFormat& format);

// Raises (positive) or lowers the text by half points, for text in `font`.
void setRaise(QTextCharFormat& format, int halfPoints, const QFont& font);
int raise(const QTextCharFormat& format);

// Bullet paragraphs: items of a disc list whose bullet hangs left of the
// text. RTF states the paragraph's first line at the bullet, which stands
// this far left of the text (a quarter inch, 360 twips).
inline constexpr double kBulletHang = 24;
bool isBullet(const QTextBlock& block);
// Makes the cursor's paragraph a bullet paragraph (joining the bullets of
// the paragraph before it) or an ordinary one.
void setBullet(QTextCursor& cursor, bool on);

}  // namespace km::rich

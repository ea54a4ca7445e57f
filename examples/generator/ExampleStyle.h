#pragma once

#include "platform/Font.h"

#include <QByteArray>
#include <QString>

class TkmMemoView;
class TkmPage;

// The look the example reports share: margins, headings, framed and shaded
// column headers, right-aligned amounts with a display format, and the
// shop's logo.
namespace example_style {

inline constexpr int kMarginLeftRight = 54;  // 15 mm in report units
// Narrow at top and bottom: a spreadsheet made of the report counts them on
// every sheet page besides the rows of the report's own, and must still fit
// a report page on a sheet page. The page header and footer bands bring
// some white space of their own.
inline constexpr int kMarginTopBottom = 20;  // 5.5 mm
// What the examples fill of the printable width. It leaves room on the right
// so that a spreadsheet made of the report still prints one page wide; the
// objects of each example share their left and right edges (few columns).
inline constexpr int kContentWidth = 600;
inline constexpr km::Color kShade = 0xF2EAE1;   // light blue-grey (colours are 0xBBGGRR)
inline constexpr km::Color kAccent = 0x8A4A1F;  // dark blue
inline constexpr km::Color kRule = 0xBFBFBF;    // grey lines between rows

void SetMargins(TkmPage& page);
void Bold(TkmMemoView& memo);
// Large bold text in the accent colour.
void Heading(TkmMemoView& memo, int points = 16);
// Bold on a shaded box framed on all sides.
void HeaderCell(TkmMemoView& memo);
// A thin grey line under the text.
void RowRule(TkmMemoView& memo);
// Right-aligned.
void Number(TkmMemoView& memo);
// Right-aligned with thousands grouping and two decimals ("#,##0.00").
void Money(TkmMemoView& memo);
// A date shown with the date pattern.
void Date(TkmMemoView& memo, const QString& pattern);
// A bold total framed above and below.
void Total(TkmMemoView& memo);

// The shop's logo, drawn here, as a bitmap file.
QByteArray Logo();

}  // namespace example_style

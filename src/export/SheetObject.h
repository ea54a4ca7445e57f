#pragma once

#include "platform/Font.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TkmView;

// What the spreadsheet export keeps of one object of a page: a text object
// with its text, font, alignment, frame and fill, or any other object
// painted into a picture. Top is on the stacked pages of the sheet.
struct TkmSheetObject {
    enum class Kind { Text, Picture };
    Kind ObjectKind = Kind::Text;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    QString Text;
    km::Font Font;
    std::uint32_t Alignment = 0;
    std::uint16_t FrameTyp = 0;
    km::Color FillColor = km::kNoColor;
    QImage Picture;

    bool IsText() const { return ObjectKind == Kind::Text; }
};

// The copy of a view placed at `top` of the sheet: a text object when it has
// lines or frame sides (none without either), any other object painted onto
// a bitmap one pixel wider and higher than itself (none when the bitmap
// cannot be made).
std::optional<TkmSheetObject> SheetObjectOf(TkmView& view, int left, int top);

// The cell text of a text object's lines: lines joined by line feeds,
// paragraph marks and carriage returns removed, trailing line feeds cut.
QString SheetCellText(const QStringList& lines);

// A text with a point that reads as a number once its first point is taken
// for a decimal comma ("3.14"): a sheet would turn it into a number, so it
// is kept as text explicitly.
bool ReadsAsDecimal(const QString& text);

// By top, then left, then text length; objects otherwise equal keep their
// order.
void SortSheetObjects(std::vector<TkmSheetObject>& objects);

/*
 * Converts between screen pixels and the display units and builds the status bar texts.
 * Millimetres come from pixels at 5 mm per 18 pixels and inches from millimetres; FromUnits
 * reverses both. The status texts depend on the selection: one object shows its position, size
 * and, for a picture, its scale; a valid group frame shows its position and its scale against the
 * saved frame; no selection shows the pointer.
 */
#include "designer/Units.h"

#include "designer/Selection.h"
#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/Picture.h"
#include "platform/KmLocale.h"
#include "platform/Locale.h"
#include "platform/Rounding.h"

#include <QPoint>

namespace km::design {

QString UnitsName(int units)
{
    static constexpr int ids[] = {55330, 55331, 55332};
    // Unit numbers outside 0 to 2 fall back to the first text.
    return LoadText(ids[units >= 0 && units <= 2 ? units : 0]);
}

// Cycles 0, 1, 2, 0; input is expected within that range.
int NextUnits(int units) { return (units + 1) % 3; }

double ToUnits(double pixels, int units)
{
    // Example: 36 pixels give 36 × 5 / 18 = 10 mm, or 10 / 25.4 ≈ 0.39 inches; any other unit,
    // pixels included, passes through unchanged.
    const double mm = pixels * 5 / 18;
    switch (units) {
    case unMillimetres: return mm;
    case unInches: return mm / 25.4;
    default: return pixels;
    }
}

double FromUnits(double value, int units)
{
    switch (units) {
    case unMillimetres: return value * 18 / 5;
    case unInches: return value * 25.4 * 18 / 5;
    default: return value;
    }
}

namespace {

QString fixed2(double value)
{
    // Two decimals, with the dot replaced by the locale's decimal separator.
    QString text = QString::number(value, 'f', 2);
    return text.replace(QLatin1Char('.'), FormatSettings::current().decimalSeparator);
}

}  // namespace

QString FormatPair(double x, double y, int units)
{
    // Pixels are rounded and joined by ";" without a space; other units use two decimals and "; ".
    if (units == unPixels)
        return QString::number(roundToInt(x)) + QLatin1Char(';') + QString::number(roundToInt(y));
    return fixed2(ToUnits(x, units)) + QStringLiteral("; ") + fixed2(ToUnits(y, units));
}

StatusTexts RectangleStatus(int left, int top, int width, int height, int units)
{
    return {FormatPair(left, top, units), FormatPair(width, height, units), QString()};
}

StatusTexts SelectionStatus(const TkmSelection& selection, int units, const QPoint* pointer)
{
    StatusTexts texts;
    if (const TkmView* v = selection.Single()) {
        texts = RectangleStatus(v->Left, v->Top, v->Width, v->Height, units);
        if (const TkmGraphic* g = v->ObjKind == okPicture ? v->Graphic() : nullptr; g && g->Width() > 0 && g->Height() > 0) {
            // Integer percentages truncate: width 99 over a 200-pixel graphic gives 49.
            texts.Scale = QStringLiteral("% ") + QString::number(v->Width * 100 / g->Width()) + QLatin1Char(',') +
                          QString::number(v->Height * 100 / g->Height());
        }
    } else if (selection.Count() > 1 && selection.GroupFrameValid) {
        const TkmRect& f = selection.FrameRect;
        const TkmRect& s = selection.SavedFrameRect;
        // A saved axis with no extent gives 100%; otherwise, e.g., a frame 300 wide against a
        // saved width of 200 gives 150.
        const double kx = s.Right != s.Left ? 100.0 * (f.Right - f.Left) / (s.Right - s.Left) : 100.0;
        const double ky = s.Bottom != s.Top ? 100.0 * (f.Bottom - f.Top) / (s.Bottom - s.Top) : 100.0;
        texts.Position = FormatPair(f.Left, f.Top, units);
        texts.Scale = QStringLiteral("% ") + QString::number(roundToInt(kx)) + QLatin1Char(',') +
                      QString::number(roundToInt(ky));
    } else if (selection.Count() == 0 && pointer) {
        texts.Position = FormatPair(pointer->x(), pointer->y(), units);
    }
    return texts;
}

QString ObjectStatus(const TkmView* view)
{
    if (!view)
        return QString();
    if (const auto* band = dynamic_cast<const TkmBandView*>(view))
        return view->Name + QStringLiteral(": ") + BandTypeName(band->BandKind());
    // Non-band objects show the first memo line, or just the name and ": " when the memo is empty.
    return view->Name + QStringLiteral(": ") + (view->Memo.isEmpty() ? QString() : view->Memo.first());
}

}  // namespace km::design

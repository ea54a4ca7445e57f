/*
 * Turns report views into sheet objects and puts them in order. SheetObjectOf copies the position
 * and size. For memo views it also takes the text, cleaned by SheetCellText, and the font,
 * alignment, frame and fill; any other view becomes a painted picture. SortSheetObjects orders the
 * objects by top and left for grid placement. ReadsAsDecimal separately tests whether a cell text
 * would read as a number.
 */
#include "export/SheetObject.h"

#include "export/ViewBitmap.h"
#include "model/MemoView.h"

#include <QLocale>

#include <algorithm>

QString SheetCellText(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    text.remove(kParagraphMark);
    text.remove(QLatin1Char('\r'));
    // Only trailing line feeds are cut; blank lines inside the text stay.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

bool ReadsAsDecimal(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    QString withComma = text.trimmed();
    // The index is looked up again on the trimmed text, because trimming can shift it. Only the
    // first point becomes a comma, so "3.14" is tested as "3,14".
    withComma.replace(withComma.indexOf(QLatin1Char('.')), 1, QLatin1Char(','));
    bool ok = false;
    QLocale(QLocale::German).toDouble(withComma, &ok);
    return ok;
}

std::optional<TkmSheetObject> SheetObjectOf(TkmView& view, int left, int top)
{
    TkmSheetObject object;
    object.Left = left;
    object.Top = top;
    object.Width = view.Width;
    object.Height = view.Height;
    if (auto* memo = dynamic_cast<TkmMemoView*>(&view)) {
        // A memo with no lines and no frame gives nothing; an empty memo with a frame still gives
        // an empty text cell.
        if (memo->Memo.isEmpty() && memo->FrameTyp == 0)
            return std::nullopt;
        object.Text = SheetCellText(memo->Memo);
        object.Font = memo->Font;
        object.Alignment = memo->Alignment;
        object.FrameTyp = memo->FrameTyp;
        object.FillColor = memo->FillColor;
        return object;
    }
    object.ObjectKind = TkmSheetObject::Kind::Picture;
    object.Picture = PaintedView(view);
    if (object.Picture.isNull())
        return std::nullopt;
    return object;
}

void SortSheetObjects(std::vector<TkmSheetObject>& objects)
{
    std::stable_sort(objects.begin(), objects.end(), [](const TkmSheetObject& a, const TkmSheetObject& b) {
        if (a.Top != b.Top)
            return a.Top < b.Top;
        if (a.Left != b.Left)
            return a.Left < b.Left;
        // At equal positions the shorter text comes first.
        return a.Text.size() < b.Text.size();
    });
}

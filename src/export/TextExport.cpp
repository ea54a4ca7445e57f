/*
 * Collects a page's text pieces into line slots by their vertical position. When the page ends,
 * each slot is laid out as a row of character cells, frames are drawn around pieces, and every row
 * is written in the chosen encoding with CR LF. ExportTextLine fills PageLines, and EndExportPage
 * turns its slots into OutLines rows. BeginExportDoc must come first, because it makes the
 * encoding that all writing and measuring uses.
 */
#include "export/TextExport.h"

#include "export/ExportRegistry.h"
#include "model/MemoView.h"
#include "platform/Rounding.h"
#include "platform/KmLocale.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Frame characters by direction code: box-drawing and plain.
struct FrameChar {
    int code;
    char16_t box;
    char16_t plain;
};

constexpr FrameChar kFrameChars[] = {
    {5, u'\u2502', u'|'},  {10, u'\u2500', u'-'}, {6, u'\u250C', u'+'},  {12, u'\u2510', u'+'},
    {3, u'\u2514', u'+'},  {9, u'\u2518', u'+'},  {11, u'\u2534', u'+'}, {7, u'\u251C', u'+'},
    {14, u'\u252C', u'+'}, {13, u'\u2524', u'+'}, {15, u'\u253C', u'+'},
};

QChar frameChar(int code, bool pseudographic)
{
    for (const FrameChar& f : kFrameChars) {
        if (f.code == code)
            return QChar(pseudographic ? f.box : f.plain);
    }
    // Any code not in the table comes out as '+', in both styles.
    return QLatin1Char('+');
}

constexpr int kVertical = 5;
constexpr int kHorizontal = 10;
constexpr int kTopLeft = 6;
constexpr int kTopRight = 12;
constexpr int kBottomLeft = 3;
constexpr int kBottomRight = 9;

}  // namespace

// Publishes the options without registering a file format; derived formats use this and register
// their own.
TkmTextExport::TkmTextExport(Unlisted) { PublishOptions(); }

TkmTextExport::TkmTextExport() : TkmTextExport(Unlisted{})
{
    AddExportFormat(this, LoadText(km::txt::TextFileFilter) + QStringLiteral(" (*.txt)"), QStringLiteral("*.txt"));
}

void TkmTextExport::PublishOptions()
{
    Published.AddScale(QStringLiteral("ScaleX"), ScaleX);
    Published.AddScale(QStringLiteral("ScaleY"), ScaleY);
    Published.Add(QStringLiteral("KillEmptyLines"), KillEmptyLines);
    Published.Add(QStringLiteral("ConvertToOEM"), ConvertToOEM);
    Published.Add(QStringLiteral("ExportFrames"), ExportFrames);
    Published.Add(QStringLiteral("UsePseudographic"), UsePseudographic);
    Published.Add(QStringLiteral("PageBreaks"), PageBreaks);
    Published.Add(QStringLiteral("UTF8"), UTF8);
}

TkmTextEncoding::Kind TkmTextExport::EncodingKind() const
{
    if (UTF8)
        return TkmTextEncoding::Utf8;
    return ConvertToOEM ? TkmTextEncoding::Oem : TkmTextEncoding::Ansi;
}

void TkmTextExport::Write(const QString& text) { OutStream->write(Encoding().Encode(text)); }

void TkmTextExport::WriteLine(const QString& text)
{
    OutStream->write(Encoding().Encode(text));
    OutStream->write("\r\n", 2);
}

int TkmTextExport::CellOf(double position, double cellSize)
{
    // Example: position 130 in cells 6.5 wide gives column 20. The test written as !(cell >
    // -limit) also catches NaN, which fails every comparison, and sends it to the lowest column.
    const double cell = km::roundHalfEven(position / cellSize);
    constexpr double limit = TkmCharGrid::kMaxColumns;
    if (!(cell > -limit))  // also NaN
        return -TkmCharGrid::kMaxColumns;
    return cell > limit ? TkmCharGrid::kMaxColumns : static_cast<int>(cell);
}

// The encoding is made once per document from the options set at that moment. Encoding()
// dereferences it, so this call must run before anything is written or measured.
void TkmTextExport::BeginExportDoc() { encoding_.emplace(EncodingKind()); }

void TkmTextExport::BeginExportPage()
{
    ResetSlots();
    PageLines.Reset(TkmPageLines::kInitialSlots);
}

void TkmTextExport::ExportTextLine(const TkmRect& drawRect, int x, int y, const QString& text,
                                   std::uint16_t frameTyp, TkmView* view)
{
    // Pieces without a view are dropped. Only memo views supply font and alignment.
    if (!view)
        return;
    TkmTextRec piece;
    piece.PosX = x;
    piece.PieceText = text;
    if (const auto* memo = dynamic_cast<const TkmMemoView*>(view)) {
        piece.FaceName = memo->Font.name.left(32);
        piece.PointSize = memo->Font.size;
        piece.StyleBits = memo->Font.styleWord();
        piece.TextColor = memo->Font.color;
        piece.CharsetCode = memo->Font.charset;
        piece.AlignWord = memo->Alignment;
    }
    piece.BackColor = view->FillColor;
    piece.BoxRect = drawRect;
    piece.Sides = frameTyp;
    // A right-aligned piece is placed by its box's right edge, and EndExportPage later moves its
    // start left by its width.
    if (piece.AlignWord == taRight)
        piece.PosX = drawRect.Right;
    PageLines.Insert(TkmPageLines::SlotOf(y, ScaleY), std::move(piece));
}

void TkmTextExport::EndExportPage()
{
    // ScaleX 2 halves the 6.5-unit cell, spreading the same positions over twice as many columns.
    const double cell = 6.5 / ScaleX;
    OutLines.Clear();
    const int last = PageLines.LastUsed();
    for (int slot = 0; slot <= last; ++slot) {
        TkmCharGrid::Row line;
        int r = OutLines.RowCount();
        int col = 0;
        const std::vector<TkmTextRec>& pieces = PageLines.Slot(slot);
        for (const TkmTextRec& piece : pieces) {
            const int length = Encoding().CellWidth(piece.PieceText);
            // Example: a piece at 65 in cells of 6.5 starts at column 10 and, being three cells
            // wide, leaves col at 13. Right-aligned at 130, it ends at 20 and starts at 17.
            const int b = CellOf(piece.PosX, cell) - (piece.AlignWord == taRight ? length : 0);
            TkmCharGrid::AppendBlanks(line, b - col);
            TkmCharGrid::AppendText(line, piece.PieceText, Encoding());
            col = b + length;
            if (ExportFrames && piece.Sides != 0)
                DrawFrame(piece, cell, r);
        }
        // Slots with no pieces still give a blank row unless KillEmptyLines is set.
        if (!pieces.empty() || !KillEmptyLines)
            OutLines.Merge(r, line);
    }
    for (int row = 0; row < OutLines.RowCount(); ++row)
        WriteLine(RowText(OutLines.RowAt(row)));
    if (PageBreaks)
        WriteLine(QStringLiteral("\f"));
}

void TkmTextExport::DrawFrame(const TkmTextRec& piece, double cell, int& r)
{
    const int d = CellOf(piece.BoxRect.Left, cell);
    const int w = CellOf(piece.BoxRect.Right, cell) - d + 1;
    const bool left = piece.Sides & fbLeft;
    const bool right = piece.Sides & fbRight;
    if (piece.Sides & fbTop) {
        // An empty grid gets a row for the top line, and the text moves to row 1. When the row
        // above already holds text, a new row is appended for the line and r moves past it.
        if (OutLines.RowCount() == 0) {
            OutLines.AppendRow();
            r = 1;
        } else if (r == 0) {
            // The first slot of the page already has rows; the line above
            // goes on top of them.
            OutLines.InsertRowAtTop();
            r = 1;
        } else if (OutLines.HoldsText(r - 1)) {
            OutLines.AppendRow();
            r = OutLines.RowCount();
        }
        DrawHorizontal(r - 1, d, w, left ? kTopLeft : 0, right ? kTopRight : 0);
    }
    if (piece.Sides & fbBottom) {
        // The bottom line goes one row below the text, so the grid needs at least r + 2 rows.
        OutLines.EnsureRows(r + 2);
        DrawHorizontal(r + 1, d, w, left ? kBottomLeft : 0, right ? kBottomRight : 0);
    }
    if (left || right) {
        OutLines.EnsureRows(r + 1);
        if (left)
            OutLines.PlaceFrame(r, d, kVertical);
        if (right)
            OutLines.PlaceFrame(r, d + w - 1, kVertical);
    }
}

void TkmTextExport::DrawHorizontal(int row, int first, int width, int leftCorner, int rightCorner)
{
    // Example: first 4 with width 5 puts corners at 4 and 8 and horizontal pieces at 5 to 7. Only
    // the fill is kept within columns 1 to kMaxColumns.
    const int lastColumn = first + width - 1;
    int from = first;
    int to = lastColumn;
    if (leftCorner) {
        OutLines.PlaceFrame(row, first, leftCorner);
        ++from;
    }
    if (rightCorner) {
        OutLines.PlaceFrame(row, lastColumn, rightCorner);
        --to;
    }
    for (int column = std::max(from, 1); column <= std::min(to, TkmCharGrid::kMaxColumns); ++column)
        OutLines.PlaceFrame(row, column, kHorizontal);
}

QString TkmTextExport::RowText(const TkmCharGrid::Row& row) const
{
    QString text;
    text.reserve(static_cast<qsizetype>(row.size()));
    for (const TkmCharGrid::Cell c : row) {
        if (TkmCharGrid::IsFrame(c)) {
            text += frameChar(TkmCharGrid::FrameCode(c), UsePseudographic);
        } else if (TkmCharGrid::IsContinuation(c)) {
            continue;
        } else if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(static_cast<char16_t>(c));
        }
    }
    return text;
}

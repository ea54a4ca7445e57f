/*
 * Builds the whole body in Body while Tables hands out font and colour numbers, so that
 * EndExportDoc can write the tables ahead of the body. BeginExportDoc writes the opening and
 * resets all state. ExportObject only queues pictures. EndExportPage writes the queued pictures,
 * then each line slot as a tab-stopped paragraph or as a table row. Attributes serves both forms
 * and decides which formatting words each piece needs.
 */
#include "export/RTFExport.h"

#include "export/ExportRegistry.h"
#include "model/Picture.h"
#include "model/MemoView.h"
#include "platform/Rounding.h"
#include "platform/KmLocale.h"

#include <QIODevice>

namespace {

// Style bits of a text piece.
constexpr std::uint16_t kItalic = 1;
constexpr std::uint16_t kBold = 2;
constexpr std::uint16_t kUnderline = 4;

QByteArray number(long long value) { return QByteArray::number(value); }

}  // namespace

// With ScaleX at 1.3 the divisor in Twips is 1.3 / 1.3 = 1, so positions become plain twentieths.
TkmRTFExport::TkmRTFExport() : TkmTextExport(Unlisted{})
{
    ScaleX = 1.3;
    Published.Add(QStringLiteral("ExportBitmaps"), ExportBitmaps);
    Published.Add(QStringLiteral("ConvertToTable"), ConvertToTable);
    AddExportFormat(this, LoadText(km::txt::RtfFileFilter) + QStringLiteral(" (*.rtf)"), QStringLiteral("*.rtf"));
}

// Example: ScaleX 1.3 and v = 15 give 15 / 1 * 20 = 300 twips; a larger ScaleX shrinks the divisor
// and spreads positions wider.
long long TkmRTFExport::Twips(double v) const { return km::roundToInt64(v / (1.3 / ScaleX) * 20); }

void TkmRTFExport::BeginExportDoc()
{
    // Rebuilt for each document, so the current code page and the UTF8 setting are taken at every
    // export; every later write that escapes text goes through it.
    text_.emplace(km::TextCodec::current().codePage(), UTF8);
    PageWritten = false;
    Tables.Clear();
    PictureQueue.clear();
    Body.clear();
    // Only the opening is written now; Body waits because the tables, filled while pages are
    // written, must come before it.
    OutStream->write(text_->Opening() + "\r\n\\margl600\\margr600\\margt600\\margb600\r\n");
}

void TkmRTFExport::ExportObject(int x, int y, TkmView& view)
{
    if (!ExportBitmaps)
        return;
    const auto graphic = view.Graphic();
    if (!graphic || graphic->Data().isEmpty())
        return;
    // A graphic that is no picture at all has nothing to embed.
    if (std::optional<TkmRtfPicture> picture = TkmRtfPicture::FromGraphic(graphic->Data())) {
        picture->X = x;
        picture->Y = y;
        picture->Width = view.Width;
        picture->Height = view.Height;
        PictureQueue.push_back(std::move(*picture));
    }
}

void TkmRTFExport::WritePictures()
{
    for (const TkmRtfPicture& picture : PictureQueue) {
        // Only X passes through Twips and its scale; Y is converted by 20 / 1.3, and height and
        // width by 20 alone, height first as Frame orders them.
        const TkmRtfPictureWriter::Frame frame{Twips(picture.X), km::roundToInt64(picture.Y * 20 / 1.3),
                                               static_cast<long long>(picture.Height) * 20,
                                               static_cast<long long>(picture.Width) * 20};
        TkmRtfPictureWriter::Write(Body, frame, picture);
    }
}

QByteArray TkmRTFExport::Attributes(const TkmTextRec& piece, RunState* previous)
{
    // White text is written black.
    const km::Color color = piece.TextColor == km::kWhite ? km::kBlack : piece.TextColor;
    const RunState current{piece.FaceName, piece.PointSize, piece.StyleBits, static_cast<long long>(color)};
    QByteArray words;
    // Table cells pass no previous state, so they get every word; a paragraph's RunState starts
    // with sizes, style and colour at -1, so its first piece gets all of those words.
    if (!previous || current.Font != previous->Font)
        words += "\\f" + number(Tables.FontNumber(piece.FaceName));
    if (!previous || current.Size != previous->Size)
        words += "\\fs" + number(2LL * piece.PointSize);
    if (!previous || current.Style != previous->Style) {
        if (piece.StyleBits & kItalic)
            words += "\\i";
        if (piece.StyleBits & kBold)
            words += "\\b";
        if (piece.StyleBits & kUnderline)
            words += "\\ul";
    }
    if (!previous || current.Color != previous->Color)
        words += "\\cf" + number(Tables.ColorNumber(color));
    if (previous)
        *previous = current;
    return words;
}

void TkmRTFExport::WriteParagraph(const std::vector<TkmTextRec>& pieces)
{
    QByteArray prefix = "\\pard";
    QByteArray text;
    RunState previous;
    for (const TkmTextRec& piece : pieces) {
        // Each piece declares a tab stop at its X, right-aligned for right-aligned pieces, and
        // reaches it with \tab; the stops must sit in the \pard prefix ahead of the text group.
        if (piece.AlignWord == taRight)
            prefix += "\\tqr";
        prefix += "\\tx" + number(Twips(piece.PosX));
        // The space ends the last control word so the text is not read as part of it.
        text += "\\tab" + Attributes(piece, &previous) + ' ';
        text_->AppendEscaped(text, piece.PieceText);
    }
    Body += prefix + '{' + text + "\\par}\r\n";
}

void TkmRTFExport::WriteRow(const std::vector<TkmTextRec>& pieces)
{
    QByteArray prefix = "\\trowd \\trgaph108";
    QByteArray cells;
    // The first piece's X becomes \trleft, each later piece's X closes the cell before it, and the
    // last piece's box right edge closes the final cell; e.g. at ScaleX 1.3, pieces at 0 and 50
    // with right edge 120 give \cellx1000, \cellx2400 and \trleft0.
    long long rightEdge = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TkmTextRec& piece = pieces[i];
        if (i > 0)
            prefix += "\\cellx" + number(Twips(piece.PosX));
        cells += '{' + Attributes(piece, nullptr) + ' ';
        text_->AppendEscaped(cells, piece.PieceText);
        cells += "}\\cell ";
        rightEdge = Twips(piece.BoxRect.Right);
    }
    prefix += "\\cellx" + number(rightEdge) + " \\trleft" + number(Twips(pieces.front().PosX));
    Body += prefix + " \\pard \\intbl " + cells + "\\pard \\intbl \\row\r\n";
}

void TkmRTFExport::EndExportPage()
{
    // A break goes before every page but the first, and only with PageBreaks set.
    if (PageWritten && PageBreaks)
        Body += "\\page\r\n";
    // Pictures go ahead of the page's text; the queue is cleared either way so no picture carries
    // over to the next page.
    if (ExportBitmaps)
        WritePictures();
    PictureQueue.clear();
    const int last = PageLines.LastUsed();
    for (int slot = 0; slot <= last; ++slot) {
        const std::vector<TkmTextRec>& pieces = PageLines.Slot(slot);
        if (pieces.empty()) {
            if (!KillEmptyLines)
                Body += "{\\pard \\par}\r\n";
        } else if (ConvertToTable) {
            WriteRow(pieces);
        } else {
            WriteParagraph(pieces);
        }
    }
    // Ends the table state of the rows so that what follows is an ordinary paragraph.
    if (ConvertToTable)
        Body += "\\pard\r\n";
    PageWritten = true;
}

void TkmRTFExport::EndExportDoc()
{
    // Tables are written only now, after every page has handed out its font and colour numbers, so
    // every number in Body has its table entry.
    Body += "\\par}";
    OutStream->write(Tables.FontTable(*text_));
    OutStream->write(Tables.ColorTable());
    OutStream->write(Body);
    Body.clear();
}

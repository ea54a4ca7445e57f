/*
 * Rebuilds each page from its objects at their positions: text and rich-text views become one-cell
 * rows placed absolutely, other views are painted into bitmaps and queued as pictures.
 * AcceptPageRange stores the range, and BeginExportPage counts pages so every hook can test the
 * current page against it. EndExportPage sorts the page's objects into reading order and writes
 * pictures, then rows, into Body. EndExportDoc writes the font and colour tables before Body,
 * since numbers are handed out while pages are written.
 */
#include "export/RtfAdvExport.h"

#include "formats/ReportDocument.h"
#include "export/ExportRegistry.h"
#include "export/ViewBitmap.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/RichView.h"
#include "platform/Rounding.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Example: 100 units give 1505 twips.
constexpr double kTwipsPerUnit = 15.05;
// Twips per tenth of a millimetre.
constexpr double kPaperTwips = 5.67;
constexpr std::uint8_t kLandscape = 1;

QByteArray number(long long value) { return QByteArray::number(value); }

// Lines of a text object as one text, paragraph marks removed.
QString memoText(const QStringList& lines)
{
    // Every line, the last too, gets CR LF, so a non-empty memo always ends closed for
    // AppendLines; paragraph marks are stripped after joining.
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    text.remove(kParagraphMark);
    return text;
}

// Rich text as plain text, paragraphs ending with CR LF.
QString plainText(const QString& raw)
{
    // Paragraph and line separators become CR LF, non-breaking spaces plain spaces, and
    // embedded-object placeholders are dropped.
    QString text = raw;
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
    text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text;
}

}  // namespace

TkmRtfAdvExport::TkmRtfAdvExport()
{
    Published.Add(QStringLiteral("ExportPictures"), ExportPictures);
    Published.Add(QStringLiteral("PageBreaks"), PageBreaks);
    Published.AddReal(QStringLiteral("LeftMargin"), LeftMargin);
    Published.AddReal(QStringLiteral("TopMargin"), TopMargin);
    Published.Add(QStringLiteral("UTF8"), UTF8);
    AddExportFormat(this, QStringLiteral("Rich text file advanced (*.rtf)"), QStringLiteral("*.rtf"));
}

long long TkmRtfAdvExport::Twips(double v) { return km::roundToInt64(v * kTwipsPerUnit); }

bool TkmRtfAdvExport::AcceptPageRange(const TkmPageRange& range)
{
    PageRange = range;
    return true;
}

void TkmRtfAdvExport::BeginExportDoc()
{
    OnAfterExport = [](const QString&) {};
    text_.emplace(km::TextCodec::current().codePage(), UTF8);
    Tables.Clear();
    Objects.clear();
    PictureQueue.clear();
    Body.clear();
    PageWritten = false;
    PageNo = 0;
    // The paper of the first page the document takes.
    long long width = 0, height = 0;
    const TkmReportDocument* report = Engine().CurrentReport;
    const int count = report ? report->PreparedPages.Count() : 0;
    for (int n = 1; n <= count; ++n) {
        if (PageRange.IsAll() || PageRange.Contains(n)) {
            const TkmPreparedPage* page = PreparedPage(n);
            // Example: a width of 2100 tenths of a millimetre gives 2100 * 5.67 = 11907 twips.
            width = km::roundToInt64(page->PaperWidth * kPaperTwips);
            height = km::roundToInt64(page->PaperHeight * kPaperTwips);
            break;
        }
    }
    OutStream->write(text_->Opening() + "\r\n\\paperw" + number(width) + "\\paperh" + number(height) +
                     "\\margl0\\margr0\\margt600\\margb600\r\n");
}

// PageNo is 1 on the first page, matching the 1-based page range.
void TkmRtfAdvExport::BeginExportPage() { ++PageNo; }

void TkmRtfAdvExport::ExportObject(int x, int y, TkmView& view)
{
    // Out-of-range objects are dropped before any painting is done.
    if (!InRange())
        return;
    Object object;
    object.Left = view.Left;
    object.Top = view.Top;
    object.Width = view.Width;
    object.Height = view.Height;
    object.FillColor = view.FillColor;
    object.FrameTyp = view.FrameTyp;
    // Order matters: text objects, then rich text, and only views of neither kind are painted.
    if (const auto* memo = dynamic_cast<const TkmMemoView*>(&view)) {
        // A text object without text or frame shows nothing.
        if (memo->Memo.isEmpty() && memo->FrameTyp == 0)
            return;
        object.Alignment = memo->Alignment;
        object.Font = memo->Font;
        object.Text = memoText(memo->Memo);
        Objects.push_back(std::move(object));
    } else if (const auto* rich = dynamic_cast<const TkmRichView*>(&view)) {
        object.Rich = true;
        object.Text = plainText(rich->RichText.shownText());
        Objects.push_back(std::move(object));
    } else if (std::optional<TkmRtfPicture> picture = Painted(view)) {
        picture->X = x;
        picture->Y = y;
        picture->Width = view.Width;
        picture->Height = view.Height;
        PictureQueue.push_back(std::move(*picture));
    }
}

std::optional<TkmRtfPicture> TkmRtfAdvExport::Painted(TkmView& view)
{
    const QImage image = PaintedView(view);
    if (image.isNull())
        return std::nullopt;
    return TkmRtfPicture::FromImage(image);
}

void TkmRtfAdvExport::EndExportPage()
{
    // Reading order: top, then left, then shorter text first; the sort is stable, so equal keys
    // keep the order they were exported in.
    std::stable_sort(Objects.begin(), Objects.end(), [](const Object& a, const Object& b) {
        if (a.Top != b.Top)
            return a.Top < b.Top;
        if (a.Left != b.Left)
            return a.Left < b.Left;
        return a.Text.size() < b.Text.size();
    });
    // Sorting and clearing run for every page, so an out-of-range page leaves nothing behind for
    // the next.
    if (InRange())
        WritePage();
    Objects.clear();
    PictureQueue.clear();
}

void TkmRtfAdvExport::WritePage()
{
    if (PageWritten && PageBreaks)
        Body += "\\page\r\n";
    if (const TkmPreparedPage* page = PreparedPage(PageNo); page && page->Orientation == kLandscape)
        Body += "\\lndscpsxn \r\n";
    if (ExportPictures) {
        for (const TkmRtfPicture& picture : PictureQueue) {
            // Only X is multiplied by ScaleX here; Y, height and width go through Twips unscaled.
            const TkmRtfPictureWriter::Frame frame{Twips(picture.X * ScaleX), Twips(picture.Y),
                                                   Twips(picture.Height), Twips(picture.Width)};
            TkmRtfPictureWriter::Write(Body, frame, picture);
        }
    }
    Body += "\\margtsxn0 \r\n\\par ";
    for (const Object& object : Objects)
        WriteObject(object);
    Body += "\\pard\r\n";
    PageWritten = true;
    PictureQueue.clear();
}

void TkmRtfAdvExport::WriteObject(const Object& object)
{
    // Example: width 100 at ScaleX 1 gives 1505, used as \absw1505 and, since the row holds one
    // cell, as \cellx1505.
    const QByteArray w = number(Twips(object.Width * ScaleX));
    const QByteArray h = number(Twips(object.Height * ScaleY));
    QByteArray row = "\\trowd\\posx" + number(Twips(object.Left * ScaleX)) + "\\posy" +
                     number(Twips(object.Top * ScaleY)) + "\\absw" + w + "\\absh" + h + "\\trgaph5\\trrh" + h;
    // Fill is only written for text objects whose colour, masked to its low 24 bits, is not white.
    if (!object.Rich && (object.FillColor & 0xFFFFFF) != km::kWhite)
        row += "\\clcbpat" + number(Tables.ColorNumber(object.FillColor));
    if (object.FrameTyp & fbLeft)
        row += "\\clbrdrl\\brdrw15\\brdrs";
    if (object.FrameTyp & fbRight)
        row += "\\clbrdrr\\brdrw15\\brdrs";
    if (object.FrameTyp & fbTop)
        row += "\\clbrdrt\\brdrw15\\brdrs";
    if (object.FrameTyp & fbBottom)
        row += "\\clbrdrb\\brdrw15\\brdrs";
    row += "\\cellx" + w;
    if (!object.Rich) {
        // Bits 1 and 2 choose right or centre, 4, 8 and 16 the vertical placement; \ql is written
        // only when none of the five is set, so a value of 8 alone writes no horizontal word.
        const std::uint32_t a = object.Alignment;
        if (a & 1)
            row += "\\qr";
        if (a & 2)
            row += "\\qc";
        if (a & 4)
            row += "\\clvertalt";
        if (a & 8)
            row += "\\clvertalc";
        if (a & 16)
            row += "\\clvertalb";
        if ((a & 31) == 0)
            row += "\\ql";
    }
    row += '{';
    if (!object.Rich) {
        const km::Font& font = object.Font;
        row += "\\f" + number(Tables.FontNumber(font.name)) + "\\fs" + number(2LL * font.size);
        if (font.style & km::fsItalic)
            row += "\\i";
        if (font.style & km::fsBold)
            row += "\\b";
        if (font.style & km::fsUnderline)
            row += "\\ul";
        // White font colour becomes black; the space ends the control words before the text.
        row += "\\cf" + number(Tables.ColorNumber(font.color == km::kWhite ? km::kBlack : font.color)) + ' ';
    }
    AppendLines(row, object.Text);
    Body += row + "}\\cell\\pard\\intbl\\intbl\\row\\pard";
}

void TkmRtfAdvExport::AppendLines(QByteArray& out, const QString& text) const
{
    // Example: "a\r\nb\r\n" splits into a, b and an empty last entry; that entry marks the text as
    // closed and is dropped, so a and b are joined by \line and a bare CR LF follows.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const bool closed = lines.size() > 1 && lines.last().isEmpty();
    if (closed)
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\\line\r\n";
        text_->AppendEscaped(out, lines.at(i));
    }
    if (closed)
        out += "\r\n";
}

void TkmRtfAdvExport::EndExportDoc()
{
    // Tables are written only now because font and colour numbers were handed out while Body was
    // built.
    Body += "\\par}";
    OutStream->write(Tables.FontTable(*text_));
    OutStream->write(Tables.ColorTable());
    OutStream->write(Body);
    Body.clear();
}

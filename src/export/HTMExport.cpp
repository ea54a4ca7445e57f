/*
 * Writes pages as rows of an HTML table, one row per line slot, with pictures optionally written
 * as image files beside the output. During a page, ExportObject only queues picture data.
 * EndExportPage first writes the queued pictures and inserts them into their slots, then emits
 * each slot's pieces as cells. BeginExportDoc resets the queue and the picture counter, so file
 * names run on across all pages of one document.
 */
#include "export/HTMExport.h"

#include "export/ExportRegistry.h"
#include "export/HtmlText.h"
#include "model/Picture.h"
#include "platform/Error.h"
#include "platform/ImageDecoder.h"
#include "platform/KmLocale.h"

#include <QFileInfo>
#include <QImage>

namespace {

// Maps a point size to an HTML font size; 10 to 13 points give no attribute and so the browser's
// default. For example, 16 points falls in 14 to 17 and yields " Size=4".
QString htmlSize(int points)
{
    if (points >= 10 && points <= 13)
        return QString();
    const int size = points >= 6 && points <= 7     ? 1
                     : points >= 8 && points <= 9   ? 2
                     : points >= 14 && points <= 17 ? 4
                     : points >= 18 && points <= 23 ? 5
                     : points >= 24 && points <= 35 ? 6
                                                    : 7;
    return QStringLiteral(" Size=") + QString::number(size);
}

// The picture's file: a JPEG image as it is, anything else as a bitmap file.
QByteArray pictureFile(const TkmHTMExport::QueuedPicture& picture, int number)
{
    // Data starting with "BM" is already a bitmap file and is written unchanged. Anything else is
    // decoded and re-encoded, and a decode failure throws with the 1-based picture number.
    if (picture.IsJpeg || picture.Data.startsWith("BM"))
        return picture.Data;
    QImage image;
    if (!image.loadFromData(picture.Data))
        throw km::Error(QStringLiteral("Picture %1 of the page cannot be loaded as a bitmap").arg(number + 1));
    return km::EncodeImage(image, "BMP");
}

}  // namespace

// Registers itself under "*.htm". The return value is ignored, so a second instance simply goes
// unlisted.
TkmHTMExport::TkmHTMExport() : TkmTextExport(Unlisted{})
{
    Published.Add(QStringLiteral("ExportPictures"), ExportPictures);
    AddExportFormat(this, LoadText(km::txt::HtmlFileFilter) + QStringLiteral(" (*.htm)"), QStringLiteral("*.htm"));
}

TkmTextEncoding::Kind TkmHTMExport::EncodingKind() const
{
    return UTF8 ? TkmTextEncoding::Utf8 : TkmTextEncoding::Ansi;
}

void TkmHTMExport::BeginExportDoc()
{
    TkmTextExport::BeginExportDoc();
    PictureQueue.clear();
    PictureCounter = 0;
    Write(QStringLiteral("<HTML>\r\n<Head>\r\n<Meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">\r\n"
                         "</Head>\r\n<Body bgColor=\"#FFFFFF\">\r\n<Table>\r\n")
              .arg(QString::fromLatin1(Encoding().CharsetName())));
}

void TkmHTMExport::EndExportDoc() { Write(QStringLiteral("</Table>\r\n</Body>\r\n</HTML>\r\n")); }

void TkmHTMExport::ExportObject(int x, int y, TkmView& view)
{
    if (!ExportPictures)
        return;
    const TkmGraphic* graphic = view.Graphic();
    if (!graphic || graphic->Data().isEmpty())
        return;
    QByteArray data = graphic->Data();
    // Metafiles and icons go out as the bitmap they draw.
    if ((graphic->Kind() == TkmGraphicKind::Metafile || graphic->Kind() == TkmGraphicKind::Icon) && !graphic->Empty())
        data = km::EncodeImage(graphic->ToImage(), "BMP");
    // Position and size stay in the view's own coordinates here; the line slot is chosen from Y
    // only when the page ends.
    PictureQueue.push_back({x, y, view.Width, view.Height, graphic->Kind() == TkmGraphicKind::Jpeg, std::move(data)});
}

void TkmHTMExport::PlacePictures()
{
    const QString folder = QFileInfo(FileName).absolutePath();
    for (size_t i = 0; i < PictureQueue.size(); ++i) {
        const QueuedPicture& picture = PictureQueue[i];
        // Names use the document-wide counter, so the third picture written is htm2.bmp or
        // htm2.jpg and later pages never reuse a name.
        const QString name = QStringLiteral("htm") + QString::number(PictureCounter) +
                             (picture.IsJpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
        WriteSideFile(folder + QLatin1Char('/') + name, pictureFile(picture, static_cast<int>(i)));
        TkmTextRec entry;
        entry.PosX = picture.X;
        entry.PieceText = name;
        entry.BoxRect = {picture.X, picture.Y, picture.Width, picture.Height};
        entry.Sides = TkmTextRec::kPictureSides;
        // The picture joins the text pieces of the slot its Y falls in, so it comes out as a cell
        // of that row.
        PageLines.Insert(TkmPageLines::SlotOf(picture.Y, ScaleY), std::move(entry));
        ++PictureCounter;
    }
    PictureQueue.clear();
}

// White, black and no colour are left to the page defaults. The colour's low byte is red, so
// 0x302010 becomes Color="#102030".
QString TkmHTMExport::TextCell(const TkmTextRec& piece)
{
    const km::Color color = piece.TextColor;
    QString attributes;
    if (color != km::kWhite && color != km::kNoColor && color != km::kBlack)
        attributes = QStringLiteral("Color=\"#") +
                     QStringLiteral("%1%2%3")
                         .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
                         .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                         .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                         .toUpper() +
                     QLatin1Char('"');
    attributes += htmlSize(piece.PointSize);
    QString cell = QStringLiteral("<td>");
    if (!attributes.isEmpty())
        cell += QStringLiteral("<Font ") + attributes + QLatin1Char('>');
    // Style bits: 1 is italic, 2 is bold, 4 is underline.
    if (piece.StyleBits & 1)
        cell += QStringLiteral("<i>");
    if (piece.StyleBits & 2)
        cell += QStringLiteral("<b>");
    if (piece.StyleBits & 4)
        cell += QStringLiteral("<u>");
    return cell + HtmlEscaped(piece.PieceText) + QStringLiteral("</td>");
}

void TkmHTMExport::EndExportPage()
{
    // Pictures must enter the slots before the rows are written, or they would be missing from
    // this page.
    if (ExportPictures)
        PlacePictures();
    PictureQueue.clear();
    const int last = PageLines.LastUsed();
    for (int slot = 0; slot <= last; ++slot) {
        const std::vector<TkmTextRec>& pieces = PageLines.Slot(slot);
        // With KillEmptyLines off, an empty slot still writes an empty row, which keeps vertical
        // spacing.
        if (pieces.empty() && KillEmptyLines)
            continue;
        QString row = QStringLiteral("<tr>");
        for (const TkmTextRec& piece : pieces) {
            if (piece.IsPicture())
                row += QStringLiteral("<td><img src=\"%1\" width=\"%2\" height=\"%3\"></td>")
                           .arg(HtmlEscaped(piece.PieceText))
                           .arg(piece.BoxRect.Right)
                           .arg(piece.BoxRect.Bottom);
            else
                row += TextCell(piece);
        }
        Write(row + QStringLiteral("</tr>\r\n"));
    }
}

/*
 * Turns graphics and painted views into complete BMP files and writes them into RTF as a
 * hexadecimal Windows metafile whose one stretch-DIB record draws the bitmap. FromGraphic keeps an
 * already sound bitmap file as it is; other data is decoded, or played as a metafile onto white,
 * and re-saved through FromImage. Write skips the 14-byte file header and emits the rest, so each
 * stored file must be longer than that header.
 */
#include "export/RtfPicture.h"

#include "platform/ImageDecoder.h"
#include "platform/Metafile.h"
#include "platform/Rounding.h"

#include <QBuffer>
#include <QPainter>

namespace {

constexpr qsizetype kFileHeaderSize = 14;
// Hundredths of a millimetre per report unit.
constexpr double kPictureExtent = 26.46875;

std::uint32_t fileSizeField(const QByteArray& file)
{
    // Reads the little-endian 32-bit size at bytes 2 to 5; callers must make sure the file is
    // longer than 5 bytes.
    const auto byte = [&file](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(file.at(i))); };
    return byte(2) | (byte(3) << 8) | (byte(4) << 16) | (byte(5) << 24);
}

// A bitmap file that can be embedded as it is: the metafile counts its
// records in 16-bit words, so the file's size must be even.
bool isSoundBitmapFile(const QByteArray& data, const QImage& decoded)
{
    // The size test comes before fileSizeField, so its reads stay inside the data.
    return !decoded.isNull() && data.size() > kFileHeaderSize && data.size() % 2 == 0 && data.startsWith("BM") &&
           fileSizeField(data) == static_cast<std::uint32_t>(data.size());
}

QImage metafileImage(const QByteArray& data)
{
    const std::optional<km::Metafile> metafile = km::Metafile::FromData(data);
    if (!metafile || metafile->size().isEmpty())
        return {};
    const QSize size = metafile->size();
    // The pixel count is taken in 64 bits and capped before the allocation.
    if (static_cast<qint64>(size.width()) * size.height() > km::kMaxImagePixels)
        return {};
    QImage image(size, QImage::Format_RGB32);
    // Allocation can still fail and leave a null image.
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile->Play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void appendHexValue(QByteArray& out, std::uint32_t value, int bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < bytes; ++i) {
        // Low byte first: value 0x1234 with 2 bytes gives "3412".
        const std::uint32_t b = (value >> (8 * i)) & 0xFF;
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

void appendHexBytes(QByteArray& out, const char* data, qsizetype size)
{
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<std::uint8_t>(data[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

QByteArray number(long long value) { return QByteArray::number(value); }

}  // namespace

std::optional<TkmRtfPicture> TkmRtfPicture::FromImage(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    TkmRtfPicture picture;
    QBuffer buffer(&picture.BitmapFile);
    buffer.open(QIODevice::WriteOnly);
    // A failed save, or a file no longer than its header, gives nothing, since Write emits the
    // bytes past the header.
    if (!image.save(&buffer, "BMP") || picture.BitmapFile.size() <= kFileHeaderSize)
        return std::nullopt;
    picture.BitmapWidth = image.width();
    picture.BitmapHeight = image.height();
    return picture;
}

std::optional<TkmRtfPicture> TkmRtfPicture::FromGraphic(const QByteArray& data)
{
    const QImage decoded = km::DecodeImage(data, nullptr);
    if (isSoundBitmapFile(data, decoded)) {
        TkmRtfPicture picture;
        picture.BitmapFile = data;
        picture.BitmapWidth = decoded.width();
        picture.BitmapHeight = decoded.height();
        return picture;
    }
    // If decoding fails and the metafile gives a null image too, FromImage returns nothing.
    return FromImage(decoded.isNull() ? metafileImage(data) : decoded);
}

void TkmRtfPictureWriter::Write(QByteArray& out, const Frame& frame, const TkmRtfPicture& picture)
{
    // The extent is in hundredths of a millimetre: 100 units give 2646.875, rounded to 2647.
    out += "\\pard\\phmrg\\posx" + number(frame.PosX) + "\\posy" + number(frame.PosY) + "\\absh" +
           number(frame.Height) + "\\absw" + number(frame.Width) + "{\\pict\\wmetafile8\\picw" +
           number(km::roundToInt64(picture.Width * kPictureExtent)) + "\\pich" +
           number(km::roundToInt64(picture.Height * kPictureExtent)) + " \\picbmp\\picbpp4\r\n";

    const QByteArray& file = picture.BitmapFile;
    const auto size = static_cast<std::uint32_t>(file.size());
    // n goes into the header and opens the stretch-DIB record; m goes into the header; each adds
    // half the file's byte count to a fixed count.
    const std::uint32_t n = size / 2 + 7;
    const std::uint32_t m = size / 2 + 43;
    const auto gw = static_cast<std::uint32_t>(picture.BitmapWidth);
    const auto gh = static_cast<std::uint32_t>(picture.BitmapHeight);
    // Metafile header.
    out += "010009000003";
    appendHexValue(out, m, 4);
    out += "0000";
    appendHexValue(out, n, 4);
    out += "0000";
    // Window origin and extent, text and background colour, stretch mode.
    out += "050000000b0200000000";
    out += "050000000c02";
    // Height is written before width here and in the record below.
    appendHexValue(out, gh, 2);
    appendHexValue(out, gw, 2);
    out += "05000000090200000000";
    out += "050000000102ffffff00";
    out += "0400000007010300";
    // The stretch-DIB record: source and destination of the bitmap's size.
    appendHexValue(out, n, 4);
    out += "430f2000cc000000";
    appendHexValue(out, gh, 2);
    appendHexValue(out, gw, 2);
    out += "00000000";
    appendHexValue(out, gh, 2);
    appendHexValue(out, gw, 2);
    out += "00000000\r\n";
    // The bitmap after its file header.
    const char* bits = file.constData() + kFileHeaderSize;
    const qsizetype count = file.size() - kFileHeaderSize;
    // Two hex digits per byte, plus CR LF for each full line, plus a little room.
    out.reserve(out.size() + count * 2 + count / kBytesPerLine * 2 + 32);
    for (qsizetype at = 0; at < count; at += kBytesPerLine) {
        const qsizetype length = std::min<qsizetype>(kBytesPerLine, count - at);
        appendHexBytes(out, bits + at, length);
        // A break follows only full lines; a short last line runs straight into the end record.
        if (length == kBytesPerLine)
            out += "\r\n";
    }
    // End-of-file record, end of the picture and of its paragraph.
    out += "030000000000}\\par\r\n";
}

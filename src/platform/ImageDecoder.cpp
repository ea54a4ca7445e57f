#include "platform/ImageDecoder.h"

#include "platform/ByteCursor.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>

namespace km {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgbCompression = 0;
constexpr std::uint32_t kBitFieldsCompression = 3;
constexpr std::uint32_t kJpegCompression = 4;
constexpr std::uint32_t kPngCompression = 5;

bool acceptableSize(const QSize& size)
{
    return size.isValid() && !size.isEmpty() &&
           static_cast<qint64>(size.width()) * static_cast<qint64>(size.height()) <= kMaxImagePixels;
}

// The size a reader's header claims; bitmaps stored from the top down
// claim a negative height.
bool acceptableClaim(const QSize& claimed)
{
    const qint64 width = claimed.width(), height = claimed.height();
    return width > 0 && height != 0 && width * (height < 0 ? -height : height) <= kMaxImagePixels;
}

// Bytes of the colour table (and bit-field masks) after a bitmap header.
// Bytes of the colour table (and bit-field masks) after the header of a
// packed bitmap. A table shorter than the header says (a used-colour count
// of 0 with fewer entries than the depth allows) is told by the bytes left
// before the rows of an uncompressed bitmap.
qsizetype colourTableSize(ByteCursor header, qsizetype packedSize)
{
    const std::uint32_t headerSize = header.u32();
    if (headerSize == 12) {  // the old core header: 3-byte colour entries
        header.seek(10);
        const std::uint16_t bitCount = header.u16();
        return bitCount <= 8 ? 3 * (qsizetype(1) << bitCount) : 0;
    }
    const std::int32_t width = header.i32();
    const std::int32_t height = header.i32();
    header.u16();
    const std::uint16_t bitCount = header.u16();
    const std::uint32_t compression = header.u32();
    header.seek(32);
    const std::uint32_t used = header.u32();
    if (!header.ok())
        return -1;
    qsizetype colours = used != 0 ? qsizetype(used) : (bitCount <= 8 ? qsizetype(1) << bitCount : 0);
    if (colours > 65536)
        return -1;
    qsizetype size = 4 * colours;
    if (compression == kBitFieldsCompression && headerSize == kInfoHeaderSize)
        size += 12;
    if (compression == kRgbCompression && bitCount <= 8 && width > 0) {
        const qint64 rows = height < 0 ? -static_cast<qint64>(height) : height;
        const qint64 pixelBytes = (static_cast<qint64>(width) * bitCount + 31) / 32 * 4 * rows;
        const qint64 room = packedSize - headerSize - pixelBytes;
        if (room >= 0 && room < size)
            size = room / 4 * 4;
    }
    return size;
}

// An image whose pixels are all zero, in memory that costs nothing until
// it is written (large zeroed allocations are fresh pages).
QImage zeroedImage(QSize size, QImage::Format format)
{
    if (format == QImage::Format_Invalid || !acceptableSize(size))
        return {};
    const qsizetype bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = (size.width() * bitsPerPixel + 31) / 32 * 4;
    void* bits = std::calloc(static_cast<std::size_t>(size.height()), static_cast<std::size_t>(bytesPerLine));
    if (!bits)
        return {};
    return QImage(static_cast<uchar*>(bits), size.width(), size.height(), bytesPerLine, format,
                  [](void* memory) { std::free(memory); }, bits);
}

void putU32(QByteArray& bytes, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The bitmap info with a colour table of every colour the pixels' depth
// can name: entries the table lacks (a short table, or a used-colour count
// below the depth's) become black, so that every pixel value has a colour.
QByteArray withFullColourTable(const QByteArray& info)
{
    ByteCursor header(info);
    const std::uint32_t headerSize = header.u32();
    header.seek(14);
    const std::uint16_t bitCount = header.u16();
    header.seek(32);
    const std::uint32_t used = header.u32();
    if (!header.ok() || headerSize < kInfoHeaderSize || headerSize > static_cast<std::uint32_t>(info.size()) ||
        bitCount == 0 || bitCount > 8)
        return info;
    const qsizetype full = qsizetype(1) << bitCount;
    const qsizetype given = std::min<qsizetype>((info.size() - headerSize) / 4, used != 0 ? qsizetype(used) : full);
    if (used == 0 && given == full)
        return info;
    QByteArray out = info.left(headerSize + 4 * std::min(given, full));
    out.append(QByteArray(4 * (full - std::min(given, full)), '\0'));
    putU32(out, 32, 0);
    return out;
}

}  // namespace

QSize ImageHeaderSize(const QByteArray& data, const char* format)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.size();
}

QImage DecodeImage(const QByteArray& data, const char* format)
{
    if (data.isEmpty())
        return {};
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format == nullptr);
    // Every reader we use knows the size from the header alone; an image
    // whose size cannot be told is not decoded at all.
    const QSize claimed = reader.size();
    if (!acceptableClaim(claimed))
        return {};
    // A damaged image may end before all its pixels are read; the reader
    // then leaves the rest as it found it. Handed an image of the size and
    // format it makes, it writes into that, so the rest stays black.
    QImage image = zeroedImage(QSize(claimed.width(), std::abs(claimed.height())), reader.imageFormat());
    if (!reader.read(&image) || !acceptableSize(image.size()))
        return {};
    return image;
}

QImage DecodeDib(const QByteArray& rawInfo, const QByteArray& bits)
{
    if (rawInfo.size() < 12)
        return {};
    ByteCursor header(rawInfo);
    const std::uint32_t headerSize = header.u32();
    if (headerSize >= kInfoHeaderSize) {
        header.seek(16);
        const std::uint32_t compression = header.u32();
        if (compression == kJpegCompression || compression == kPngCompression)
            return DecodeImage(bits, compression == kJpegCompression ? "JPEG" : "PNG");
    }
    const QByteArray info = withFullColourTable(rawInfo);
    const qint64 total = kFileHeaderSize + info.size() + bits.size();
    if (total > 0x7FFFFFFF)
        return {};
    QByteArray file;
    file.reserve(total);
    file.append("BM", 2);
    const auto appendU32 = [&file](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    appendU32(static_cast<std::uint32_t>(total));
    appendU32(0);
    appendU32(static_cast<std::uint32_t>(kFileHeaderSize + info.size()));
    file.append(info);
    file.append(bits);
    return DecodeImage(file, "BMP");
}

QImage DecodePackedDib(const QByteArray& packed)
{
    ByteCursor header(packed);
    const std::uint32_t headerSize = header.u32();
    if (!header.ok() || headerSize < 12 || headerSize > static_cast<std::uint32_t>(packed.size()))
        return {};
    const qsizetype table = colourTableSize(ByteCursor(packed), packed.size());
    const qsizetype infoSize = static_cast<qsizetype>(headerSize) + table;
    if (table < 0 || infoSize > packed.size())
        return {};
    return DecodeDib(packed.left(infoSize), packed.mid(infoSize));
}

QImage DecodeAlphaDib(const QByteArray& info, const QByteArray& bits)
{
    ByteCursor header(info);
    const std::uint32_t headerSize = header.u32();
    const std::int32_t width = header.i32();
    const std::int32_t height = header.i32();
    header.u16();
    const std::uint16_t bitCount = header.u16();
    const std::uint32_t compression = header.u32();
    if (!header.ok() || headerSize < kInfoHeaderSize || bitCount != 32 ||
        (compression != kRgbCompression && compression != kBitFieldsCompression))
        return DecodeDib(info, bits);
    const qint64 rows = height < 0 ? -static_cast<qint64>(height) : height;
    if (!acceptableSize(QSize(width, static_cast<int>(std::min<qint64>(rows, 0x7FFFFFFF)))) ||
        4 * width * rows > bits.size())
        return {};
    QImage image(width, static_cast<int>(rows), QImage::Format_ARGB32_Premultiplied);
    const auto* source = reinterpret_cast<const uchar*>(bits.constData());
    for (qint64 y = 0; y < rows; ++y) {
        const uchar* row = source + 4 * width * (height < 0 ? y : rows - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::int32_t x = 0; x < width; ++x) {
            const uchar* px = row + 4 * x;
            const int alpha = px[3];
            // Colours above their opacity are not premultiplied values.
            line[x] = qRgba(std::min<int>(px[2], alpha), std::min<int>(px[1], alpha), std::min<int>(px[0], alpha),
                            alpha);
        }
    }
    return image;
}

QByteArray EncodeImage(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw Error(QStringLiteral("The picture cannot be written as %1: %2")
                        .arg(QString::fromLatin1(format), writer.errorString()));
    return bytes;
}

}  // namespace km

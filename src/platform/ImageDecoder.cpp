#include "platform/ImageDecoder.h"

#include "platform/ByteCursor.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace km {

namespace {

constexpr qsizetype kFileHeaderSize = 14;

bool acceptableSize(const QSize& size)
{
    return size.isValid() && !size.isEmpty() &&
           static_cast<qint64>(size.width()) * static_cast<qint64>(size.height()) <= kMaxImagePixels;
}

// Bytes of the colour table (and bit-field masks) after a bitmap header.
qsizetype colourTableSize(ByteCursor header)
{
    const std::uint32_t headerSize = header.u32();
    if (headerSize == 12) {  // the old core header: 3-byte colour entries
        header.seek(10);
        const std::uint16_t bitCount = header.u16();
        return bitCount <= 8 ? 3 * (qsizetype(1) << bitCount) : 0;
    }
    header.seek(14);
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
    constexpr std::uint32_t kBitFields = 3;
    if (compression == kBitFields && headerSize == 40)
        size += 12;
    return size;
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
    if (!acceptableSize(reader.size()))
        return {};
    QImage image;
    if (!reader.read(&image) || !acceptableSize(image.size()))
        return {};
    return image;
}

QImage DecodeDib(const QByteArray& info, const QByteArray& bits)
{
    if (info.size() < 12)
        return {};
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
    const qsizetype table = colourTableSize(ByteCursor(packed));
    const qsizetype infoSize = static_cast<qsizetype>(headerSize) + table;
    if (table < 0 || infoSize > packed.size())
        return {};
    return DecodeDib(packed.left(infoSize), packed.mid(infoSize));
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

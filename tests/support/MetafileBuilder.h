#pragma once

// Builds small metafiles record by record for the tests.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QPainter>
#include <QString>

#include "platform/Metafile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kmtest {

inline void putU16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

inline void putU32(QByteArray& out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

inline void putF32(QByteArray& out, float v)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    putU32(out, bits);
}

inline QByteArray words(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        putU16(out, static_cast<std::uint32_t>(v));
    return out;
}

inline QByteArray dwords(std::initializer_list<std::int64_t> values)
{
    QByteArray out;
    for (std::int64_t v : values)
        putU32(out, static_cast<std::uint32_t>(v));
    return out;
}

// A packed bottom-up 24-bit device-independent bitmap of one colour.
inline QByteArray solidDib(int width, int height, QRgb color)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray dib = dwords({40, width, height});
    putU16(dib, 1);
    putU16(dib, 24);
    dib += dwords({0, stride * height, 0, 0, 0, 0});
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            row.append(static_cast<char>(qBlue(color)));
            row.append(static_cast<char>(qGreen(color)));
            row.append(static_cast<char>(qRed(color)));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        dib += row;
    }
    return dib;
}

// A device-independent bitmap in its two parts: the info (header and
// colour table) and the pixel bits.
struct Dib {
    QByteArray Info;
    QByteArray Bits;
    QByteArray Packed() const { return Info + Bits; }
};

// A bitmap of 1, 4, 8, 24 or 32 bits per pixel from its rows, top row
// first: palette indices, or 0xAARRGGBB values. Stored bottom-up unless
// topDown; `used` is the header's used-colour count.
inline Dib makeDib(int bitCount, const std::vector<std::vector<std::uint32_t>>& rows,
                   const std::vector<QRgb>& palette = {}, bool topDown = false, std::uint32_t used = 0)
{
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(rows[0].size()) : 0;
    const int stride = (width * bitCount + 31) / 32 * 4;
    Dib dib;
    dib.Info = dwords({40, width, topDown ? -height : height});
    putU16(dib.Info, 1);
    putU16(dib.Info, static_cast<std::uint32_t>(bitCount));
    dib.Info += dwords({0, stride * height, 0, 0, used, 0});
    for (QRgb c : palette)
        putU32(dib.Info, c & 0xFFFFFF);
    for (int i = 0; i < height; ++i) {
        const std::vector<std::uint32_t>& row = rows[static_cast<std::size_t>(topDown ? i : height - 1 - i)];
        QByteArray bytes(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[static_cast<std::size_t>(x)];
            if (bitCount < 8) {
                const int bit = x * bitCount;
                bytes[bit / 8] = static_cast<char>(bytes[bit / 8] | (v << (8 - bitCount - bit % 8)));
            } else if (bitCount == 8) {
                bytes[x] = static_cast<char>(v);
            } else {
                const int at = x * bitCount / 8;
                for (int k = 0; k < bitCount / 8; ++k)
                    bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
            }
        }
        dib.Bits += bytes;
    }
    return dib;
}

// An old-style metafile with a placeable header.
class WmfBuilder {
public:
    WmfBuilder& record(std::uint16_t function, const QByteArray& parameters)
    {
        QByteArray padded = parameters;
        if (padded.size() % 2)
            padded.append('\0');
        putU32(records_, static_cast<std::uint32_t>(3 + padded.size() / 2));
        putU16(records_, function);
        records_ += padded;
        return *this;
    }
    // Text records carry their characters as bytes.
    static QByteArray text(const QByteArray& bytes)
    {
        QByteArray out = words({static_cast<int>(bytes.size())}) + bytes;
        if (bytes.size() % 2)
            out.append('\0');
        return out;
    }

    // Without the placeable header: the records say the size, or nothing does.
    QByteArray buildBare() const { return body(); }

    QByteArray build(const QRect& box, int unitsPerInch) const
    {
        QByteArray out;
        putU32(out, 0x9AC6CDD7);
        out += words({0, box.left(), box.top(), box.right() + 1, box.bottom() + 1, unitsPerInch});
        putU32(out, 0);
        std::uint16_t checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(out.at(i)) | (static_cast<std::uint8_t>(out.at(i + 1)) << 8));
        putU16(out, checksum);
        return out + body();
    }

private:
    QByteArray body() const
    {
        QByteArray records = records_;
        putU32(records, 3);  // end of file
        putU16(records, 0);
        QByteArray out = words({1, 9, 0x0300});
        putU32(out, static_cast<std::uint32_t>(9 + records.size() / 2));
        putU16(out, 16);
        putU32(out, 64);
        putU16(out, 0);
        return out + records;
    }

    QByteArray records_;
};

// An enhanced metafile whose reference device has 96 dots per inch.
class EmfBuilder {
public:
    EmfBuilder& record(std::uint32_t type, const QByteArray& parameters)
    {
        QByteArray padded = parameters;
        while (padded.size() % 4)
            padded.append('\0');
        putU32(records_, type);
        putU32(records_, static_cast<std::uint32_t>(8 + padded.size()));
        records_ += padded;
        ++count_;
        return *this;
    }

    // The picture covers `pixels` (at 96 dots per inch).
    QByteArray build(const QSize& pixels) const
    {
        QByteArray header;
        putU32(header, 1);
        putU32(header, 88);
        header += dwords({0, 0, pixels.width() - 1, pixels.height() - 1});
        // The frame in hundredths of a millimetre.
        header += dwords({0, 0, pixels.width() * 2540 / 96, pixels.height() * 2540 / 96});
        putU32(header, 0x464D4520);
        putU32(header, 0x10000);
        QByteArray eof = dwords({14, 20, 0, 16, 20});
        putU32(header, static_cast<std::uint32_t>(88 + records_.size() + eof.size()));
        putU32(header, static_cast<std::uint32_t>(count_ + 2));
        putU16(header, 8);
        putU16(header, 0);
        header += dwords({0, 0, 0, 960, 960, 254, 254});
        return header + records_ + eof;
    }

private:
    QByteArray records_;
    int count_ = 0;
};

// The image in a stored form ("BMP", "JPEG", "ICO").
inline QByteArray encodedImage(const QImage& image, const char* format, int quality = -1)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return out;
}

// The metafile played so that its frame fills a white image.
inline QImage played(const QByteArray& data, QSize size = QSize(200, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::optional<km::Metafile> m = km::Metafile::FromData(data);
    if (m) {
        QPainter p(&image);
        m->Play(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

}  // namespace kmtest

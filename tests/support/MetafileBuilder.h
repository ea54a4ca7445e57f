#pragma once

// Builds small metafiles record by record for the tests.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <cstring>
#include <initializer_list>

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
        QByteArray body = records_;
        putU32(body, 3);  // end of file
        putU16(body, 0);
        out += words({1, 9, 0x0300});
        putU32(out, static_cast<std::uint32_t>(9 + body.size() / 2));
        putU16(out, 16);
        putU32(out, 64);
        putU16(out, 0);
        return out + body;
    }

private:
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

}  // namespace kmtest

#pragma once

#include "platform/ImageDecoder.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>

// Reading RTF documents back in the tests.
namespace kmtest {

// Every byte below 128.
inline bool IsSevenBit(const QByteArray& rtf)
{
    return std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Groups open and close in pairs, never closing more than are open, and
// the first group encloses the whole document; escaped braces do not count.
inline bool BalancedGroups(const QByteArray& rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
            if (depth == 0 && i + 1 != rtf.size())
                return false;
        }
    }
    return depth == 0 && rtf.startsWith('{');
}

// A 1 x 1 bitmap file of one red pixel, 24 bits per pixel.
inline QByteArray OnePixelBitmap()
{
    return QByteArray::fromHex("424d3a00000000000000360000002800000001000000010000000100180000000000"
                               "04000000000000000000000000000000000000000000ff00");
}

// The metafile of OnePixelBitmap as written before its end record.
inline const QByteArray kOnePixelMetafile =
    "010009000003480000000000240000000000"
    "050000000b0200000000"
    "050000000c0201000100"
    "05000000090200000000"
    "050000000102ffffff00"
    "0400000007010300"
    "24000000430f2000cc00000001000100000000000100010000000000\r\n"
    "28000000010000000100000001001800000000000400000000000000000000000000000000000000"
    "0000FF00";

// The bitmap of the first picture embedded in the document.
inline QImage EmbeddedBitmap(const QByteArray& rtf)
{
    const qsizetype start = rtf.indexOf("\\picbpp4\r\n");
    if (start < 0)
        return {};
    const qsizetype records = rtf.indexOf("\r\n", start + 10);
    const qsizetype end = rtf.indexOf("030000000000}\\par", records);
    if (records < 0 || end < 0)
        return {};
    QByteArray hex = rtf.mid(records + 2, end - records - 2);
    hex.replace("\r\n", "");
    return km::DecodePackedDib(QByteArray::fromHex(hex));
}

}  // namespace kmtest

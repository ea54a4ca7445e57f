#pragma once

#include <QByteArray>

class QImage;

// Writes a picture as a little-endian baseline TIFF file with one
// uncompressed strip, in one of three layouts chosen by the picture's
// depth:
//
//   one bit per pixel (QImage::Format_Mono / MonoLSB): bilevel, black is
//     zero;
//   eight bits with a colour table (QImage::Format_Indexed8): palette;
//   anything else: 24-bit RGB (32-bit pixels are packed to 3 bytes).
//
// Every file starts with the header "II" 42 and the offset of its one
// image directory, which comes last. The values that do not fit into a
// directory entry come right after the header, in this order: colour map
// (palette layout only), X resolution, Y resolution, bits per sample (RGB
// layout only) and the software name; then the pixel rows, top row first.
// Every block starts on an even offset, the software name is a
// zero-terminated ASCII value, and image sides above 65535 are written as
// LONG values (SHORT otherwise).
class TkmTiffEncoder {
public:
    // Resolution written for both axes: 877/10 pixels per inch.
    static constexpr quint32 kResolutionNumerator = 877;
    static constexpr quint32 kResolutionDenominator = 10;
    // Name written into the software field.
    static constexpr const char* kSoftware = "Kalmograph";

    // The file's bytes; an empty picture gives an empty array.
    static QByteArray Encode(const QImage& image);
};

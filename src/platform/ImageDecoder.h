#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace km {

// The most pixels a picture may have; larger pictures are refused before
// anything is allocated for them.
inline constexpr qint64 kMaxImagePixels = 40'000'000;

// Decodes an image of the given format ("BMP", "JPEG", "ICO", or nullptr to
// let the reader recognise it). A damaged image, one of another format, or
// one whose header claims more than kMaxImagePixels pixels gives a null
// image; nothing here throws.
QImage DecodeImage(const QByteArray& data, const char* format);

// The size an image's header claims, without decoding it; invalid when the
// header cannot be read.
QSize ImageHeaderSize(const QByteArray& data, const char* format);

// A device-independent bitmap as metafiles carry it: the bitmap info (its
// header and colour table) and the pixel bits, apart or packed one after
// the other. Null when damaged or too large.
// Bitmaps whose pixels are a JPEG or PNG file (compression 4 or 5) are
// decoded from that file; a colour table shorter than the pixels' depth
// allows is completed with black.
QImage DecodeDib(const QByteArray& info, const QByteArray& bits);
QImage DecodePackedDib(const QByteArray& packed);
// A 32-bit bitmap whose fourth byte is each pixel's opacity, its colours
// premultiplied by it (as blends with per-pixel alpha take them); other
// bitmaps as DecodeDib.
QImage DecodeAlphaDib(const QByteArray& info, const QByteArray& bits);

// The image as a file of the given format ("BMP", "JPEG", "PNG", "TIFF"),
// with the writer's quality where the format has one (-1: its default).
// Raises km::Error when it cannot be written.
QByteArray EncodeImage(const QImage& image, const char* format, int quality = -1);

}  // namespace km

#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A picture of a page waiting to go into an RTF document: where it goes
// (report units), and the bitmap file embedded for it.
struct TkmRtfPicture {
    int X = 0, Y = 0, Width = 0, Height = 0;
    // A complete bitmap file ("BM" header, whose size field is the file's
    // size) and the size of its bitmap.
    QByteArray BitmapFile;
    int BitmapWidth = 0;
    int BitmapHeight = 0;

    // The bitmap file for a graphic in its stored form: a sound bitmap file
    // as it is; a JPEG image, icon, metafile or any other picture the
    // program reads converted to one (metafiles played onto white).
    // Nothing for bytes that are no picture.
    static std::optional<TkmRtfPicture> FromGraphic(const QByteArray& data);
    // The bitmap file of an image; nothing for a null image.
    static std::optional<TkmRtfPicture> FromImage(const QImage& image);
};

// Writes an embedded picture as an RTF document carries it: an absolutely
// positioned paragraph holding a "\pict" group with a Windows metafile
// whose one stretch-DIB record draws the bitmap, written in hexadecimal.
class TkmRtfPictureWriter {
public:
    // The frame of the positioned paragraph, in twips.
    struct Frame {
        long long PosX = 0, PosY = 0, Height = 0, Width = 0;
    };

    // Appends the picture paragraph, from "\pard\phmrg" to "}\par" and a
    // line break. The picture's extent follows the view's width and height.
    static void Write(QByteArray& out, const Frame& frame, const TkmRtfPicture& picture);

    // Bytes of bitmap data per line of hexadecimal text.
    static constexpr int kBytesPerLine = 64;
};

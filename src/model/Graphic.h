#pragma once

#include <QByteArray>

#include <cstdint>

// Kinds of graphic a picture holds, numbered as picture BLOB types are.
enum class TkmGraphicKind : std::uint8_t { Bitmap = 0, Jpeg = 1, Icon = 2, Metafile = 3 };

// A non-empty graphic a view shows, in its stored form: the bytes of its
// file (a bitmap file, a JPEG image, an icon or a metafile) and its size in
// pixels. Exports read pictures through it.
struct TkmGraphic {
    TkmGraphicKind Kind = TkmGraphicKind::Bitmap;
    QByteArray Data;
    int Width = 0;
    int Height = 0;
};

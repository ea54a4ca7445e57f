#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <optional>

class QPainter;

namespace km::metafile {
class Canvas;
}

namespace km {

// A Windows metafile: an old-style metafile (WMF, with or without the
// placeable header) or an enhanced one (EMF). Qt reads neither, so the
// bytes are kept as they came and played by our own player, which covers
// the common records (lines, polygons, rectangles, ellipses, arcs, text,
// bitmaps, pens, brushes, fonts, regions, shaded fills, clipping, saved
// states and transforms) and skips the others. Every length a record
// claims is checked against the data; a damaged metafile draws what comes
// before the damage. Nothing is drawn outside the picture's frame.
class Metafile {
public:
    enum class Format { Wmf, Emf };

    // Nothing when the bytes do not start like a metafile.
    static std::optional<Metafile> FromData(const QByteArray& data);

    Format format() const { return format_; }
    const QByteArray& data() const { return data_; }
    // The picture's size in pixels at 96 dots per inch.
    QSize size() const { return size_; }

    // Plays the records so that the picture's frame fills the target.
    void Play(QPainter& painter, const QRectF& target) const;

private:
    Metafile(Format format, QByteArray data) : format_(format), data_(std::move(data)) {}

    Format format_;
    QByteArray data_;
    QSize size_;
    // WMF: the placeable header's box in logical units and the units per
    // inch; EMF: the frame in reference-device pixels and their resolution.
    QRectF frame_;
    double unitsPerInch_ = 1440;
    QSizeF pixelsPerMm_{96 / 25.4, 96 / 25.4};
    // Offset of the first record.
    qsizetype recordsStart_ = 0;
    // WMF: where the window's and the viewport's origins start. The box's
    // corner, or zero for a box taken from the drawing's own bounds.
    QPointF origin_;

    void PlayWmfRecords(metafile::Canvas& canvas) const;
};

}  // namespace km

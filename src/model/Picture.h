#pragma once

#include "platform/Metafile.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

// Kinds of graphic, numbered as picture records store them.
enum class TkmGraphicKind : std::uint8_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, Jpeg = 4 };

// One graphic in its stored form (a bitmap file, metafile, icon file or
// JPEG file), kept byte for byte so that it is written back unchanged, and
// what that form decodes to. A damaged or oversized graphic decodes to
// nothing: it is empty and draws nothing, but keeps its bytes.
class TkmGraphic {
public:
    TkmGraphic(TkmGraphicKind kind, QByteArray data);

    TkmGraphicKind Kind() const { return kind_; }
    const QByteArray& Data() const { return data_; }
    bool Empty() const { return size_.isEmpty(); }
    // Size in pixels (metafiles: at 96 dots per inch).
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }

    // Draws the graphic stretched into the target (right and bottom edges
    // excluded).
    void Draw(QPainter& painter, const QRect& target) const;
    // The graphic as a raster image of its own size; metafiles are played
    // onto white.
    QImage ToImage() const;

private:
    TkmGraphicKind kind_;
    QByteArray data_;
    QImage image_;
    std::optional<km::Metafile> metafile_;
    QSize size_;
};

// Kinds a database field's content is decoded as.
enum TkmBlobType : std::uint8_t { btBMP = 0, btJPG = 1, btICO = 2, btWMF = 3 };

// The picture container of a picture view: one graphic or none.
class TkmPicture {
public:
    const TkmGraphic* Graphic() const { return graphic_ ? &*graphic_ : nullptr; }
    bool HasGraphic() const { return graphic_.has_value(); }
    // No graphic, or one that decodes to nothing.
    bool Empty() const { return !graphic_ || graphic_->Empty(); }
    TkmGraphicKind Kind() const { return graphic_ ? graphic_->Kind() : TkmGraphicKind::None; }

    void Clear() { graphic_.reset(); }
    // Takes a graphic of the kind in its stored form; kind None clears.
    void Assign(TkmGraphicKind kind, QByteArray data);
    void Assign(const TkmPicture& other) { graphic_ = other.graphic_; }
    // Loads a file; the graphic kind follows the extension (.bmp, .jpg,
    // .jpeg, .ico, .wmf, .emf). Other pictures Qt can read become bitmaps.
    // A missing or unreadable file clears the picture; answers whether a
    // graphic was loaded.
    bool LoadFromFile(const QString& fileName);
    // The content of a database field, decoded as the BLOB type says. A
    // null content clears the picture.
    void LoadFromBlob(const QByteArray& content, std::uint8_t blobType);

private:
    std::optional<TkmGraphic> graphic_;
};

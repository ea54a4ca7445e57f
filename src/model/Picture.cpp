/*
 * Turns a graphic's stored bytes into something that can be drawn, and loads those bytes from
 * files or database fields. TkmGraphic decodes its bytes once, in its constructor: metafiles
 * through km::Metafile and raster kinds through DecodeImage, with the format taken from the kind.
 * An empty size_ marks a graphic that decoded to nothing, while its bytes are still kept.
 * TkmPicture holds one optional graphic; LoadFromFile picks the kind from the file's extension and
 * LoadFromBlob picks it from the BLOB type. Both turn pictures with no kind of their own into BMP
 * file bytes, so the stored kind always matches the stored data.
 */
#include "model/Picture.h"

#include "platform/ImageDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// Files larger than this are not read as pictures.
constexpr qint64 kMaxPictureFileSize = 256LL * 1024 * 1024;

// Gives the Qt format name to pass to the decoder for a raster kind. Metafile and None get null,
// so the constructor decodes neither of them as a raster image.
const char* imageFormat(TkmGraphicKind kind)
{
    switch (kind) {
    case TkmGraphicKind::Bitmap: return "BMP";
    case TkmGraphicKind::Jpeg: return "JPEG";
    case TkmGraphicKind::Icon: return "ICO";
    default: return nullptr;
    }
}

// A null image gives an empty array, and callers test for that to learn that decoding failed.
QByteArray bitmapFileOf(const QImage& image)
{
    return image.isNull() ? QByteArray() : km::EncodeImage(image, "BMP");
}

// A graphic field may lead its bitmap with the database layer's small
// header: a count of 1, the type 0x0100 and the size of what follows.
QByteArray withoutGraphicHeader(const QByteArray& content)
{
    // Fewer than eight bytes cannot hold the header, so such content is returned untouched.
    if (content.size() < 8)
        return content;
    const auto byte = [&content](int i) { return static_cast<std::uint8_t>(content.at(i)); };
    // The size is read little-endian from bytes 4 to 7, and the top byte is widened before the
    // shift by 24. Example: bytes 4 to 7 of 0x10 0x00 0x00 0x00 give 16, so a 24-byte content
    // loses its first 8 bytes.
    const std::uint32_t size = byte(4) | (byte(5) << 8) | (byte(6) << 16) | (static_cast<std::uint32_t>(byte(7)) << 24);
    // The header is cut only when all four lead bytes and the size match; anything else is taken
    // as already bare.
    if (byte(0) == 1 && byte(1) == 0 && byte(2) == 0 && byte(3) == 1 && size == static_cast<std::uint32_t>(content.size() - 8))
        return content.mid(8);
    return content;
}

}  // namespace

TkmGraphic::TkmGraphic(TkmGraphicKind kind, QByteArray data) : kind_(kind), data_(std::move(data))
{
    // If FromData fails, size_ stays empty, so Empty() is true while data_ still holds the bytes.
    if (kind_ == TkmGraphicKind::Metafile) {
        metafile_ = km::Metafile::FromData(data_);
        if (metafile_)
            size_ = metafile_->size();
    } else if (const char* format = imageFormat(kind_)) {
        // A failed decode gives a null image, whose size is empty, so the graphic counts as Empty.
        image_ = km::DecodeImage(data_, format);
        size_ = image_.size();
    }
}

void TkmGraphic::Draw(QPainter& painter, const QRect& target) const
{
    // An empty graphic or a target with no area draws nothing and leaves the painter untouched.
    if (Empty() || target.width() <= 0 || target.height() <= 0)
        return;
    if (metafile_)
        metafile_->Play(painter, QRectF(target));
    else
        painter.drawImage(target, image_);
}

QImage TkmGraphic::ToImage() const
{
    if (Empty())
        return {};
    if (!metafile_)
        return image_;
    // RGB32 has no alpha, so the image is filled white before the metafile is played across its
    // full size.
    QImage image(size_, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile_->Play(painter, QRectF(QPointF(0, 0), QSizeF(size_)));
    return image;
}

void TkmPicture::Assign(TkmGraphicKind kind, QByteArray data)
{
    if (kind == TkmGraphicKind::None)
        graphic_.reset();
    else
        graphic_.emplace(kind, std::move(data));
}

bool TkmPicture::LoadFromFile(const QString& fileName)
{
    // The picture is cleared first, so every early return leaves no graphic, which matches the
    // false answer.
    Clear();
    QFile file(fileName);
    if (fileName.isEmpty() || !file.exists() || file.size() > kMaxPictureFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("bmp") || extension == QLatin1String("dib"))
        Assign(TkmGraphicKind::Bitmap, data);
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("jpe") ||
             extension == QLatin1String("jfif"))
        Assign(TkmGraphicKind::Jpeg, data);
    else if (extension == QLatin1String("ico"))
        Assign(TkmGraphicKind::Icon, data);
    else if (extension == QLatin1String("wmf") || extension == QLatin1String("emf"))
        Assign(TkmGraphicKind::Metafile, data);
    else if (const QByteArray bitmap = bitmapFileOf(km::DecodeImage(data, nullptr)); !bitmap.isEmpty())
        Assign(TkmGraphicKind::Bitmap, bitmap);
    // A file whose extension matched counts as loaded even when its bytes fail to decode, because
    // HasGraphic does not check Empty.
    return HasGraphic();
}

void TkmPicture::LoadFromBlob(const QByteArray& content, std::uint8_t blobType)
{
    // Only null content clears. An empty but non-null array goes on to the switch.
    if (content.isNull()) {
        Clear();
        return;
    }
    switch (blobType) {
    case btBMP: {
        const QByteArray bitmap = withoutGraphicHeader(content);
        // Content that starts with the BMP file signature is stored as it is.
        if (bitmap.startsWith("BM")) {
            Assign(TkmGraphicKind::Bitmap, bitmap);
        } else {
            // A bare device-independent bitmap, as some databases keep it.
            const QByteArray file = bitmapFileOf(km::DecodePackedDib(bitmap));
            // If the packed DIB does not decode either, the raw bytes are kept, and the graphic is
            // Empty but still stores them.
            Assign(TkmGraphicKind::Bitmap, file.isEmpty() ? bitmap : file);
        }
        break;
    }
    case btJPG: Assign(TkmGraphicKind::Jpeg, content); break;
    case btICO: Assign(TkmGraphicKind::Icon, content); break;
    case btWMF: Assign(TkmGraphicKind::Metafile, content); break;
    // Unknown BLOB types clear the picture.
    default: Clear(); break;
    }
}

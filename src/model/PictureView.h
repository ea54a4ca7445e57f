#pragma once

#include "model/Picture.h"
#include "model/View.h"

// Picture flag bits (bit 0, Stretched, is shared by every view).
enum TkmPictureFlag : std::uint16_t { flPictureCenter = 2, flPictureKeepAspect = 4 };

// A raster or vector picture: fixed in the template, loaded from a
// database field while a report is built, or loaded from a file by a script.
class TkmPictureView : public TkmView {
public:
    TkmPictureView();

    QString ClassName() const override { return QStringLiteral("TkmPictureView"); }
    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    // A field's content as BlobType says; a null content clears the picture.
    void LoadFromBlob(const QByteArray& content) override;
    void Paint(QPainter& canvas) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    // Exports see the graphic only when it decodes to something.
    const TkmGraphic* Graphic() const override { return Picture.Empty() ? nullptr : Picture.Graphic(); }

    // Where the graphic goes inside DrawBox, for the scaled geometry.
    TkmRect PictureRect(const TkmGraphic& graphic) const;

    TkmPicture Picture;
    std::uint8_t BlobType = btBMP;

private:
    void PaintPlaceholder(QPainter& canvas) const;
};

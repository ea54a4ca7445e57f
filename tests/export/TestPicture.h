#pragma once

#include "model/ObjectRegistry.h"
#include "model/View.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QImage>
#include <QPainter>

namespace kmtest {

// A view that shows a graphic and keeps it in its record, standing in for
// picture objects in export tests.
class TestPicture : public TkmView {
public:
    TestPicture() { ObjKind = okAddIn; }
    QString ClassName() const override { return QStringLiteral("TestPicture"); }
    void Paint(QPainter&) override {}
    std::optional<TkmGraphic> Graphic() const override
    {
        return Picture.Data.isEmpty() ? std::nullopt : std::optional<TkmGraphic>(Picture);
    }
    void WriteRecord(km::StreamWriter& stream) const override
    {
        TkmView::WriteRecord(stream);
        stream.WriteByte(static_cast<std::uint8_t>(Picture.Kind));
        stream.WriteInteger(static_cast<std::int32_t>(Picture.Data.size()));
        stream.WriteBytes(Picture.Data);
    }
    void ReadRecord(km::StreamReader& stream) override
    {
        TkmView::ReadRecord(stream);
        Picture.Kind = static_cast<TkmGraphicKind>(stream.ReadByte());
        Picture.Data = stream.ReadBytes(stream.ReadInteger());
        Picture.Width = Width;
        Picture.Height = Height;
    }

    TkmGraphic Picture;
};

inline void RegisterTestPicture()
{
    RegisterObject(QStringLiteral("TestPicture"), [] { return std::make_unique<TestPicture>(); }, QImage(), QString());
}

}  // namespace kmtest

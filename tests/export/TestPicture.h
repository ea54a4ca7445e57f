#pragma once

#include "model/ObjectRegistry.h"
#include "model/Picture.h"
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
    // Any graphic, even one that decodes to nothing.
    const TkmGraphic* Graphic() const override { return Picture ? &*Picture : nullptr; }
    void WriteRecord(km::StreamWriter& stream) const override
    {
        TkmView::WriteRecord(stream);
        stream.WriteByte(static_cast<std::uint8_t>(Picture ? Picture->Kind() : TkmGraphicKind::None));
        const QByteArray data = Picture ? Picture->Data() : QByteArray();
        stream.WriteInteger(static_cast<std::int32_t>(data.size()));
        stream.WriteBytes(data);
    }
    void ReadRecord(km::StreamReader& stream) override
    {
        TkmView::ReadRecord(stream);
        const auto kind = static_cast<TkmGraphicKind>(stream.ReadByte());
        QByteArray data = stream.ReadBytes(stream.ReadInteger());
        Picture.reset();
        if (kind != TkmGraphicKind::None)
            Picture.emplace(kind, std::move(data));
    }

    std::optional<TkmGraphic> Picture;
};

inline void RegisterTestPicture()
{
    RegisterObject(QStringLiteral("TestPicture"), [] { return std::make_unique<TestPicture>(); }, nullptr, QString());
}

}  // namespace kmtest

// libFuzzer target: any byte string taken as a metafile, or as a picture of
// each stored kind, must draw or be refused, never crash or hang.

#include "model/Picture.h"
#include "platform/Metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    if (const auto metafile = km::Metafile::FromData(bytes))
        metafile->Play(painter, QRectF(0, 0, 64, 64));
    for (const TkmGraphicKind kind : {TkmGraphicKind::Bitmap, TkmGraphicKind::Icon, TkmGraphicKind::Jpeg}) {
        const TkmGraphic graphic(kind, bytes);
        graphic.Draw(painter, QRect(0, 0, 64, 64));
    }
    return 0;
}

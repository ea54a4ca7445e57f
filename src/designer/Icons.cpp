/*
 * Renders the designer's SVG icons from compiled-in resources into pixmaps, icons and a cursor.
 * render is the single drawing path: it registers the resource on first use and then draws one
 * named SVG into a transparent square image. Picture and Icon build on render directly, and
 * ColorBarIcon recolours what it draws. GrayUntilPointed makes grey copies of any icon's pixmaps.
 */
#include "designer/Icons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped at file scope.
static void initDesignerIcons() { Q_INIT_RESOURCE(icons); }

namespace km::design {

namespace {

QString iconPath(const QString& name) { return QStringLiteral(":/designer/icons/") + name + QStringLiteral(".svg"); }

QImage render(const QString& name, int size)
{
    // The static initializer registers the resource once, on the first render.
    [[maybe_unused]] static const bool loaded = (initDesignerIcons(), true);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(iconPath(name));
    // An SVG that does not load leaves the image fully transparent.
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

}  // namespace

QPixmap Picture(const QString& name, int size) { return QPixmap::fromImage(render(name, size)); }

QIcon Icon(const QString& name)
{
    QIcon icon;
    // One pixmap per size, so Qt can pick the nearest one.
    for (const int size : {16, 22, 24, 32, 48})
        icon.addPixmap(Picture(name, size));
    return icon;
}

QIcon ThemeIcon(const QString& themeName, const QString& ourName)
{
    // Our own icon is used when no theme name is given or the theme lacks it.
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return Icon(ourName);
}

QIcon ColorBarIcon(const QString& name, const QColor& color, bool noColor)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32}) {
        QImage image = render(name, size);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = row[x];
                // Nearly opaque, strongly red pixels (alpha and red above 200, green and blue
                // below 60) take the chosen colour, or become transparent when there is no colour.
                if (qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                    row[x] = noColor ? qRgba(0, 0, 0, 0) : color.rgb();
            }
        }
        // With no colour, a grey line is drawn across at 13/16 of the height instead. Example at
        // size 16: y 13, x 1 to 15, pen 1.
        if (noColor) {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::gray, size / 16.0));
            const int bar = size * 13 / 16;
            painter.drawLine(size / 16, bar, size - size / 16, bar);
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon GrayUntilPointed(const QIcon& icon)
{
    QIcon result;
    for (const int size : {16, 22, 24, 32}) {
        const QPixmap colour = icon.pixmap(size, size);
        QImage grey = colour.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                // Weighted grey level, keeping each pixel's alpha.
                const int level = qGray(row[x]);
                row[x] = qRgba(level, level, level, qAlpha(row[x]));
            }
        }
        // Grey in normal mode, the original colours while the pointer is over the icon.
        result.addPixmap(QPixmap::fromImage(grey), QIcon::Normal);
        result.addPixmap(colour, QIcon::Active);
    }
    return result;
}

// Hotspot at (0, 15), the bottom-left pixel of the 16-pixel image.
QCursor PencilCursor() { return QCursor(Picture(QStringLiteral("pencil"), 16), 0, 15); }

}  // namespace km::design

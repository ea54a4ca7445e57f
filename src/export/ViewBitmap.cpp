/*
 * Paints one view by itself into a white RGB32 image in build run mode. It uses zoom 1 and shifts
 * the view by minus its Left and Top while Paint runs.
 */
#include "export/ViewBitmap.h"

#include "model/EngineState.h"
#include "model/View.h"
#include "platform/ImageDecoder.h"
#include "platform/ScopedValue.h"

#include <QPainter>

QImage PaintedView(TkmView& view)
{
    // Sizes are taken in 64 bits so that the product tested against kMaxImagePixels cannot
    // overflow.
    const qint64 width = static_cast<qint64>(view.Width) + 1;
    const qint64 height = static_cast<qint64>(view.Height) + 1;
    if (width < 1 || height < 1 || width * height > km::kMaxImagePixels)
        return QImage();
    QImage bitmap(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (bitmap.isNull())
        return bitmap;
    bitmap.fill(Qt::white);
    const TkmRunModeScope build(rmBuild);
    const km::ScopedValue<double> zoomX(view.ZoomX, 1.0);
    const km::ScopedValue<double> zoomY(view.ZoomY, 1.0);
    const km::ScopedValue<int> shiftX(view.ShiftX, -view.Left);
    const km::ScopedValue<int> shiftY(view.ShiftY, -view.Top);
    QPainter canvas(&bitmap);
    view.Paint(canvas);
    return bitmap;
}

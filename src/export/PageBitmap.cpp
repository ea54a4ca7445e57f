/*
 * Paints a page's objects into one white RGB image, at one report unit per pixel. Uncropped, the
 * canvas covers the paper from the start. Cropped, every Paint widens the crop box and grows the
 * canvas to cover the box together with the paper, copying what was already painted. Picture cuts
 * out the crop box and can turn it into black and white.
 */
#include "export/PageBitmap.h"

#include "model/View.h"
#include "platform/Error.h"
#include "platform/ScopedValue.h"

#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Limits a pixel position to 0..kMaxSide: -5 gives 0 and 40000 gives 32767.
int side(qint64 position) { return static_cast<int>(std::clamp<qint64>(position, 0, TkmPageBitmap::kMaxSide)); }

int saturated(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX)); }

QImage whiteImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A null image means the pixels could not be allocated, which is raised as an error with the
    // size.
    if (image.isNull())
        throw km::Error(QStringLiteral("There is not enough memory for a picture of %1 x %2 pixels")
                            .arg(size.width())
                            .arg(size.height()));
    image.fill(Qt::white);
    return image;
}

}  // namespace

TkmPageBitmap::TkmPageBitmap(QSize pageSize, bool crop)
    : crop_(crop),
      cropLeft_(pageSize.width()),
      cropTop_(pageSize.height()),
      page_(0, 0, std::max(1, side(pageSize.width())), std::max(1, side(pageSize.height())))
{
    if (!crop)
        Cover(page_);
}

QRect TkmPageBitmap::CropArea() const
{
    const int left = side(cropLeft_);
    const int top = side(cropTop_);
    const int right = side(cropRight_);
    const int bottom = side(cropBottom_);
    // Empty while the box is inverted or lies wholly off the paper.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

void TkmPageBitmap::Cover(const QRect& area)
{
    const QRect current(origin_, canvas_.size());
    if (!canvas_.isNull() && current.contains(area))
        return;
    // For example, a canvas 800 x 600 that must reach x 1000 is replaced by one 1000 x 600, and
    // the old pixels are drawn onto it at their offset.
    const QRect wanted = canvas_.isNull() ? area : current.united(area);
    QImage grown = whiteImage(wanted.size());
    if (!canvas_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(origin_ - wanted.topLeft(), canvas_);
    }
    canvas_ = std::move(grown);
    origin_ = wanted.topLeft();
}

void TkmPageBitmap::Paint(int x, int y, TkmView& view)
{
    if (crop_) {
        cropLeft_ = std::min(cropLeft_, x);
        cropTop_ = std::min(cropTop_, y);
        // The +1 takes in the pixel on the object's right or bottom edge, and the sums saturate
        // instead of overflowing.
        cropRight_ = std::max(cropRight_, saturated(qint64{x} + view.Width + 1));
        cropBottom_ = std::max(cropBottom_, saturated(qint64{y} + view.Height + 1));
        const QRect area = CropArea();
        if (area.isEmpty())
            return;
        // The canvas takes the whole paper at once, so that it grows only
        // for objects beyond it.
        Cover(area.united(page_));
    }
    QPainter painter(&canvas_);
    const km::ScopedValue<double> zoomX(view.ZoomX, 1.0);
    const km::ScopedValue<double> zoomY(view.ZoomY, 1.0);
    // Shifting by minus the origin puts page coordinates onto canvas pixels.
    const km::ScopedValue<int> shiftX(view.ShiftX, -origin_.x());
    const km::ScopedValue<int> shiftY(view.ShiftY, -origin_.y());
    const km::ScopedValue<bool> toPrinter(view.ToPrinter, false);
    view.Paint(painter);
}

QImage TkmPageBitmap::Picture(bool monochrome) const
{
    QImage picture;
    if (!crop_) {
        picture = canvas_;
    } else {
        const QRect area = CropArea();
        // The box is translated from page to canvas coordinates; a page without objects gives one
        // white pixel.
        picture = area.isEmpty() ? whiteImage(QSize(1, 1)) : canvas_.copy(area.translated(-origin_));
    }
    if (monochrome)
        return picture.convertToFormat(QImage::Format_Mono, QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                       Qt::ThresholdDither);
    return picture;
}

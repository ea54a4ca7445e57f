/*
 * Measures where drawing lands without drawing anything. BoundsDevice hands QPainter a
 * BoundsEngine, which gets each path, polygon, image and text item along with the painter's
 * current transform and pen, and widens one running box by it. Strokes add half the pen's width on
 * every side and text adds its cell from ascent to descent. Boxes whose mapped corners are not
 * finite are left out. The device reports a large nominal size at 96 dpi so nothing is cut at its
 * edges, and Bounds is read after painting ends.
 */
#include "platform/MetafileBounds.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace km::metafile {

namespace {

constexpr int kScreenDpi = 96;
// The device's nominal size; nothing is cut at its edges.
constexpr int kNominalSize = 1 << 20;

}  // namespace

class BoundsEngine : public QPaintEngine {
public:
    BoundsEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only transform and pen changes are kept; brushes, clips and fonts do not change the box.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
    }

    void drawPath(const QPainterPath& path) override { AddStroked(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        if (count > 0)
            AddStroked(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { Add(r); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The text cell starts at the baseline point raised by the ascent and is the item's width
        // wide.
        Add(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    }

    QRectF Bounds() const { return seen_ ? QRectF(QPointF(left_, top_), QPointF(right_, bottom_)) : QRectF(); }

private:
    void AddStroked(const QRectF& r)
    {
        // NoPen and zero-width pens add nothing around the shape.
        const double half = pen_.style() == Qt::NoPen ? 0 : pen_.widthF() / 2;
        Add(r.adjusted(-half, -half, half, half));
    }

    void Add(const QRectF& r)
    {
        // mapRect of a rotated rectangle gives the box around its corners, in device coordinates.
        const QRectF mapped = transform_.mapRect(r);
        if (!std::isfinite(mapped.left()) || !std::isfinite(mapped.top()) || !std::isfinite(mapped.right()) ||
            !std::isfinite(mapped.bottom()))
            return;
        // The first finite box sets all four edges; otherwise a box away from the origin would be
        // joined to (0,0).
        if (!seen_) {
            left_ = mapped.left();
            top_ = mapped.top();
            right_ = mapped.right();
            bottom_ = mapped.bottom();
            seen_ = true;
            return;
        }
        left_ = std::min(left_, mapped.left());
        top_ = std::min(top_, mapped.top());
        right_ = std::max(right_, mapped.right());
        bottom_ = std::max(bottom_, mapped.bottom());
    }

    QTransform transform_;
    QPen pen_;
    bool seen_ = false;
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

BoundsDevice::BoundsDevice() : engine_(std::make_unique<BoundsEngine>()) {}

BoundsDevice::~BoundsDevice() = default;

QPaintEngine* BoundsDevice::paintEngine() const { return engine_.get(); }

QRectF BoundsDevice::Bounds() const { return engine_->Bounds(); }

// 96 dpi and a pixel ratio of 1 make font and pen sizes come out in logical screen pixels.
int BoundsDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
    case PdmHeight: return kNominalSize;
    case PdmWidthMM:
    case PdmHeightMM: return static_cast<int>(kNominalSize * 25.4 / kScreenDpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kScreenDpi;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

}  // namespace km::metafile

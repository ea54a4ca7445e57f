#include "output/TextRecorder.h"

#include <QPaintEngine>
#include <QTextItem>
#include <QTransform>

#include <climits>

namespace {

constexpr int kDpi = 96;

}  // namespace

class TkmTextRecorderEngine : public QPaintEngine {
public:
    // Every feature, so that the painter hands text over as text instead of
    // turning it into paths or pictures first.
    TkmTextRecorderEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }

    // Only text is recorded. Lines, frames and shapes must still be taken:
    // the base class turns lines into polygons and polygons back and forth
    // between their integer and real forms without end.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QRectF cell(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        records_.push_back({item.text(), transform_.mapRect(cell)});
    }

    std::vector<TkmTextRecord> records_;

private:
    QTransform transform_;
};

TkmTextRecorder::TkmTextRecorder(const QSize& size) : size_(size), engine_(std::make_unique<TkmTextRecorderEngine>())
{
}

TkmTextRecorder::~TkmTextRecorder() = default;

QPaintEngine* TkmTextRecorder::paintEngine() const { return engine_.get(); }

const std::vector<TkmTextRecord>& TkmTextRecorder::Records() const { return engine_->records_; }

int TkmTextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return size_.width() * 254 / (kDpi * 10);
    case PdmHeightMM: return size_.height() * 254 / (kDpi * 10);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDpi;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

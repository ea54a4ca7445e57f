#pragma once

#include <QPaintDevice>
#include <QRectF>

#include <memory>

namespace km::metafile {

class BoundsEngine;

// A paint device that draws nothing and keeps the box around everything
// painted on it (lines with their pens' width, text by its cell), in the
// device's coordinates. Metafiles that name no size of their own take it
// from there.
class BoundsDevice : public QPaintDevice {
public:
    BoundsDevice();
    ~BoundsDevice() override;
    BoundsDevice(const BoundsDevice&) = delete;
    BoundsDevice& operator=(const BoundsDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // Empty when nothing was painted.
    QRectF Bounds() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<BoundsEngine> engine_;
};

}  // namespace km::metafile

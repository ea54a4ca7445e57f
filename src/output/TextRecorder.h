#pragma once

#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class TkmTextRecorderEngine;

// One piece of text as it was drawn: the text and its cell on the device.
struct TkmTextRecord {
    QString Text;
    QRectF Bounds;
};

// A paint device that draws nothing and keeps every piece of text drawn on
// it, in drawing order, with its place in the device's coordinates (96
// pixels per inch). The preview searches a page by drawing it here.
class TkmTextRecorder : public QPaintDevice {
public:
    explicit TkmTextRecorder(const QSize& size);
    ~TkmTextRecorder() override;
    TkmTextRecorder(const TkmTextRecorder&) = delete;
    TkmTextRecorder& operator=(const TkmTextRecorder&) = delete;

    QPaintEngine* paintEngine() const override;
    const std::vector<TkmTextRecord>& Records() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<TkmTextRecorderEngine> engine_;
};

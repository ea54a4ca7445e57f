/*
 * Creates one 1x1 RGB32 picture with a painter on the first ScratchCanvas call and hands back that
 * same painter on every call after.
 */
#include "model/ExportTarget.h"

#include <QImage>
#include <QPainter>

// The picture is declared before the painter, so it already exists when the painter is constructed
// on it.
struct TkmExportTarget::Scratch {
    QImage picture{1, 1, QImage::Format_RGB32};
    QPainter canvas{&picture};
};

TkmExportTarget::TkmExportTarget() = default;

TkmExportTarget::~TkmExportTarget() = default;

QPainter& TkmExportTarget::ScratchCanvas()
{
    if (!scratch_)
        scratch_ = std::make_unique<Scratch>();
    return scratch_->canvas;
}

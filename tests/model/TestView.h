#pragma once

#include "model/View.h"

#include <QPainter>

// A plain view for exercising the shared behaviour of every view.
class TestView : public TkmStretcheable {
public:
    QString ClassName() const override { return QStringLiteral("TestView"); }
    void Paint(QPainter& canvas) override
    {
        TargetCanvas = &canvas;
        ScaleToCanvas();
        PaintBackground();
        PaintFrame();
        RestoreUnscaled();
    }
};

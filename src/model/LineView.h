#pragma once

#include "model/View.h"

// A horizontal or vertical rule: a view with one frame side, drawn by the
// frame routine with its style and width. Whichever side of the box is
// longer decides its direction on every paint.
class TkmLineView : public TkmStretcheable {
public:
    TkmLineView();

    QString ClassName() const override { return QStringLiteral("TkmLineView"); }
    void RegisterProperties() override;
    void Paint(QPainter& canvas) override;
    QRegion ClipRegion(bool extended) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;

    int MeasureHeight() override { return Height; }
    int MinimumHeight() override { return 1; }
    int LeftoverHeight() override { return 0; }

    bool IsHorizontal() const { return Height < Width; }
};

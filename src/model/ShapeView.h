#pragma once

#include "model/View.h"

enum TkmShapeKind : std::uint8_t {
    skRectangle = 0,
    skRoundRectangle = 1,
    skEllipse = 2,
    skTriangle = 3,
    skDiagonal1 = 4,
    skDiagonal2 = 5,
};

// A rectangle, rounded rectangle, ellipse, triangle or diagonal drawn with
// the frame's pen and the fill colour. An add-in object, stored with its
// class name.
class TkmShapeView : public TkmView {
public:
    TkmShapeView();

    QString ClassName() const override { return QStringLiteral("TkmShapeView"); }
    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void Paint(QPainter& canvas) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;

    std::uint8_t ShapeKind = skRectangle;

private:
    void PaintShape(QPainter& canvas) const;
};

// Adds the shape view to the add-in registry.
void RegisterShapeView();

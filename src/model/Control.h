#pragma once

#include "model/View.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

// A view that wraps a control of a dialog page. The control itself belongs
// to the dialog form; the view only points at it.
class TkmControl : public TkmView {
public:
    TkmControl();

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    void Paint(QPainter& canvas) override;
    // Draws the wrapped control's face.
    virtual void PaintControl() {}

    QPointer<QObject> Control;

protected:
    bool HasFrameProperties() const override { return false; }
};

// A dialog-page component without a face of its own (connections, tables,
// queries): shown in the designer as an icon.
class TkmNonVisualControl : public TkmControl {
public:
    TkmNonVisualControl();

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    void PaintControl() override;

    // The picture shown for the component (drawn when it is painted).
    virtual QImage Icon() const { return {}; }
    // The data-access component the view stands for.
    QPointer<QObject> DataComponent;
    // Links to other components by name, resolved after a template is loaded.
    QList<QPair<QString, QString>> LinkFixups;
};

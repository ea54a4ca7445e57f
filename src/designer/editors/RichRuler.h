#pragma once

#include "designer/editors/RulerGeometry.h"

#include <QWidget>

class QTextEdit;

// The ruler above the rich-text editor: centimetres along the text's box,
// the current paragraph's first-line, left and right indent markers. A
// marker dragged and let go announces the paragraph's new indents.
class TkmRichRuler : public QWidget {
    Q_OBJECT
public:
    using Marker = km::design::TkmRulerGeometry::Marker;

    // Measures along the editor's text box.
    explicit TkmRichRuler(QTextEdit& editor, QWidget* parent = nullptr);

    void SetIndents(const km::design::TkmIndents& indents);
    const km::design::TkmIndents& Indents() const { return indents_; }
    // Where the text's box lies on the ruler now.
    km::design::TkmRulerGeometry Geometry() const;

    QSize sizeHint() const override;

signals:
    void indentsChanged(const km::design::TkmIndents& indents);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintScale(QPainter& painter, const km::design::TkmRulerGeometry& geometry) const;
    void paintMarker(QPainter& painter, double x, Marker marker) const;

    QTextEdit& editor_;
    km::design::TkmIndents indents_;
    // While a marker is dragged: which, and the indents it would give.
    Marker dragged_ = Marker::None;
    km::design::TkmIndents dragIndents_;
};

#pragma once

#include <QBrush>
#include <QByteArray>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <string>

namespace km::pdf {

class GlyphFont;
class Resources;

// Turns what a QPainter draws into PDF page content: paths, lines and
// rectangles with plain pens and brushes as vector drawing, pictures as
// image objects, and text as runs of glyphs of the embedded fonts, placed
// exactly where Qt's layout put them. Fills QPainter cannot hand over
// (gradients, patterns) it draws itself as pictures.
//
// Coordinates are the device's pixels at its resolution, y downwards; the
// page's content starts with the matrix that maps them onto the page.
class PaintEngine : public QPaintEngine {
public:
    explicit PaintEngine(Resources& resources);

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    // Starts the content of a page `pageHeight` points high drawn at
    // `resolution` dots per inch.
    void StartPage(double pageHeight, int resolution);
    // The finished content of the page.
    QByteArray FinishPage();

private:
    struct Clip {
        bool on = false;
        bool isRect = true;
        QRectF rect;
        QPainterPath path;
    };

    void UpdateClip(const QPaintEngineState& state, QPaintEngine::DirtyFlags flags);
    void SetClip(const QPainterPath& devicePath);
    // Whether anything can show at all (a clip may hide everything).
    bool Visible() const;
    void ApplyClip();
    void ForgetEmitted();
    void ApplyFill(const QColor& color);
    void ApplyStroke();
    void ApplyAlpha(int fill, int stroke);
    bool PlainPen() const;
    bool PlainBrush() const;
    // Paints a path given in device pixels with the current pen and brush.
    void PaintDevicePath(const QPainterPath& path, bool fill, bool stroke);
    void AppendPath(const QPainterPath& path);
    void AppendPoint(const QPointF& point);
    void Append(const QByteArray& bytes) { content_.append(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
    void DrawGlyphs(const QTextItem& item, const QPointF& origin, GlyphFont& font);

    Resources& resources_;
    std::string content_;
    QPen pen_;
    QBrush brush_;
    QTransform matrix_;
    double opacity_ = 1;
    // The painter's clip, whether it is on, and so the clip in force.
    Clip shape_;
    bool clipEnabled_ = false;
    Clip clip_;
    Clip emittedClip_;
    bool clipOpen_ = false;
    // What the content has set since its last state restore.
    QRgb fillColor_ = 0;
    QRgb strokeColor_ = 0;
    bool fillSet_ = false;
    bool strokeSet_ = false;
    std::pair<int, int> alpha_{255, 255};
    std::string strokeStyle_;
};

}  // namespace km::pdf

#pragma once

#include <QPoint>
#include <QWidget>

class TkmPreviewForm;

// The page box of the preview: paints the pages, and turns the mouse into
// clicks on objects, hand scrolling, page changes, the edit of a page
// (double click), the context menu and wheel scrolling.
class TkmPBox : public QWidget {
    Q_OBJECT
public:
    explicit TkmPBox(TkmPreviewForm& form, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TkmPreviewForm& form_;
    bool handScrolling_ = false;
    QPoint last_;
};

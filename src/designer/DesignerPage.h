#pragma once

#include "designer/DesignerState.h"
#include "designer/SurfaceGeometry.h"
#include "designer/Units.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class TkmPage;

// What the work surface asks of the window that holds it.
class TkmSurfaceHost {
public:
    virtual ~TkmSurfaceHost() = default;
    // A change of the given kind is made now (insertions: was just made).
    virtual void RecordChange(TkmChangeKind kind) = 0;
    // The selection changed: toolbars, inspector and status follow it.
    virtual void SelectionChanged() = 0;
    // Positions or sizes changed during a drag: the status bar follows.
    virtual void StatusChanged(const km::design::StatusTexts* texts) = 0;
    virtual void ShowObjectMenu(const QPoint& globalPos) = 0;
    // Double-click or Enter on one object; with Ctrl its text editor.
    virtual void EditObject(bool textEditor) = 0;
    // Double-click on empty space: the page options or a dialog page's script.
    virtual void EditPage() = 0;
    virtual std::optional<int> ChooseBandType(bool subReportPage) = 0;
    // A sub-report added a page.
    virtual void PagesChanged() = 0;
    // The select tool became active again after an insertion or Escape.
    virtual void ToolChanged() = 0;
};

// A field dragged in from the field list carries its full name in this
// format.
inline constexpr char kFieldMimeType[] = "application/x-kmdesigner-field";

// The work surface: shows the current page one report unit to one pixel
// and turns mouse and keys into selecting, moving, resizing, drawing lines
// and inserting objects. The page is drawn into a cached picture; handles,
// outlines, the rubber band and the insertion and line previews are drawn
// over it, and a change repaints only the region it touched.
class TkmDesignerPage : public QWidget {
    Q_OBJECT
public:
    TkmDesignerPage(TkmDesignerState& state, TkmSurfaceHost& host, QWidget* parent = nullptr);

    // The scroll box the surface sits in (none in a dialog page's window).
    void SetScrollBox(QScrollArea* scrollBox) { scrollBox_ = scrollBox; }
    // Takes the current page: size, cache, selection cleared.
    void PageChanged();
    // The surface's size for the page (three pages high with UnlimitedHeight).
    QSize PageSize() const;

    // Redraws the whole page, or a region of it, into the cache and shows it.
    void Redraw();
    void Redraw(const QRegion& region);
    // Shows the handles, previews and outlines as they now are.
    void UpdateOverlay();
    // Set while a file is opened or a preview runs: nothing is drawn.
    void SetPaintingSuspended(bool suspended);
    // Clears every drag state.
    void Reset();
    // Ends an insertion tool: the select tool is active again.
    void SetTool(int tool, bool sticky);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Mode { Idle, RubberBand, Inserting, DrawingLine, Moving, Resizing, GroupResizing, BoundaryDrag };

    // Painting (DesignerPagePaint.cpp).
    void renderCache(const QRegion& region);
    void paintBackground(QPainter& painter, const QRegion& region) const;
    void paintOverlay(QPainter& painter) const;
    QRegion overlayRegion() const;

    // Input (DesignerPageInput.cpp). Every handler runs through guard: an
    // error is shown in one box and never leaves the event handler.
    void guard(const std::function<void()>& handler);
    void pressSelectTool(QMouseEvent* event, QPoint point);
    void moveIdle(QPoint point);
    void dragStep(QPoint point, Qt::KeyboardModifiers modifiers);
    void release();
    void insertAt(TkmRect rect, bool dropped);
    void finishInsertion();
    void setSurfaceCursor(km::design::SizeCursor cursor);
    void changeObjects(TkmChangeKind kind, const std::function<void()>& change);
    void arrowKey(int key, Qt::KeyboardModifiers modifiers);
    void autoScroll(QPoint point);
    void scrollBy(int dx, int dy);
    void showPreviewAt(QPoint point, QPoint offset);
    void hidePreview();
    bool gridAlign() const;
    bool insertionTool() const;

    TkmDesignerState& state_;
    TkmSurfaceHost& host_;
    QScrollArea* scrollBox_ = nullptr;
    QImage cache_;
    QRegion lastOverlay_;

    Mode mode_ = Mode::Idle;
    bool pressed_ = false;
    bool moved_ = false;
    bool firstDragStep_ = false;
    bool changeRecorded_ = false;
    bool ctrlAtDown_ = false;
    bool altInvert_ = false;
    bool dropping_ = false;
    bool paintingSuspended_ = false;
    bool showOutlines_ = false;
    bool previewVisible_ = false;
    QPoint last_;
    int resizeEdge_ = 0;
    km::design::SizeCursor cursor_ = km::design::SizeCursor::Arrow;
    km::design::SizeCursor dragCursor_ = km::design::SizeCursor::Arrow;
    std::optional<km::design::Boundary> boundary_;
    int boundaryStartX_ = 0;
    TkmRect preview_;  // the insertion preview
};

#pragma once

#include <QWidget>

#include <functional>

class TkmPage;

// The floating window a dialog page is designed in: placed and sized as the
// page's own bounds, titled with its caption and painted in its colour. It
// cannot be closed; moving or resizing it changes the page.
class TkmDialogPageWindow : public QWidget {
    Q_OBJECT
public:
    TkmDialogPageWindow(TkmPage& page, QWidget* owner);

    // Puts the surface into the window, filling it.
    void TakeSurface(QWidget* surface);
    // Called after the page's bounds changed through the window.
    void SetBoundsChanged(std::function<void()> changed) { changed_ = std::move(changed); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void storeBounds();

    TkmPage& page_;
    std::function<void()> changed_;
    bool placing_ = true;
};

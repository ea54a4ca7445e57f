#pragma once

#include "app/Report.h"

#include <QFrame>

#include <functional>
#include <memory>

class QMenu;
class QVBoxLayout;
class TkmPreviewForm;

// A panel that shows a report's prepared pages inside another window: it
// borrows the working area (and, if asked, the toolbar) of a preview window
// of its own that stays hidden. A report whose Preview is set shows its
// pages here instead of in a preview window.
class TkmPreview : public QFrame, public TkmPreviewPanel {
    Q_OBJECT
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

    explicit TkmPreview(QWidget* parent = nullptr);
    ~TkmPreview() override;

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool ShowToolbar() const { return showToolbar_; }
    void SetShowToolbar(bool show);
    // Called with the current page whenever it changes.
    std::function<void(TkmPreview* sender, int pageNo)> OnPageChanged;
    // The panel's own context menu, shown instead of the zoom menu.
    QMenu* PopupMenu = nullptr;

    void Connect(TkmReport& report) override;
    void Disconnect() override;
    int CurrentPage() const;
    // The preview window whose working area is shown here; none before the
    // first Connect.
    TkmPreviewForm* Form() const { return form_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyScrollBars();
    void placeToolbar();

    TScrollStyle scrollBars_ = ssBoth;
    bool showToolbar_ = false;
    std::unique_ptr<TkmPreviewForm> form_;
    QVBoxLayout* layout_;
    QObject* routedWindow_ = nullptr;
};

/*
 * Embeds the page panel of a hidden TkmPreviewForm in this frame, along with its toolbar when that
 * is asked for. Connect builds the form on the first call or when the report changes, then applies
 * the scroll bar and toolbar settings and shows the pages. The setters apply their change at once
 * when a form exists; otherwise the setting waits for the next Connect. So that the wheel scrolls
 * from anywhere, the frame filters the events of its top-level window, and its destructor removes
 * that filter and hands the borrowed widgets back to the form.
 */
#include "gui/Preview.h"

#include "gui/PreviewForm.h"

#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

TkmPreview::TkmPreview(QWidget* parent) : QFrame(parent), layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("TkmPreview"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout_->setContentsMargins(1, 1, 1, 1);
    layout_->setSpacing(0);
}

TkmPreview::~TkmPreview()
{
    if (routedWindow_)
        routedWindow_->removeEventFilter(this);
    // The borrowed parts go back to the window that owns them.
    if (form_) {
        // Once reparented to the form, the panel and toolbar are deleted with it when form_ is
        // destroyed after this body, instead of with this frame.
        form_->PreviewPanel()->setParent(form_.get());
        form_->Toolbar()->setParent(form_.get());
    }
}

void TkmPreview::Connect(TkmReport& report)
{
    // The same report keeps its form and panel; only the first call or a different report builds a
    // new one.
    if (!form_ || &form_->Report() != &report) {
        form_ = std::make_unique<TkmPreviewForm>(report);
        form_->PageChanged = [this](int pageNo) {
            if (OnPageChanged)
                OnPageChanged(this, pageNo);
        };
        form_->WheelStep = 3;
        layout_->addWidget(form_->PreviewPanel(), 1);
        form_->PreviewPanel()->show();
    }
    form_->PanelMenu = PopupMenu;
    placeToolbar();
    applyScrollBars();
    form_->Connect();
    form_->UpdateButtons();
    form_->ShowPages(true);
    QObject* host = window();
    // window() is this frame itself when it has no parent, and then no filter is installed; after
    // a move to another window, the next Connect moves the filter too.
    if (host != routedWindow_ && host != this) {
        if (routedWindow_)
            routedWindow_->removeEventFilter(this);
        routedWindow_ = host;
        routedWindow_->installEventFilter(this);
    }
}

void TkmPreview::Disconnect()
{
    if (form_)
        form_->Disconnect();
}

int TkmPreview::CurrentPage() const { return form_ ? form_->CurrentPageNo() : 0; }

void TkmPreview::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    applyScrollBars();
}

void TkmPreview::SetShowToolbar(bool show)
{
    showToolbar_ = show;
    placeToolbar();
}

void TkmPreview::applyScrollBars()
{
    if (!form_)
        return;
    QWidget* panel = form_->PreviewPanel();
    panel->findChild<QWidget*>(QStringLiteral("RPanel"))->setVisible(scrollBars_ == ssBoth ||
                                                                       scrollBars_ == ssVertical);
    panel->findChild<QWidget*>(QStringLiteral("BPanel"))->setVisible(scrollBars_ == ssBoth ||
                                                                       scrollBars_ == ssHorizontal);
}

void TkmPreview::placeToolbar()
{
    if (!form_)
        return;
    QWidget* toolbar = form_->Toolbar();
    // insertWidget reparents the toolbar to this frame at the top; hiding it puts it back at the
    // top of the form's own layout.
    if (showToolbar_ && toolbar->parentWidget() != this) {
        layout_->insertWidget(0, toolbar);
        toolbar->show();
    } else if (!showToolbar_ && toolbar->parentWidget() == this) {
        layout_->removeWidget(toolbar);
        toolbar->setParent(form_.get());
        if (auto* formLayout = qobject_cast<QVBoxLayout*>(form_->layout()))
            formLayout->insertWidget(0, toolbar);
    }
    form_->UpdateButtons();
}

bool TkmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel anywhere in the window that holds the panel scrolls the pages.
    if (watched == routedWindow_ && event->type() == QEvent::Wheel && form_ && form_->Model().IsConnected()) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // This is the same step as TkmPBox::wheelEvent: one notch (120) up with WheelStep 3
        // scrolls 30 up. Returning true keeps the window from handling the wheel as well.
        form_->ScrollBy(0, -(wheel->angleDelta().y() / 120) * 10 * form_->WheelStep);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

#pragma once

#include "dialogs/StdControl.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// A Qt widget bound to a dialog control: it shows the control's state and
// writes what the user does back into the control; the control tells it
// when a script changes the state. Clicks run the control's click script
// (which does nothing in the designer).
class TkmControlFaceBase : public QObject, public TkmControlFace {
    Q_OBJECT
public:
    // A bound face shows the control while its page runs; an unbound one
    // only draws a picture of it and leaves the control's face alone.
    enum class Binding { Bound, Picture };

    TkmControlFaceBase(TkmStdControl& control, QWidget* widget, Binding binding);
    ~TkmControlFaceBase() override;

    void Refresh() final;
    bool TakeFocus() override;

    QWidget* Widget() const { return widget_; }
    TkmStdControl& Control() const { return control_; }

signals:
    // The user clicked the control: before and after its click script runs.
    void AboutToClick();
    void Clicked();

protected:
    // Shows the state of the class's own properties.
    virtual void Show() = 0;
    // Runs a change the user made without showing it back to him.
    void FromUser(const std::function<void()>& change);
    // Runs the click script, then tells the window.
    void RunClick();
    // Clicks on widgets without a click signal of their own.
    void ClickOnMouseRelease();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether the control's colour is the colour of the widget's inner
    // panel (edit boxes and lists) rather than of the whole widget.
    virtual bool ColourIsPanel() const { return false; }

private:
    void showCommon();

    TkmStdControl& control_;
    QPointer<QWidget> widget_;
    Binding binding_;
    bool updating_ = false;
    bool clickOnRelease_ = false;
};

// The face of the control's class, as a child of `parent`.
std::unique_ptr<TkmControlFaceBase> CreateControlFace(
    TkmStdControl& control, QWidget* parent, TkmControlFaceBase::Binding binding = TkmControlFaceBase::Binding::Bound);

// Draws the dialog controls in the designer as their widgets look.
void InstallControlRenderer();

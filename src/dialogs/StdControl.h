#pragma once

#include "model/Control.h"
#include "platform/Font.h"

#include <QRect>

#include <functional>
#include <initializer_list>
#include <utility>

class TkmStdControl;

// System colours of the controls' faces.
inline constexpr km::Color kControlFaceColor = 0x8000000F;  // button face
inline constexpr km::Color kWindowColor = 0x80000005;       // the background of edit boxes and lists
inline constexpr km::Color kWindowTextColor = 0x80000008;

// The widget that shows a dialog control while its page runs as a window (or
// while the designer draws it). The window layer makes faces; the control
// tells its face whenever its state changes, and the face writes what the
// user does back into the control.
class TkmControlFace {
public:
    virtual ~TkmControlFace() = default;
    // The control's state changed: show it.
    virtual void Refresh() = 0;
    // The control asks for the keyboard focus; false when it cannot take it.
    virtual bool TakeFocus() = 0;
};

// Draws a control as its widget looks into the box on the canvas. The window
// layer installs one; without it the controls draw a plain picture of
// themselves.
using TkmControlRenderer = std::function<void(TkmStdControl& control, QPainter& canvas, const QRect& box)>;
void SetControlRenderer(TkmControlRenderer renderer);

// Base of the dialog controls. Everything the user can set (text, check
// marks, the chosen item, the date, font, colour) is held here, so dialog
// pages load, save, run their scripts and feed expressions without a
// display; a face shows the state while the page runs.
class TkmStdControl : public TkmControl {
public:
    TkmStdControl();
    ~TkmStdControl() override;

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    void Paint(QPainter& canvas) override;
    void PaintControl() override;

    // The click handler of the control: while a report is built the
    // object's script runs (a script that does not compile is not run, its
    // error is shown); in the designer nothing happens.
    void Click();

    // The face showing the control, if any; a face attaches itself while it
    // lives.
    void AttachFace(TkmControlFace* face);
    void DetachFace(const TkmControlFace* face);
    TkmControlFace* Face() const { return face_; }
    // Tells the face that the state changed.
    void Changed() const;

    // The control's own colour (the view's FillColor is not used).
    km::Color Color = kControlFaceColor;
    bool Enabled = true;
    km::Font Font;

protected:
    km::Color XmlColor() const override { return Color; }
    // Draws a plain picture of the control into the box, for when no window
    // layer draws the real widget.
    virtual void PaintPlain(QPainter& canvas, const QRect& box) const;
    // Takes the size the content asks for before drawing (the label's
    // auto-size).
    virtual void FitToContent() {}
    // The XML attributes of the class, after those of every control.
    virtual void AddXmlAttributes(QStringList& attributes) const { Q_UNUSED(attributes); }
    // Enters the named constants of the class for scripts, replacing equal
    // names.
    static void AddScriptConstants(std::initializer_list<std::pair<const char*, int>> constants);

private:
    TkmControlFace* face_ = nullptr;
};

// One XML attribute as the controls write it: name="value".
QString XmlAttribute(const QString& name, const QString& value);
// Whether the upper-cased property name is `upper`.
inline bool IsProperty(const QString& name, const char* upper)
{
    return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

/*
 * The base of the dialog controls: it holds the colour, the enabled flag and the font, and it
 * supplies the common properties, record fields, XML attributes, painting and the click script.
 * Derived overrides call this class first and then handle their own names or append their own
 * fields after the base fields. Paint attaches a canvas, refits, scales, draws through the
 * installed renderer or else PaintPlain, and restores the unscaled size. Changes reach the screen
 * through Changed, which refreshes the attached face if there is one.
 */
#include "dialogs/StdControl.h"

#include "model/EngineState.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Units.h"
#include "script/Globals.h"
#include "script/Interpreter.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"
#include "platform/TextCodec.h"

#include <QPainter>

namespace {

TkmControlRenderer& renderer()
{
    // One renderer is shared by all controls; it stays empty until SetControlRenderer installs
    // one, and while it is empty the controls draw with PaintPlain.
    static TkmControlRenderer installed;
    return installed;
}

QString errorMessage(const std::exception& error)
{
    const auto* kmError = dynamic_cast<const km::Error*>(&error);
    // A km::Error supplies its own message; any other exception falls back to what(), read as
    // UTF-8.
    return kmError ? kmError->message() : QString::fromUtf8(error.what());
}

}  // namespace

void SetControlRenderer(TkmControlRenderer renderer_) { renderer() = std::move(renderer_); }

QString XmlAttribute(const QString& name, const QString& value)
{
    // The value is inserted as given, so callers must escape it first.
    return name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

TkmStdControl::TkmStdControl()
{
    // A new control starts with a 9-point font in the window text colour.
    Font.name = QStringLiteral("宋体");
    Font.size = 9;
    Font.color = kWindowTextColor;
}

TkmStdControl::~TkmStdControl() = default;

void TkmStdControl::AttachFace(TkmControlFace* face) { face_ = face; }

void TkmStdControl::DetachFace(const TkmControlFace* face)
{
    // Only the face that is currently attached is cleared, so an old face detaching after a new
    // one has attached leaves the new one in place.
    if (face_ == face)
        face_ = nullptr;
}

void TkmStdControl::Changed() const
{
    if (face_)
        face_->Refresh();
}

void TkmStdControl::AddScriptConstants(std::initializer_list<std::pair<const char*, int>> constants)
{
    // The constants go into the global script constant list, and registering a name again
    // overwrites its value.
    km::script::TkmVariables& list = km::script::Globals().ScriptConstants;
    for (const auto& [name, value] : constants)
        list.SetVariable(QString::fromLatin1(name), km::Variant(value));
}

void TkmStdControl::RegisterProperties()
{
    TkmControl::RegisterProperties();
    AddProperty(QStringLiteral("Color"), pdColor);
    AddProperty(QStringLiteral("Enabled"), pdBoolean);
    AddProperty(QStringLiteral("Font"), pdEditor, QStringLiteral("FontEditor"));
    // The font's sub-properties are registered with no flags beside the Font entry.
    for (const char* n : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"})
        AddProperty(QString::fromLatin1(n), 0);
    AddProperty(QStringLiteral("OnClick"), pdEditor | pdSingle, QStringLiteral("ScriptEditor"));
}

void TkmStdControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmControl::AssignProperty(name, value);
    // The name is upper-cased once so that every comparison below ignores case.
    const QString n = name.toUpper();
    // The font's sub-properties are tried before the other names.
    if (AssignFontProperty(Font, n, value)) {
        Changed();
    } else if (n == QLatin1String("COLOR")) {
        Color = static_cast<km::Color>(value.toInt());
        Changed();
    } else if (n == QLatin1String("ENABLED")) {
        Enabled = value.toBool();
        Changed();
    } else if (n == QLatin1String("VISIBLE")) {
        Changed();
    } else if (Engine().RunMode == rmBuild
               && (n == QLatin1String("LEFT") || n == QLatin1String("TOP") || n == QLatin1String("WIDTH")
                   || n == QLatin1String("HEIGHT"))) {
        // A script moves a control of a running dialog; in the designer only
        // the object moves, and its next drawing shows it.
        Changed();
    }
}

km::Variant TkmStdControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    const QString n = name.toUpper();
    // After the base, the font's sub-properties are read before Color and Enabled.
    value = ReadFontProperty(Font, n);
    if (!value.isUnassigned())
        return value;
    if (n == QLatin1String("COLOR"))
        return static_cast<int>(Color);
    if (n == QLatin1String("ENABLED"))
        return Enabled;
    return value;
}

km::Variant TkmStdControl::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                      const km::Variant& arg3)
{
    km::Variant result = TkmControl::CallMethod(name, arg1, arg2, arg3);
    // The base's result is returned unchanged; SETFOCUS additionally moves focus to the face when
    // one is attached.
    if (name == QLatin1String("SETFOCUS") && face_)
        face_->TakeFocus();
    return result;
}

void TkmStdControl::ReadRecord(km::StreamReader& s)
{
    TkmControl::ReadRecord(s);
    // The field order of colour integer, enabled byte, then font must match WriteRecord.
    Color = static_cast<km::Color>(s.ReadInteger());
    Enabled = s.ReadByte() != 0;
    Font = s.ReadFont();
    Changed();
}

void TkmStdControl::WriteRecord(km::StreamWriter& s) const
{
    TkmControl::WriteRecord(s);
    s.WriteInteger(static_cast<std::int32_t>(Color));
    s.WriteBoolean(Enabled);
    s.WriteFont(Font);
}

void TkmStdControl::WriteXmlAttributes(QIODevice& stream) const
{
    // The view's attributes carry the control's colour as "Color" (the
    // view's own fill colour means nothing for a control), so the attribute
    // appears once.
    TkmControl::WriteXmlAttributes(stream);
    // The font size is written as a negated pixel height, and Enabled is written only when it is
    // false.
    QStringList attributes;
    attributes << XmlAttribute(QStringLiteral("Font.Name"), km::EscapeXml(Font.name))
               << XmlAttribute(QStringLiteral("Font.Height"), QString::number(-km::units::fontPixelSize(Font.size)))
               << XmlAttribute(QStringLiteral("Font.Color"), QString::number(static_cast<std::int32_t>(Font.color)))
               << XmlAttribute(QStringLiteral("Font.Style"), QString::number(Font.style));
    if (!Enabled)
        attributes << XmlAttribute(QStringLiteral("Enabled"), QStringLiteral("False"));
    // The derived class's attributes come last; the whole set is joined with spaces behind one
    // leading space and then encoded with the current text codec.
    AddXmlAttributes(attributes);
    stream.write(km::TextCodec::current().encode(QLatin1Char(' ') + attributes.join(QLatin1Char(' '))));
}

void TkmStdControl::Paint(QPainter& canvas)
{
    AttachCanvas(&canvas);
    // Fitting comes before scaling, so the scaled size is based on the fitted one.
    FitToContent();
    ScaleToCanvas();
    PaintControl();
    RestoreUnscaled();
}

void TkmStdControl::PaintControl()
{
    // Without an attached canvas, nothing is drawn.
    if (!TargetCanvas)
        return;
    QPainter& p = *TargetCanvas;
    p.save();
    // The face-coloured background is one pixel wider and taller than the box, which also covers
    // the strip a frame pen draws beyond it.
    p.fillRect(QRect(Left, Top, Width + 1, Height + 1), km::toQColor(kControlFaceColor));
    const QRect box(Left, Top, Width, Height);
    if (renderer())
        renderer()(*this, p, box);
    else
        PaintPlain(p, box);
    // Saving and restoring keeps the renderer's pen, brush and font changes from leaking into
    // later drawing on the canvas.
    p.restore();
}

void TkmStdControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    canvas.fillRect(box, km::toQColor(Color));
    canvas.setPen(QPen(Qt::darkGray, 1));
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    canvas.setFont(Font.toQFont());
    // A disabled control draws its name in a fixed colour instead of the font colour.
    canvas.setPen(km::toQColor(Enabled ? Font.color : 0x80000011));
    canvas.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, Name);
}

void TkmStdControl::Click()
{
    // The script runs only in rmBuild mode and only when the control has one.
    if (Engine().RunMode != rmBuild || Script.isEmpty())
        return;
    // The engine's current object is set to this control before the script is compiled and run,
    // and it is not reset afterwards.
    Engine().CurrentObject = this;
    km::script::TkmInterpretator& interpreter = km::script::Globals().SharedInterpreter();
    try {
        QStringList compiled;
        QStringList errors;
        interpreter.CompileScript(Script, compiled, errors);
        // Half a script does not run: a click that did only part of what
        // it says would leave the dialog in a state nobody designed.
        if (!errors.isEmpty())
            throw km::Error(errors.first());
        interpreter.RunScript(compiled);
    } catch (const std::exception& error) {
        // Any compile or run error is caught here and shown with the object's name, so a failing
        // click never throws to the caller.
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), LoadText(km::txt::ObjectLabel) + QLatin1Char(' ')
                                                                     + Name + QStringLiteral("\r\r")
                                                                     + errorMessage(error));
    }
}

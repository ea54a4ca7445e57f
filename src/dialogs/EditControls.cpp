/*
 * Implements the one-line and multi-line edit boxes on a shared text-box base that keeps the text
 * and the read-only flag. Scripts reach these fields through AssignProperty and ReadProperty,
 * which first hand the name to TkmStdControl and then handle their own names. The record adds the
 * text and then the flag after the base fields, so ReadRecord must read them in the order
 * WriteRecord writes them. The memo keeps its lines only inside the joined Text and splits it anew
 * whenever it needs them.
 */
#include "dialogs/EditControls.h"

#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QPainter>

void PaintPlainEditBox(QPainter& canvas, const QRect& box, const TkmStdControl& control)
{
    // The frame is drawn one pixel short on the right and bottom because a one-pixel pen's
    // rectangle covers one pixel beyond the given width and height.
    canvas.fillRect(box, km::toQColor(control.Color));
    canvas.setPen(QPen(Qt::darkGray, 1));
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    // The font and text pen stay set on return, so callers draw their text straight after this
    // call.
    canvas.setFont(control.Font.toQFont());
    canvas.setPen(km::toQColor(control.Font.color));
}

void TkmTextBoxControl::AssignProperty(const QString& name, const km::Variant& value)
{
    // The base takes the common names (colour, font, enabled) first; a name that is neither TEXT
    // nor READONLY returns before Changed, so no refresh is triggered for it.
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "TEXT"))
        Text = value.toString();
    else if (IsProperty(name, "READONLY"))
        ReadOnly = value.toBool();
    else
        return;
    Changed();
}

km::Variant TkmTextBoxControl::ReadProperty(const QString& name)
{
    // An unassigned result means the base does not know the name, and only then are this class's
    // own names tried.
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "TEXT"))
        return Text;
    if (IsProperty(name, "READONLY"))
        return ReadOnly;
    return value;
}

void TkmTextBoxControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    Text = s.ReadString();
    // Any nonzero byte counts as read-only; WriteRecord stores the flag with WriteBoolean.
    ReadOnly = s.ReadByte() != 0;
    Changed();
}

void TkmTextBoxControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteString(Text);
    s.WriteBoolean(ReadOnly);
}

void TkmTextBoxControl::AddTextAttributes(QStringList& a, const QString& textName) const
{
    // The text is escaped for XML; the flag is written as 1 or 0.
    a << XmlAttribute(textName, km::EscapeXml(Text))
      << XmlAttribute(QStringLiteral("ReadOnly"), QString::number(ReadOnly ? 1 : 0));
}

TkmEditControl::TkmEditControl() : TkmTextBoxControl(QStringLiteral("Edit"))
{
    NamePrefix = QStringLiteral("Edit");
    Color = kWindowColor;
    // A new edit box starts with the text "Edit" from the base constructor and measures 121 by 21.
    Width = 121;
    Height = 21;
}

void TkmEditControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    // Only Text and ReadOnly are added on top of the common properties.
    AddProperty(QStringLiteral("Text"), pdString);
    AddProperty(QStringLiteral("ReadOnly"), pdBoolean);
}

void TkmEditControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    PaintPlainEditBox(canvas, box, *this);
    canvas.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, Text);
}

void TkmEditControl::AddXmlAttributes(QStringList& a) const
{
    AddTextAttributes(a, QStringLiteral("Text"));
}

TkmMemoControl::TkmMemoControl() : TkmTextBoxControl(QStringLiteral("Memo"))
{
    NamePrefix = QStringLiteral("Memo");
    Color = kWindowColor;
    Width = 185;
    Height = 89;
}

// The split runs on every call, so each caller gets a fresh list from the current Text.
QStringList TkmMemoControl::Lines() const { return km::SplitLines(Text); }

void TkmMemoControl::SetLines(const QStringList& lines)
{
    Text = km::JoinLines(lines);
    Changed();
}

void TkmMemoControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    // Lines is edited through the lines editor; Lines.Count and Text are registered with no flags.
    AddProperty(QStringLiteral("Lines"), pdEditor | pdSingle, QStringLiteral("LinesEditor"));
    AddProperty(QStringLiteral("Lines.Count"), 0);
    AddProperty(QStringLiteral("ReadOnly"), pdBoolean);
    AddProperty(QStringLiteral("Text"), 0);
}

km::Variant TkmMemoControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmTextBoxControl::ReadProperty(name);
    // Lines.Count is computed from the split text, and only when neither the text box nor the base
    // answered.
    if (value.isUnassigned() && IsProperty(name, "LINES.COUNT"))
        return static_cast<int>(Lines().size());
    return value;
}

km::Variant TkmMemoControl::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                       const km::Variant& arg3)
{
    km::Variant result = TkmStdControl::CallMethod(name, arg1, arg2, arg3);
    if (!result.isUnassigned())
        return result;
    // List methods work on a copy, and SetLines runs only when the copy differs, so a read such as
    // Lines[0] causes no refresh; adding "x" to the text "a" gives ["a","x"], which is joined back
    // into Text.
    QStringList lines = Lines();
    result = CallListMethod(lines, QStringLiteral("LINES"), name.toUpper(), arg1, arg2, arg3);
    if (lines != Lines())
        SetLines(lines);
    return result;
}

void TkmMemoControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    PaintPlainEditBox(canvas, box, *this);
    // The lines are rejoined with plain line feeds so drawText breaks at each one, inset 3 pixels
    // at the sides and 2 at the top and bottom.
    canvas.drawText(box.adjusted(3, 2, -3, -2), Qt::AlignTop | Qt::AlignLeft, Lines().join(QLatin1Char('\n')));
}

void TkmMemoControl::AddXmlAttributes(QStringList& a) const
{
    // The memo's text is exported under "Lines.Text" rather than "Text".
    AddTextAttributes(a, QStringLiteral("Lines.Text"));
}

/*
 * Implements the push button and the check-box and radio-button controls of a dialog page. Each
 * class layers its own properties over TkmStdControl. RegisterProperties adds them, AssignProperty
 * lets the base see the name first and then sets its own field, and ReadProperty falls back to its
 * own fields when the base returns an unassigned value. ReadRecord and WriteRecord stream the
 * fields after the base record in matching order. PaintPlain draws a design-time look,
 * AddXmlAttributes exports some fields as escaped attributes, and a checked radio button unchecks
 * the other radio buttons of its page.
 */
#include "dialogs/ButtonControls.h"

#include "model/Page.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QPainter>

TkmButtonControl::TkmButtonControl()
{
    NamePrefix = QStringLiteral("Button");
    Width = 75;
    Height = 25;
}

void TkmButtonControl::SetModalResult(int result)
{
    ModalResult = result;
    // Only result 2 sets Cancel and only result 1 sets Default; any other value clears both, so
    // changing ModalResult from 1 to 0 leaves Default false.
    Cancel = result == 2;
    Default = result == 1;
    Changed();
}

void TkmButtonControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    AddProperty(QStringLiteral("Cancel"), 0);
    AddProperty(QStringLiteral("Caption"), pdString);
    AddProperty(QStringLiteral("Default"), 0);
    // The three enum texts map to the stored values 0, 1 and 2 in that order.
    AddEnumProperty(QStringLiteral("ModalResult"), pdEnum, QStringLiteral("mrNone;mrOk;mrCancel"), {0, 1, 2});
}

void TkmButtonControl::AssignProperty(const QString& name, const km::Variant& value)
{
    // The base sees every name; the chain below claims only the button's own names and returns
    // early for the rest, so Changed runs only for those.
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "CAPTION"))
        Caption = value.toString();
    else if (IsProperty(name, "MODALRESULT"))
        SetModalResult(value.toInt());
    else if (IsProperty(name, "CANCEL"))
        Cancel = value.toBool();
    else if (IsProperty(name, "DEFAULT"))
        Default = value.toBool();
    else
        return;
    Changed();
}

km::Variant TkmButtonControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "CAPTION"))
        return Caption;
    if (IsProperty(name, "MODALRESULT"))
        return ModalResult;
    if (IsProperty(name, "CANCEL"))
        return Cancel;
    if (IsProperty(name, "DEFAULT"))
        return Default;
    return value;
}

void TkmButtonControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    Caption = s.ReadString();
    // The word is read unsigned and taken as a signed 16-bit value, so 65535 becomes -1;
    // WriteRecord casts it back to an unsigned word.
    SetModalResult(static_cast<std::int16_t>(s.ReadWord()));
}

void TkmButtonControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteString(Caption);
    s.WriteWord(static_cast<std::uint16_t>(ModalResult));
}

void TkmButtonControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    canvas.fillRect(box, km::toQColor(Color));
    canvas.setPen(QPen(Default ? Qt::black : Qt::darkGray, 1));
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    canvas.setFont(Font.toQFont());
    canvas.setPen(km::toQColor(Font.color));
    canvas.drawText(box, Qt::AlignCenter, Caption);
}

void TkmButtonControl::AddXmlAttributes(QStringList& a) const
{
    a << XmlAttribute(QStringLiteral("Caption"), km::EscapeXml(Caption))
      << XmlAttribute(QStringLiteral("ModalResult"), QString::number(ModalResult));
}

TkmCheckControl::TkmCheckControl(const QString& prefix, int width) : Caption(prefix)
{
    NamePrefix = prefix;
    Width = width;
    Height = 17;
}

void TkmCheckControl::SetChecked(bool checked)
{
    Checked = checked;
    Changed();
}

void TkmCheckControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    AddEnumProperty(QStringLiteral("Alignment"), pdEnum, QStringLiteral("taLeftJustify;taRightJustify"), {0, 1});
    AddProperty(QStringLiteral("Checked"), pdBoolean);
    AddProperty(QStringLiteral("Caption"), pdString);
}

void TkmCheckControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "ALIGNMENT"))
        Alignment = static_cast<std::uint8_t>(value.toInt());
    else if (IsProperty(name, "CHECKED"))
        SetChecked(value.toBool());
    else if (IsProperty(name, "CAPTION"))
        Caption = value.toString();
    else
        return;
    Changed();
}

km::Variant TkmCheckControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "ALIGNMENT"))
        return static_cast<int>(Alignment);
    if (IsProperty(name, "CHECKED"))
        return Checked;
    if (IsProperty(name, "CAPTION"))
        return Caption;
    return value;
}

void TkmCheckControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    Alignment = s.ReadByte();
    Checked = s.ReadByte() != 0;
    Caption = s.ReadString();
    Changed();
}

void TkmCheckControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteByte(Alignment);
    s.WriteBoolean(Checked);
    s.WriteString(Caption);
}

void TkmCheckControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    canvas.fillRect(box, km::toQColor(Color));
    const int side = 13;
    // Alignment 0 puts the mark at the right edge with the caption to its left, and any other
    // value puts it at the left. For a box at x 0 that is 97 wide, right() is 96, so alignment 0
    // places the 13-pixel mark at x 83.
    const int markLeft = Alignment == 0 ? box.right() - side : box.left();
    const QRect mark(markLeft, box.top() + (box.height() - side) / 2, side, side);
    canvas.fillRect(mark, Qt::white);
    canvas.setPen(QPen(Qt::darkGray, 1));
    // One paint routine serves both subclasses; the runtime type picks a round mark for a radio
    // button and a square one otherwise.
    if (dynamic_cast<const TkmRadioButtonControl*>(this))
        canvas.drawEllipse(mark.adjusted(0, 0, -1, -1));
    else
        canvas.drawRect(mark.adjusted(0, 0, -1, -1));
    if (Checked)
        canvas.fillRect(mark.adjusted(3, 3, -3, -3), Qt::black);
    canvas.setFont(Font.toQFont());
    canvas.setPen(km::toQColor(Font.color));
    const QRect text = Alignment == 0 ? box.adjusted(0, 0, -side - 4, 0) : box.adjusted(side + 4, 0, 0, 0);
    canvas.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, Caption);
}

void TkmCheckControl::AddXmlAttributes(QStringList& a) const
{
    a << XmlAttribute(QStringLiteral("Caption"), km::EscapeXml(Caption))
      << XmlAttribute(QStringLiteral("Alignment"), QString::number(Alignment))
      << XmlAttribute(QStringLiteral("Checked"), QString::number(Checked ? 1 : 0));
}

void TkmRadioButtonControl::SetChecked(bool checked)
{
    TkmCheckControl::SetChecked(checked);
    // Unchecking needs no sweep, and a control without a page has no siblings to clear.
    if (!checked || !OwnerPage)
        return;
    for (TkmView* view : OwnerPage->ObjectList()) {
        auto* other = dynamic_cast<TkmRadioButtonControl*>(view);
        // The base SetChecked is called on each sibling, not this override, so clearing a sibling
        // never starts a sweep of its own.
        if (other && other != this && other->Checked)
            other->TkmCheckControl::SetChecked(false);
    }
}

/*
 * Implements the list box and the combo box, which both keep their items and a chosen index, where
 * -1 means none. Script list methods on "Items" go through CallItemsMethod, which works on a copy,
 * reports whether anything changed, and drops an index that has fallen past the end. The combo box
 * adds a style and an edit text. ShownText chooses between the typed text and the chosen item, and
 * Value and DisplayPart split lookup items at the first ";". The combo record's style byte is
 * numbered according to the record version, and ReadRecord converts it.
 */
#include "dialogs/ListControls.h"

#include "dialogs/EditControls.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QPainter>

namespace {

// The list methods on "ITEMS" (Items.Add, Items.Clear, Items[i] ...); the
// chosen item is kept when it still exists.
km::Variant CallItemsMethod(QStringList& items, int& itemIndex, const QString& name, const km::Variant& arg1,
                            const km::Variant& arg2, const km::Variant& arg3, bool& changed)
{
    // Working on a copy lets the comparison below tell whether the method changed the list; a read
    // such as Items[0] leaves changed false.
    QStringList list = items;
    const km::Variant result = CallListMethod(list, QStringLiteral("ITEMS"), name.toUpper(), arg1, arg2, arg3);
    changed = list != items;
    if (changed) {
        items = list;
        // Only an index past the new end is dropped: with three items and index 2, a change that
        // leaves two items gives -1, while an index still in range is kept even if it now names a
        // different item.
        if (itemIndex >= items.size())
            itemIndex = -1;
    }
    return result;
}

}  // namespace

void PaintPlainDropDown(QPainter& canvas, const QRect& box, const TkmStdControl& control, const QString& text)
{
    PaintPlainEditBox(canvas, box, control);
    // The button is 17 pixels wide, or half the box when the box is narrower: a box 20 wide gets a
    // 10-pixel button.
    const int button = std::min(17, box.width() / 2);
    const QRect arrow(box.right() - button, box.top() + 1, button, box.height() - 2);
    canvas.fillRect(arrow, km::toQColor(kControlFaceColor));
    // The text is clipped 2 pixels before the button so it never runs under the arrow.
    canvas.drawText(box.adjusted(3, 0, -button - 2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    canvas.setPen(Qt::black);
    const QPoint c = arrow.center();
    canvas.setBrush(Qt::black);
    // The arrow is a downward triangle 6 pixels wide and 3 high, centred in the button.
    canvas.drawPolygon(QPolygon({QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)}));
}

TkmListBoxControl::TkmListBoxControl()
{
    NamePrefix = QStringLiteral("ListBox");
    Color = kWindowColor;
    Width = 121;
    Height = 97;
}

void TkmListBoxControl::SetItemIndex(int index)
{
    // An index outside the items chooses none; with three items, both 3 and -5 give -1.
    ItemIndex = index >= 0 && index < Items.size() ? index : -1;
    Changed();
}

void TkmListBoxControl::SetItems(const QStringList& items)
{
    Items = items;
    // The chosen index survives a new list when it is still in range.
    if (ItemIndex >= Items.size())
        ItemIndex = -1;
    Changed();
}

void TkmListBoxControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    AddProperty(QStringLiteral("Items"), pdEditor | pdSingle, QStringLiteral("ItemsEditor"));
    AddProperty(QStringLiteral("ItemIndex"), 0);
    AddProperty(QStringLiteral("Items.Count"), 0);
}

void TkmListBoxControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    // Only ItemIndex is assignable here; the items change through the editor or list methods, and
    // SetItemIndex does the refresh.
    if (IsProperty(name, "ITEMINDEX"))
        SetItemIndex(value.toInt());
}

km::Variant TkmListBoxControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "ITEMINDEX"))
        return ItemIndex;
    if (IsProperty(name, "ITEMS.COUNT"))
        return static_cast<int>(Items.size());
    return value;
}

km::Variant TkmListBoxControl::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                          const km::Variant& arg3)
{
    km::Variant result = TkmStdControl::CallMethod(name, arg1, arg2, arg3);
    if (!result.isUnassigned())
        return result;
    bool changed = false;
    // The control refreshes only when the method actually changed the list.
    result = CallItemsMethod(Items, ItemIndex, name, arg1, arg2, arg3, changed);
    if (changed)
        Changed();
    return result;
}

void TkmListBoxControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    // The chosen index is not part of the record; SetItems checks the current index against the
    // loaded items.
    SetItems(s.ReadMemo());
}

void TkmListBoxControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteMemo(Items);
}

void TkmListBoxControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    PaintPlainEditBox(canvas, box, *this);
    const int line = QFontMetrics(canvas.font()).height();
    // Rows are one font line high, starting 2 pixels in, and drawing stops at the first row that
    // would start past the box: with height 97 and a 13-pixel line, rows 0 to 7 are drawn.
    for (int i = 0; i < Items.size() && 2 + i * line < box.height(); ++i) {
        const QRect row(box.left() + 2, box.top() + 2 + i * line, box.width() - 4, line);
        if (i == ItemIndex) {
            // The chosen row is drawn as white text on a dark blue fill.
            canvas.fillRect(row, QColor(0, 0, 128));
            canvas.setPen(Qt::white);
        } else {
            canvas.setPen(km::toQColor(Font.color));
        }
        canvas.drawText(row.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, Items.at(i));
    }
}

void TkmListBoxControl::AddXmlAttributes(QStringList& a) const
{
    a << XmlAttribute(QStringLiteral("Items.Text"), km::EscapeXml(km::JoinLines(Items)));
}

TkmComboBoxControl::TkmComboBoxControl()
{
    NamePrefix = QStringLiteral("ComboBox");
    Color = kWindowColor;
    Width = 145;
    Height = 21;
    // Written as version 21: the style byte holds the style itself.
    VersionMinor = 1;
    AddScriptConstants({{"csDropDown", csDropDown}, {"csDropDownList", csDropDownList}, {"csLookup", csLookup}});
}

void TkmComboBoxControl::SetItemIndex(int index)
{
    ItemIndex = index >= 0 && index < Items.size() ? index : -1;
    // The edit text follows the chosen item, and choosing none clears it.
    EditText = ItemIndex >= 0 ? Items.at(ItemIndex) : QString();
    Changed();
}

void TkmComboBoxControl::SetItems(const QStringList& items)
{
    Items = items;
    // SetItemIndex(-1) also clears the edit text, which an out-of-range index would otherwise keep
    // showing.
    if (ItemIndex >= Items.size())
        SetItemIndex(-1);
    Changed();
}

void TkmComboBoxControl::SetEditText(const QString& text)
{
    EditText = text;
    // indexOf matches exactly and is case-sensitive; it returns the first of any duplicates, and
    // -1 when no item matches.
    ItemIndex = static_cast<int>(Items.indexOf(text));
    Changed();
}

void TkmComboBoxControl::SetStyle(int style)
{
    // The value is stored without any range check.
    Style = static_cast<std::uint8_t>(style);
    // A list that only chooses shows nothing but its items.
    if (Style != csDropDown)
        EditText = ItemIndex >= 0 ? Items.at(ItemIndex) : QString();
    Changed();
}

QString TkmComboBoxControl::ShownText() const
{
    // Only the drop-down style shows typed text; the other styles show the chosen item or nothing.
    if (Style == csDropDown)
        return EditText;
    return ItemIndex >= 0 ? Items.at(ItemIndex) : QString();
}

QString TkmComboBoxControl::Value() const
{
    const QString text = ShownText();
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    if (Style != csLookup || semicolon < 0)
        return text;
    // For "Red; 12 " the value is "12"; at most 255 characters after the ";" are taken, and text
    // without a ";" or outside the lookup style is returned whole.
    return text.mid(semicolon + 1, 255).trimmed();
}

QString TkmComboBoxControl::DisplayPart(const QString& item) const
{
    if (Style != csLookup)
        return item;
    const qsizetype semicolon = item.indexOf(QLatin1Char(';'));
    // For "Red;12" the list shows "Red".
    return semicolon < 0 ? item : item.left(semicolon);
}

void TkmComboBoxControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    AddProperty(QStringLiteral("Items"), pdEditor | pdSingle, QStringLiteral("ItemsEditor"));
    AddProperty(QStringLiteral("ItemIndex"), 0);
    AddProperty(QStringLiteral("Items.Count"), 0);
    // The names map to 0, 2 and 3, matching TkmComboStyle; 1 has no name.
    AddEnumProperty(QStringLiteral("Style"), pdEnum, QStringLiteral("csDropDown;csDropDownList;csLookup"), {0, 2, 3});
    AddProperty(QStringLiteral("Text"), 0);
}

void TkmComboBoxControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "ITEMINDEX"))
        SetItemIndex(value.toInt());
    else if (IsProperty(name, "STYLE"))
        SetStyle(value.toInt());
}

km::Variant TkmComboBoxControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "ITEMINDEX"))
        return ItemIndex;
    if (IsProperty(name, "STYLE"))
        return static_cast<int>(Style);
    if (IsProperty(name, "TEXT"))
        return Value();
    if (IsProperty(name, "ITEMS.COUNT"))
        return static_cast<int>(Items.size());
    return value;
}

km::Variant TkmComboBoxControl::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                           const km::Variant& arg3)
{
    km::Variant result = TkmStdControl::CallMethod(name, arg1, arg2, arg3);
    if (!result.isUnassigned())
        return result;
    bool changed = false;
    // The choice is remembered before the call so that a choice lost to the list change can be
    // detected.
    const int chosen = ItemIndex;
    result = CallItemsMethod(Items, ItemIndex, name, arg1, arg2, arg3, changed);
    if (changed) {
        // When a list change drops a chosen item, a choose-only style also drops its text; the
        // drop-down style keeps what was typed.
        if (chosen >= 0 && ItemIndex < 0 && Style != csDropDown)
            EditText.clear();
        Changed();
    }
    return result;
}

void TkmComboBoxControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    // Major 2 and minor 1 give 21; major 1 and minor 5 give 15.
    const int version = VersionMajor * 10 + VersionMinor;
    // Setting the minor version here means the record is written again under the numbering where
    // the byte holds the style itself.
    VersionMinor = 1;
    SetItems(s.ReadMemo());
    int style = csDropDown;
    // Records of version 10 or lower carry no style byte and load as csDropDown.
    if (version > 10) {
        style = s.ReadByte();
        // Versions 11 to 20 numbered the styles 0, 1, 2.
        if (version <= 20 && style != 0)
            ++style;
    }
    // Going through AssignProperty means SetStyle runs, which aligns the edit text with the chosen
    // item.
    AssignProperty(QStringLiteral("Style"), style);
}

void TkmComboBoxControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteMemo(Items);
    s.WriteByte(Style);
}

void TkmComboBoxControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    // Only the display part is drawn, so a lookup item "Red;12" shows "Red".
    PaintPlainDropDown(canvas, box, *this, DisplayPart(ShownText()));
}

void TkmComboBoxControl::AddXmlAttributes(QStringList& a) const
{
    a << XmlAttribute(QStringLiteral("Items.Text"), km::EscapeXml(km::JoinLines(Items)))
      << XmlAttribute(QStringLiteral("Style"), QString::number(Style));
}

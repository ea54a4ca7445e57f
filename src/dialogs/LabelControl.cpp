/*
 * Implements the label, whose caption, alignment, auto-size and word-wrap settings are both script
 * properties and record fields. Every accepted assignment, including any "Font." property, calls
 * FitToContent before refreshing, and ReadRecord does the same after loading. With AutoSize on,
 * this means the stored Width and Height are recomputed from the caption and font. DisplayText
 * removes the accelerator marks, and its result is used both for measuring and for painting. The
 * constructor adds the alignment names to the global script constants.
 */
#include "dialogs/LabelControl.h"

#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <limits>

TkmLabelControl::TkmLabelControl()
{
    NamePrefix = QStringLiteral("Label");
    // The script constants take the same values 0, 1 and 2 that Alignment holds and PaintPlain
    // maps to left, right and centre.
    AddScriptConstants({{"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2}});
    // This sizes the new label to the default caption "Label", since AutoSize starts as true.
    FitToContent();
}

void TkmLabelControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    // The enum names map onto the Alignment values 0, 1 and 2.
    AddEnumProperty(QStringLiteral("Alignment"), pdEnum, QStringLiteral("taLeftJustify;taRightJustify;taCenter"),
                    {0, 1, 2});
    AddProperty(QStringLiteral("AutoSize"), pdBoolean);
    AddProperty(QStringLiteral("Caption"), pdString);
    AddProperty(QStringLiteral("WordWrap"), pdBoolean);
}

void TkmLabelControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "ALIGNMENT"))
        Alignment = static_cast<std::uint8_t>(value.toInt());
    else if (IsProperty(name, "AUTOSIZE"))
        AutoSize = value.toBool();
    else if (IsProperty(name, "CAPTION"))
        Caption = value.toString();
    else if (IsProperty(name, "WORDWRAP"))
        WordWrap = value.toBool();
    else if (!name.startsWith(QLatin1String("FONT."), Qt::CaseInsensitive))
        return;
    // This runs for every name accepted above; FitToContent returns at once when AutoSize is off.
    FitToContent();
    Changed();
}

km::Variant TkmLabelControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "ALIGNMENT"))
        return static_cast<int>(Alignment);
    if (IsProperty(name, "AUTOSIZE"))
        return AutoSize;
    if (IsProperty(name, "CAPTION"))
        return Caption;
    if (IsProperty(name, "WORDWRAP"))
        return WordWrap;
    return value;
}

void TkmLabelControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    // The field order of alignment byte, auto-size byte, caption, then word-wrap byte must match
    // WriteRecord.
    Alignment = s.ReadByte();
    AutoSize = s.ReadByte() != 0;
    Caption = s.ReadString();
    WordWrap = s.ReadByte() != 0;
    // The size is refitted after loading because the loaded font and caption may differ from those
    // the stored size came from.
    FitToContent();
    Changed();
}

void TkmLabelControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteByte(Alignment);
    s.WriteBoolean(AutoSize);
    s.WriteString(Caption);
    s.WriteBoolean(WordWrap);
}

QString TkmLabelControl::DisplayText() const
{
    QString shown;
    shown.reserve(Caption.size());
    // For "&File" the "&" is skipped and "File" is kept; for "A&&B" the first "&" is skipped and
    // the second is appended, giving "A&B"; a lone "&" at the end stays, since no character
    // follows it.
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        if (Caption.at(i) == QLatin1Char('&') && i + 1 < Caption.size())
            ++i;
        shown += Caption.at(i);
    }
    return shown;
}

void TkmLabelControl::FitToContent()
{
    if (!AutoSize)
        return;
    // An empty caption is measured as a blank, so the label keeps a height.
    const QString text = DisplayText().isEmpty() ? QStringLiteral(" ") : DisplayText();
    const QFontMetrics metrics(Font.toQFont());
    // This bound is large enough that it never limits the measured text in practice, yet it stays
    // well below the int maximum.
    constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;
    // When wrapping at a known width, only the height follows the wrapped text; otherwise both
    // sides come from the unwrapped layout.
    if (WordWrap && Width > 0) {
        Height = metrics.boundingRect(QRect(0, 0, Width, kUnbounded), Qt::TextWordWrap | Qt::TextExpandTabs, text)
                     .height();
        return;
    }
    // Without wrapping, lines break only at line breaks in the caption; tabs are expanded just as
    // the painter expands them.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::TextExpandTabs, text);
    Width = bounds.width();
    Height = bounds.height();
}

void TkmLabelControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    canvas.fillRect(box, km::toQColor(Color));
    canvas.setFont(Font.toQFont());
    canvas.setPen(km::toQColor(Font.color));
    // Any Alignment other than 1 or 2 paints left-aligned.
    const Qt::Alignment align = Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    canvas.drawText(box, align | Qt::AlignTop | (WordWrap ? Qt::TextWordWrap : 0), DisplayText());
}

void TkmLabelControl::AddXmlAttributes(QStringList& a) const
{
    // The caption is exported with its "&" marks intact, escaped for XML; Alignment is written as
    // its number and the two flags as 1 or 0.
    a << XmlAttribute(QStringLiteral("Alignment"), QString::number(Alignment))
      << XmlAttribute(QStringLiteral("AutoSize"), QString::number(AutoSize ? 1 : 0))
      << XmlAttribute(QStringLiteral("Caption"), km::EscapeXml(Caption))
      << XmlAttribute(QStringLiteral("WordWrap"), QString::number(WordWrap ? 1 : 0));
}

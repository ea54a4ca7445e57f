// The rich-text object's properties, stored record and XML attributes.

#include "model/RichView.h"

#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QIODevice>
#include <QImage>
#include <QtEndian>

#include <limits>

TkmRichView::TkmRichView()
{
    NamePrefix = QStringLiteral("Rich");
    ObjKind = okAddIn;
}

void TkmRichView::RegisterProperties()
{
    TkmView::RegisterProperties();
    AddProperty(QStringLiteral("GapX"), pdInteger);
    AddProperty(QStringLiteral("GapY"), pdInteger);
    AddProperty(QStringLiteral("Lines"), pdEditor | pdSingle, QStringLiteral("RichEditor"));
    AddProperty(QStringLiteral("Stretched"), pdBoolean);
    AddProperty(QStringLiteral("TextOnly"), pdBoolean);
    AddProperty(QStringLiteral("DataField"), pdString | pdEditor | pdSingle, QStringLiteral("FieldEditor"));
}

void TkmRichView::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmView::AssignProperty(name, value);
    // The name is compared case-insensitively; the base class has already seen every name.
    if (name.compare(QLatin1String("TEXTONLY"), Qt::CaseInsensitive) == 0)
        Flags = value.toBool() ? (Flags | flTextOnly) : (Flags & ~flTextOnly);
}

km::Variant TkmRichView::ReadProperty(const QString& name)
{
    km::Variant result = TkmView::ReadProperty(name);
    // TextOnly is answered only when the base class gave no value.
    if (result.isUnassigned() && name.compare(QLatin1String("TEXTONLY"), Qt::CaseInsensitive) == 0)
        result = (Flags & flTextOnly) != 0;
    return result;
}

void TkmRichView::LoadFromBlob(const QByteArray& data) { RichText.loadRtf(data); }

void TkmRichView::WriteRecord(km::StreamWriter& s) const
{
    TkmView::WriteRecord(s);
    // PrintTo sets UseWorkEdit while it writes, so the prepared record carries the expanded and
    // cut text rather than the template text.
    const km::RichDocument& source = UseWorkEdit ? WorkEdit : RichText;
    const bool hasText = !source.isEmpty();
    // Record layout after the base record: a boolean saying whether text follows, a 32-bit
    // absolute end offset, then the RTF bytes.
    s.WriteBoolean(hasText);
    // The end offset is known only after the RTF is written, so a zero placeholder is patched
    // afterwards.
    const qint64 placeholder = s.pos();
    s.WriteInteger(0);
    if (hasText)
        s.WriteBytes(source.saveRtf());
    const qint64 end = s.pos();
    if (end > std::numeric_limits<std::int32_t>::max())
        throw km::StreamError(QStringLiteral("Rich text ends beyond the largest stream position"));
    s.seek(placeholder);
    s.WriteInteger(static_cast<std::int32_t>(end));
    s.seek(end);
}

void TkmRichView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    const bool hasText = s.ReadBoolean();
    const std::int32_t end = s.ReadInteger();
    // Checking the end against the position and the stream size keeps the read length non-negative
    // and inside the stream.
    if (end < s.pos() || end > s.size())
        throw km::StreamError(QStringLiteral("Rich text of %1 ends outside the stream (offset %2)").arg(Name).arg(end));
    // Without text the document is cleared, and any bytes up to the end are skipped by the seek.
    if (hasText)
        RichText.loadRtf(s.ReadBytes(end - s.pos()));
    else
        RichText.clear();
    s.seek(end);
}

void TkmRichView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    // The XML form always uses the template text, never the work text.
    const QByteArray rtf = RichText.saveRtf();
    QByteArray block;
    // The block is the byte 8, which equals the length of the name "RichEdit", then the name, the
    // byte 10, a little-endian 32-bit RTF length, and the RTF bytes.
    block += char(8);
    block += "RichEdit";
    block += char(10);
    char length[4];
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(rtf.size()), length);
    block.append(length, 4);
    block += rtf;
    QByteArray out = " Propdata=\"" + block.toHex().toUpper() + '"';
    // Stretching is written as StretchMode smMaxHeight, and TextOnly as AllowExpressions False.
    if (Flags & flStretched)
        out += " StretchMode=\"smMaxHeight\"";
    if (Flags & flTextOnly)
        out += " AllowExpressions=\"False\"";
    stream.write(out);
}

void RegisterRichView()
{
    RegisterObject(QStringLiteral("TkmRichView"), [] { return std::make_unique<TkmRichView>(); }, nullptr,
                   QStringLiteral("55223"));
}

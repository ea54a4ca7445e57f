// Picture view: properties, script methods, stored record and XML form.

#include "model/PictureView.h"

#include "data/Components.h"
#include "data/DataSet.h"
#include "data/FieldReference.h"
#include "data/KmDataset.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QFileInfo>
#include <QIODevice>

namespace {

// Names separated by semicolons, in the order of the TkmBlobType values 0 to 3. Both the enum
// registration and the BlobType property use this string.
constexpr const char* kBlobTypeNames = "btBMP;btJPG;btICO;btWMF";

// Gives the values 0 to count - 1, which are paired with the enum names by position.
QList<km::Variant> countingValues(int count)
{
    QList<km::Variant> values;
    for (int i = 0; i < count; ++i)
        values << km::Variant(i);
    return values;
}

// The picture view of the object id: on the view's own page, the page being
// built, then the other pages of the report either belongs to.
TkmPictureView* findPicture(std::int32_t id, const TkmPage* ownPage)
{
    // An object found on the page that is not a picture view counts as not found.
    const auto onPage = [id](const TkmPage* page) -> TkmPictureView* {
        if (!page)
            return nullptr;
        const int index = page->IndexOfID(id);
        return index < 0 ? nullptr : dynamic_cast<TkmPictureView*>(page->Object(index));
    };
    // The view's own page is searched first, then the page being built.
    if (TkmPictureView* found = onPage(ownPage))
        return found;
    if (TkmPictureView* found = onPage(Engine().CurrentPage))
        return found;
    // After that, every page of the page set that owns either page is searched. This can search
    // the own page and the current page a second time, which only repeats a miss.
    for (const TkmPage* page : {ownPage, static_cast<const TkmPage*>(Engine().CurrentPage)}) {
        const TkmPages* pages = page ? page->OwnerPages : nullptr;
        for (int i = 0; pages && i < pages->Count(); ++i) {
            if (TkmPictureView* found = onPage(pages->Pages(i)))
                return found;
        }
    }
    return nullptr;
}

// Either dataset class counts.
bool isDataset(const QObject* component)
{
    return qobject_cast<const km::DataSet*>(component) || qobject_cast<const TkmDataset*>(component);
}

}  // namespace

TkmPictureView::TkmPictureView()
{
    NamePrefix = QStringLiteral("Picture");
    ObjKind = okPicture;
    // A new picture is stretched with its aspect kept and is not centered; WriteXmlAttributes
    // writes only values that differ from these.
    Flags = flStretched | flPictureKeepAspect;
    RegisterEnumNames(QString::fromLatin1(kBlobTypeNames));
}

void TkmPictureView::RegisterProperties()
{
    TkmView::RegisterProperties();
    AddProperty(QStringLiteral("Picture"), pdEditor, QStringLiteral("PictureEditor"));
    for (const char* n : {"Stretched", "Center", "KeepAspect"})
        AddProperty(QString::fromLatin1(n), pdBoolean);
    AddProperty(QStringLiteral("DataField"), pdString | pdEditor | pdSingle, QStringLiteral("FieldEditor"));
    AddEnumProperty(QStringLiteral("BlobType"), pdEnum, QString::fromLatin1(kBlobTypeNames), countingValues(4));
}

void TkmPictureView::AssignProperty(const QString& name, const km::Variant& value)
{
    // Every name goes to the base class first. Only Center, KeepAspect, BlobType and Picture are
    // handled below.
    TkmView::AssignProperty(name, value);
    const QString n = name.toUpper();
    const auto setFlag = [this, &value](std::uint16_t bit) {
        Flags = value.toBool() ? (Flags | bit) : (Flags & ~bit);
    };
    if (n == QLatin1String("CENTER")) {
        setFlag(flPictureCenter);
    } else if (n == QLatin1String("KEEPASPECT")) {
        setFlag(flPictureKeepAspect);
    } else if (n == QLatin1String("BLOBTYPE")) {
        // The value is cut to a byte with no range check; LoadFromBlob clears the picture for any
        // unknown type.
        BlobType = static_cast<std::uint8_t>(value.toInt());
    } else if (n == QLatin1String("PICTURE")) {
        // A picture is named by the object id of the view holding it; the
        // graphic is copied.
        const TkmPictureView* source = findPicture(value.toInt(), OwnerPage);
        if (!source)
            throw km::Error(QStringLiteral("No picture object with the id %1").arg(value.toString()));
        if (source != this)
            Picture.Assign(source->Picture);
    }
}

km::Variant TkmPictureView::ReadProperty(const QString& name)
{
    km::Variant value = TkmView::ReadProperty(name);
    // Any value the base class gives wins; only an unassigned result falls through to the names
    // below.
    if (!value.isUnassigned())
        return value;
    const QString n = name.toUpper();
    if (n == QLatin1String("CENTER")) return (Flags & flPictureCenter) != 0;
    if (n == QLatin1String("KEEPASPECT")) return (Flags & flPictureKeepAspect) != 0;
    if (n == QLatin1String("BLOBTYPE")) return static_cast<int>(BlobType);
    // Reading Picture gives this view's id, so assigning one view's Picture to another copies the
    // graphic through findPicture.
    if (n == QLatin1String("PICTURE")) return ObjectId;
    return value;
}

km::Variant TkmPictureView::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                       const km::Variant& arg3)
{
    // The base class handles every name, and its result is returned unchanged; LOADFROMFILE only
    // adds the loading. The name is matched case-sensitively, in upper case.
    km::Variant result = TkmView::CallMethod(name, arg1, arg2, arg3);
    if (name == QLatin1String("LOADFROMFILE")) {
        // The argument is evaluated as a report expression, and the file name is that expression's
        // value.
        const QString fileName = EvaluateInReport(arg1.toString()).toString();
        // An empty name, a missing file or a directory clears the picture rather than raising an
        // error.
        if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
            Picture.LoadFromFile(fileName);
        else
            Picture.Clear();
    }
    return result;
}

void TkmPictureView::LoadFromBlob(const QByteArray& content) { Picture.LoadFromBlob(content, BlobType); }

void TkmPictureView::WriteRecord(km::StreamWriter& s) const
{
    TkmView::WriteRecord(s);
    const TkmGraphic* graphic = Picture.Graphic();
    // Record layout after the base record: the kind byte, the BLOB type byte, a 32-bit absolute
    // end offset, then the raw graphic bytes.
    s.WriteByte(static_cast<std::uint8_t>(Picture.Kind()));
    s.WriteByte(BlobType);
    // The end is known only after the bytes are written, so a zero is written first and patched
    // afterwards.
    const qint64 placeholder = s.pos();
    s.WriteInteger(0);
    if (graphic)
        s.WriteBytes(graphic->Data());
    const qint64 end = s.pos();
    // The offset is stored as a signed 32-bit integer, so a larger position cannot be recorded.
    if (end > 0x7FFFFFFF)
        throw km::StreamError(QStringLiteral("Picture %1 ends beyond what a record can address").arg(Name));
    s.seek(placeholder);
    s.WriteInteger(static_cast<std::int32_t>(end));
    // Returning to the end lets the next record follow the graphic bytes.
    s.seek(end);
}

void TkmPictureView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    const std::uint8_t kind = s.ReadByte();
    // Only versions above 1.0 carry the BLOB type byte. Version 1.1 gives 11 and reads it; 1.0
    // gives 10 and keeps the current BlobType.
    if (VersionMajor * 10 + VersionMinor > 10)
        BlobType = s.ReadByte();
    const std::int32_t end = s.ReadInteger();
    // Checking the end against the position and the stream size keeps the read length, end minus
    // position, non-negative and inside the stream.
    if (end < s.pos() || end > s.size())
        throw km::StreamError(QStringLiteral("Picture %1 ends outside the stream (offset %2)").arg(Name).arg(end));
    // Only the stored kinds 1 to 4 are loaded. Any other kind clears the picture, and its bytes
    // are skipped by the seek below.
    if (kind >= static_cast<std::uint8_t>(TkmGraphicKind::Bitmap) && kind <= static_cast<std::uint8_t>(TkmGraphicKind::Jpeg))
        Picture.Assign(static_cast<TkmGraphicKind>(kind), s.ReadBytes(end - s.pos()));
    else
        Picture.Clear();
    s.seek(end);
}

void TkmPictureView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    QString out;
    const auto add = [&out](const char* name, const QString& value) {
        out += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
    };
    if (const TkmGraphic* graphic = Picture.Graphic())
        add("Picture.Propdata", QString::fromLatin1(graphic->Data().toHex().toUpper()));
    if (!Memo.isEmpty()) {
        // The data field reference is the first Memo line with one pair of enclosing brackets
        // removed: "[X]" becomes "X", while "[]" is left alone.
        QString reference = Memo.first().trimmed();
        if (reference.size() > 2 && reference.startsWith(QLatin1Char('[')) && reference.endsWith(QLatin1Char(']')))
            reference = reference.mid(1, reference.size() - 2);
        if (const auto parts = km::SplitFieldReference(reference)) {
            const QObject* component = FindComponentByPath(nullptr, parts->first);
            // DataSet and DataField are written only when the reference names a dataset component.
            // With no parent, the DataSet value starts with a bare dot.
            if (component && isDataset(component)) {
                const QString owner = component->parent() ? component->parent()->objectName() : QString();
                add("DataSet", km::EscapeXml(owner + QLatin1Char('.') + component->objectName()));
                add("DataField", km::EscapeXml(parts->second));
            }
        }
    }
    // Only values that differ from the constructor's defaults are written.
    if (!(Flags & flStretched)) add("Stretched", QStringLiteral("False"));
    if (Flags & flPictureCenter) add("Center", QStringLiteral("True"));
    if (!(Flags & flPictureKeepAspect)) add("KeepAspectRatio", QStringLiteral("False"));
    stream.write(km::TextCodec::current().encode(out));
}

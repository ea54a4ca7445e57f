/*
 * Converts values between the database layer's QVariant and the platform Variant, and maps Qt meta
 * types to the field type ordinals stored in templates. ToVariant is used when reading column
 * values, and ToQVariant when binding values to a statement. The two directions are not exact
 * inverses: several integer widths collapse into one Variant kind, and a date-time at midnight
 * comes back as a plain date.
 */
#include "data/DataField.h"

#include "platform/Locale.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace km {

std::uint8_t FieldTypeOf(int metaTypeId)
{
    // Any meta type not listed, such as QString, reports ftString, so unknown column types are
    // shown as text.
    switch (metaTypeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
        return ftInteger;
    case QMetaType::Short:
        return ftSmallint;
    case QMetaType::UShort:
        return ftWord;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftString;
    }
}

Variant ToVariant(const QVariant& value)
{
    // Both a null value of a known type and an invalid QVariant become Variant null.
    if (value.isNull() || !value.isValid())
        return Variant::null();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Variant(value.toInt());
    // UInt goes through the 64-bit path because its values above INT_MAX would not fit the int
    // constructor.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Variant::fromInt64(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant(value.toDouble());
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return Variant::dateTime(datetime::encode(d.year(), d.month(), d.day()));
    }
    case QMetaType::QTime: {
        // A bare time is paired with the fixed date 1899-12-30 so only its time of day varies.
        const QTime t = value.toTime();
        return Variant::dateTime(datetime::encode(1899, 12, 30, t.hour(), t.minute(), t.second(), t.msec()));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        return Variant::dateTime(
            datetime::encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()));
    }
    case QMetaType::QByteArray:
        // Bytes are read as Latin-1, one character per byte, so a blob becomes a string of the
        // same length.
        return Variant(QString::fromLatin1(value.toByteArray()));
    default:
        return Variant(value.toString());
    }
}

QVariant ToQVariant(const Variant& value)
{
    switch (value.type()) {
    case VarType::Unassigned:
    case VarType::Null:
        return QVariant();
    case VarType::Boolean:
        return QVariant(value.rawBool());
    case VarType::Integer:
        return QVariant(value.rawInt());
    case VarType::Float:
        return QVariant(value.rawDouble());
    case VarType::DateTime: {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        datetime::decode(value.rawDouble(), y, mo, d, h, mi, s, ms);
        // A value whose time of day is exactly 00:00:00.000 is bound as a QDate, so a midnight
        // date-time is sent without its time part.
        if (h == 0 && mi == 0 && s == 0 && ms == 0)
            return QVariant(QDate(y, mo, d));
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    }
    case VarType::String:
        return QVariant(value.rawString());
    }
    return QVariant();
}

}  // namespace km

/*
 * Reads and writes the data dictionary's record: a marker word, then the variable, field alias and
 * source alias lists as name/value strings. A record without a marker is the older layout; it is
 * rebuilt into the variable list and its naming is converted. Alias lookups, the disabled-dataset
 * filter and the category queries read the same lists.
 */
#include "script/DataDictionary.h"

#include "platform/Error.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr std::uint16_t kMarkerCurrent = 0xFFFE;
constexpr std::uint16_t kMarkerPrevious = 0xFFFF;

bool isCategory(const QString& name) { return name.startsWith(QLatin1Char(' ')); }

void writeList(km::StreamWriter& s, const km::script::TkmVariables& list)
{
    // Values are written as their text, so they come back as strings.
    s.WriteInteger(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        s.WriteString(list.GetNameAt(i));
        s.WriteString(list.GetValueAt(i).toString());
    }
}

void readList(km::StreamReader& s, km::script::TkmVariables& list)
{
    const std::int32_t count = s.ReadInteger();
    // Each pair takes at least six bytes: a count beyond that is damage.
    if (count < 0 || count > s.remaining() / 6)
        throw km::StreamError(QStringLiteral("Damaged dictionary: %1 entries announced").arg(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const QString name = s.ReadVersionedString();
        const QString value = s.ReadVersionedString();
        list.SetVariable(name, km::Variant(value));
    }
}

QString readShortString(km::StreamReader& s)
{
    // One length byte, so at most 255 bytes, decoded with the current codec.
    return km::TextCodec::current().decode(s.ReadBytes(s.ReadByte()));
}

}  // namespace

void TkmDataDictionary::Clear()
{
    VariableList.Clear();
    FieldAliasList.Clear();
    SourceAliasList.Clear();
}

void TkmDataDictionary::SaveToStream(km::StreamWriter& s) const
{
    s.WriteWord(kMarkerCurrent);
    writeList(s, VariableList);
    writeList(s, FieldAliasList);
    writeList(s, SourceAliasList);
}

void TkmDataDictionary::LoadFromStream(km::StreamReader& s)
{
    Clear();
    const std::uint16_t marker = s.ReadWord();
    // The older layout starts with its 32-bit entry count, not a marker, so the two bytes just
    // read are given back.
    if (marker == kMarkerCurrent || marker == kMarkerPrevious) {
        readList(s, VariableList);
        readList(s, FieldAliasList);
        readList(s, SourceAliasList);
    } else {
        s.seek(s.pos() - 2);
        readOlderRecord(s);
    }
    convertOldNaming();
    if (marker == kMarkerPrevious) {
        // Hidden sources of that layout are dropped; hidden fields are kept
        // until their datasets can be checked.
        for (int i = SourceAliasList.Count() - 1; i >= 0; --i) {
            if (SourceAliasList.GetValueAt(i).toString().isEmpty())
                SourceAliasList.DeleteAt(i);
        }
    }
}

void TkmDataDictionary::readOlderRecord(km::StreamReader& s)
{
    static const char* const kSystemNames[] = {"PAGE#", "", "DATE", "TIME", "LINE#", "LINETHROUGH#", "COLUMN#",
                                               "CURRENT#", "TOTALPAGES"};
    const std::int32_t count = s.ReadInteger();
    // Each entry takes at least 8 bytes: a kind byte, a 4-byte index and three length bytes.
    if (count < 0 || count > s.remaining() / 8)
        throw km::StreamError(QStringLiteral("Damaged dictionary: %1 entries announced").arg(count));
    Variables entries;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t kind = s.ReadByte();
        const std::int32_t index = s.ReadInteger();
        const QString textA = readShortString(s);
        const QString textB = readShortString(s);
        const QString name = readShortString(s);
        QString value;
        // Kind 2 is a system value chosen by index; index 1 takes textB instead. Kind 1 becomes a
        // field reference, textA."textB". Any other kind keeps an empty value.
        if (kind == 2)
            value = index == 1 ? textB
                               : QString::fromLatin1(index >= 0 && index < 9 ? kSystemNames[index] : "");
        else if (kind == 1)
            value = textA + QStringLiteral(".\"") + textB + QLatin1Char('"');
        entries.SetVariable(QLatin1Char(' ') + name, km::Variant(value));
    }
    QStringList lines;
    s.ReadVersionedMemo(lines);
    for (const QString& line : std::as_const(lines)) {
        // In this layout the blank marks variables, so only those lines get a value;
        // convertOldNaming, called after, moves the blank onto categories.
        const int at = isCategory(line) ? entries.IndexOf(line) : -1;
        VariableList.SetVariable(line, km::Variant(at >= 0 ? entries.GetValueAt(at).toString() : QString()));
    }
}

void TkmDataDictionary::convertOldNaming()
{
    if (VariableList.Count() == 0)
        return;
    const QString first = VariableList.GetNameAt(0);
    // A current list starts with a category. When the first name has no blank, the markers are
    // swapped, for example "Totals", " Sum1" becomes " Totals", "Sum1".
    if (first.isEmpty() || isCategory(first))
        return;
    // The older convention marks variables with the blank, not categories.
    for (int i = 0; i < VariableList.Count(); ++i) {
        const QString name = VariableList.GetNameAt(i);
        VariableList.SetNameAt(i, isCategory(name) ? name.mid(1) : QLatin1Char(' ') + name);
    }
}

void TkmDataDictionary::SaveToFile(const QString& fileName) const
{
    // QSaveFile only replaces the target on commit, so a failed write leaves the existing file
    // unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    km::StreamWriter s(file);
    s.WriteByte(km::kCurrentStreamVersion);
    SaveToStream(s);
    if (!file.commit())
        throw km::Error(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

void TkmDataDictionary::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw km::Error(QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    km::StreamReader s(file, km::kCurrentStreamVersion);
    // The file's version byte is read and not checked; the reader keeps the current version.
    s.ReadByte();
    LoadFromStream(s);
}

namespace {

QString realNameIn(const km::script::TkmVariables& list, const QString& alias)
{
    for (int i = 0; i < list.Count(); ++i) {
        // Reverse lookup by value, ignoring case; the first match wins, and an unknown alias comes
        // back unchanged.
        if (list.GetValueAt(i).toString().compare(alias, Qt::CaseInsensitive) == 0)
            return list.GetNameAt(i);
    }
    return alias;
}

}  // namespace

QString TkmDataDictionary::RealName(const QString& alias) const { return realNameIn(FieldAliasList, alias); }

QString TkmDataDictionary::RealSourceName(const QString& alias) const { return realNameIn(SourceAliasList, alias); }

QString TkmDataDictionary::RealFieldName(const QString& alias) const
{
    // Example: "Table1.Price" gives "Price"; a name without a dot is returned whole.
    const QString name = RealName(alias);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString TkmDataDictionary::AliasOf(const QString& name) const
{
    // Field aliases are looked up before source aliases.
    if (const int i = FieldAliasList.IndexOf(name); i >= 0)
        return FieldAliasList.GetValueAt(i).toString();
    if (const int i = SourceAliasList.IndexOf(name); i >= 0)
        return SourceAliasList.GetValueAt(i).toString();
    return name;
}

bool TkmDataDictionary::IsDatasetEnabled(const QString& name) const
{
    for (const QString& entry : DisabledDatasetList) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return false;
        // An entry ending in "*" disables every name starting with the rest of it, with case
        // counted, while a whole-name match ignores case.
        if (entry.endsWith(QLatin1Char('*')) && name.startsWith(entry.chopped(1)))
            return false;
    }
    return true;
}

QStringList TkmDataDictionary::CategoryList() const
{
    QStringList list;
    for (int i = 0; i < VariableList.Count(); ++i) {
        const QString name = VariableList.GetNameAt(i);
        if (isCategory(name))
            list << name.mid(1);
    }
    return list;
}

QStringList TkmDataDictionary::VariablesOf(const QString& category) const
{
    QStringList list;
    const int start = VariableList.IndexOf(QLatin1Char(' ') + category);
    if (start < 0)
        return list;
    // A category's variables run up to the next category or to an empty name.
    for (int i = start + 1; i < VariableList.Count(); ++i) {
        const QString name = VariableList.GetNameAt(i);
        if (name.isEmpty() || isCategory(name))
            break;
        list << name;
    }
    return list;
}

bool TkmDataDictionary::HasVariable(const QString& name) const
{
    return !isCategory(name) && VariableList.IndexOf(name) >= 0;
}

/*
 * Implements the lookup drop-down. The control finds a data source by the name of a page dataset
 * and raises Changed whenever that dataset's state changes. It reads every record of the dataset
 * to build key-and-text entries. AssignProperty sets the key field, list field and source, then
 * clears the cached property records so that the field enumerations are built afresh; "Text" goes
 * through SetKeyValue instead. The stored source name is applied both while the record is read and
 * again in AfterTemplateLoad.
 */
#include "dialogs/DBLookupControl.h"

#include "data/DataSet.h"
#include "dialogs/DataLinks.h"
#include "dialogs/ListControls.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

namespace {

// Two nulls match, and a null never matches a value. Otherwise equals decides; when it throws, the
// texts are compared instead, so "abc" against 3 gives false rather than an exception.
bool sameKey(const km::Variant& a, const km::Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    try {
        return a.equals(b);
    } catch (const std::exception&) {
        // A text that is no number against a numeric key.
        return a.toString() == b.toString();
    }
}

}  // namespace

TkmDBLookupControl::TkmDBLookupControl()
{
    NamePrefix = QStringLiteral("DBLookupComboBox");
    Color = kWindowColor;
    Width = 145;
    Height = 21;
}

// The connection's lambda captures this, so it is cut before the control goes away.
TkmDBLookupControl::~TkmDBLookupControl() { QObject::disconnect(listState_); }

void TkmDBLookupControl::followListSource()
{
    // Any earlier connection is cut first, so a change of source never leaves two datasets raising
    // Changed.
    QObject::disconnect(listState_);
    if (km::DataSet* set = ListDataSet())
        listState_ = QObject::connect(set, &km::DataSet::StateChanged, [this] { Changed(); });
}

km::DataSet* TkmDBLookupControl::ListDataSet() const { return ListSource ? ListSource->Set.data() : nullptr; }

QString TkmDBLookupControl::ListSourcePath() const { return DataSetPathOf(ListSource); }

QString TkmDBLookupControl::fieldNames() const
{
    km::DataSet* set = ListDataSet();
    if (!set)
        return QString();
    try {
        // An open dataset reports its live fields, a closed one its field definitions.
        return EnumText(set->Active() ? set->FieldNames() : set->FieldDefNames());
    } catch (const std::exception&) {
        // The list is shorter when the database cannot be asked.
        return QString();
    }
}

void TkmDBLookupControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    const QString fields = fieldNames();
    AddEnumProperty(QStringLiteral("KeyField"), pdEnum, fields, {});
    AddEnumProperty(QStringLiteral("ListField"), pdEnum, fields, {});
    AddEnumProperty(QStringLiteral("ListSource"), pdEnum, EnumText(DataSetNames()), {});
    AddProperty(QStringLiteral("Text"), 0);
}

void TkmDBLookupControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    // Text returns before the cached property records are cleared, because it leaves the field
    // lists as they are.
    if (IsProperty(name, "TEXT")) {
        SetKeyValue(value);
        return;
    }
    if (IsProperty(name, "KEYFIELD"))
        KeyField = value.toString();
    else if (IsProperty(name, "LISTFIELD"))
        ListField = value.toString();
    else if (IsProperty(name, "LISTSOURCE")) {
        ListSource = DataSourceOfDataSet(value.toString());
        followListSource();
    } else
        return;
    PropRecs.clear();  // the field lists follow the list source
    Changed();
}

km::Variant TkmDBLookupControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "TEXT"))
        return KeyValue;
    if (IsProperty(name, "KEYFIELD"))
        return KeyField;
    if (IsProperty(name, "LISTFIELD"))
        return ListField;
    if (IsProperty(name, "LISTSOURCE"))
        return ListSourcePath();
    return value;
}

void TkmDBLookupControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    // All three names are read before any is applied, in the order WriteRecord writes them:
    // source, key field, list field.
    ListSourceName = s.ReadString();
    const QString key = s.ReadString();
    const QString list = s.ReadString();
    AssignProperty(QStringLiteral("ListSource"), ListSourceName);
    AssignProperty(QStringLiteral("KeyField"), key);
    AssignProperty(QStringLiteral("ListField"), list);
}

void TkmDBLookupControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteString(ListSourcePath());
    s.WriteString(KeyField);
    s.WriteString(ListField);
}

void TkmDBLookupControl::AfterTemplateLoad()
{
    AssignProperty(QStringLiteral("ListSource"), ListSourceName);
    TkmStdControl::AfterTemplateLoad();
}

QList<TkmDBLookupControl::Entry> TkmDBLookupControl::Entries() const
{
    QList<Entry> entries;
    km::DataSet* set = ListDataSet();
    if (!set || !set->Active() || set->IsEmpty())
        return entries;
    // Eof and the bookmark are taken before the walk. A dataset that stood past its end is left
    // there after the walk rather than moved back.
    const bool atEnd = set->Eof();
    const km::Bookmark here = set->GetBookmark();
    for (set->First(); !set->Eof(); set->Next())
        entries.append({set->FieldValue(KeyField), set->FieldValue(ListField).toString()});
    // Back where it stood, so that details following the dataset stay.
    if (!atEnd) {
        try {
            set->GotoBookmark(here);
        } catch (const std::exception&) {
            // A bookmark that no longer resolves leaves the dataset on its first record.
            set->First();
        }
    }
    return entries;
}

int TkmDBLookupControl::ChosenEntry(const QList<Entry>& entries) const
{
    if (KeyValue.isNull())
        return -1;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (sameKey(entries.at(i).Key, KeyValue))
            return static_cast<int>(i);
    return -1;
}

void TkmDBLookupControl::SetKeyValue(const km::Variant& key)
{
    // An unassigned value counts as null. A key that matches an entry is replaced by that record's
    // own value, so later comparisons and reads see the record's type.
    KeyValue = key.isUnassigned() ? km::Variant::null() : key;
    if (!KeyValue.isNull()) {
        for (const Entry& entry : Entries())
            if (sameKey(entry.Key, KeyValue)) {
                KeyValue = entry.Key;
                break;
            }
    }
    Changed();
}

void TkmDBLookupControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    QString shown;
    if (!KeyValue.isNull()) {
        const QList<Entry> entries = Entries();
        const int chosen = ChosenEntry(entries);
        // A key that no entry holds shows an empty text rather than the raw key.
        shown = chosen >= 0 ? entries.at(chosen).Text : QString();
    }
    PaintPlainDropDown(canvas, box, *this, shown);
}

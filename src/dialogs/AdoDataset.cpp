/*
 * Base control shared by tables and queries. It owns a km::DataSet, a km::DataSource pointing at
 * it and a TkmDBDataSet reading from that source, all under DialogForm and renamed together from
 * the view's name. Properties and script methods are dispatched by name onto the dataset. Links to
 * other components (connection, master source, lookup datasets) are kept as names in LinkFixups
 * while reading. They are resolved again in AfterTemplateLoad, and activation comes last so that a
 * dataset opens only once its links are set.
 */
#include "dialogs/AdoDataset.h"

#include "dialogs/DataLinks.h"

#include "data/Components.h"
#include "data/Connection.h"
#include "dialogs/ControlPictures.h"
#include "dialogs/DataComponentLog.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

// The logging category that load warnings of these dialog controls are written to.
Q_LOGGING_CATEGORY(lcDataComponents, "km.data")

namespace {

bool Is(const QString& name, const char* upper) { return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0; }

}  // namespace

// Wiring order: the dataset gets its parent, the source points at the dataset, and the report
// dataset reads from the source.
TkmADODataset::TkmADODataset(std::unique_ptr<km::DataSet> data)
    : data_(std::move(data)),
      source_(std::make_unique<km::DataSource>(&DialogForm())),
      report_(std::make_unique<TkmDBDataSet>(&DialogForm()))
{
    data_->setParent(&DialogForm());
    source_->Set = data_.get();
    report_->SetDataSource(source_.get());
    DataComponent = data_.get();
    Flags |= 0x4000;
}

QImage TkmADODataset::Icon() const { return ControlPicture(ClassName()); }

// Resets the report dataset and then the source explicitly, leaving the dataset itself to the
// member destructor.
TkmADODataset::~TkmADODataset()
{
    report_.reset();
    source_.reset();
}

// A view named Query1 gives the dataset "Query1", the source "SQuery1" and the report dataset
// "_Query1".
void TkmADODataset::ApplyName()
{
    data_->setObjectName(Name);
    source_->setObjectName(QStringLiteral("S") + Name);
    report_->setObjectName(QStringLiteral("_") + Name);
}

void TkmADODataset::RegisterProperties()
{
    TkmNonVisualControl::RegisterProperties();
    AddProperty(QStringLiteral("Active"), pdBoolean);
    // The choice list is built from the connections present when properties are registered.
    AddEnumProperty(QStringLiteral("Database"), pdEnum, ConnectionNames(), {});
    AddProperty(QStringLiteral("Fields"), pdSingle | pdEditor, QStringLiteral("FieldsEditor"));
    // These counters are registered with kind 0. Only ReadProperty has branches for them;
    // AssignProperty passes their names to the base.
    for (const char* n : {"FieldCount", "EOF", "RecordCount", "IsEmpty"})
        AddProperty(QString::fromLatin1(n), 0);
    AddProperty(QStringLiteral("Filter"), pdString);
    AddProperty(QStringLiteral("EnableBCD"), pdBoolean);
}

QString TkmADODataset::ConnectionNames()
{
    // Collects every component that is a km::Connection and sorts the names case-insensitively.
    QStringList names = ListComponents([](const QObject* o) { return qobject_cast<const km::Connection*>(o) != nullptr; });
    names.sort(Qt::CaseInsensitive);
    return EnumText(names);
}

QString TkmADODataset::OtherDataSetNames() const { return EnumText(DataSetNames(data_.get())); }

km::DataSource* TkmADODataset::DataSourceOf(const QString& dataSetName) { return DataSourceOfDataSet(dataSetName); }

QString TkmADODataset::DataSetNameOf(const km::DataSource* source) { return DataSetPathOf(source); }

// Closes first so that the dataset is never left open while its connection changes. A path that
// finds no connection sets a null connection.
void TkmADODataset::SetDatabase(const QString& name)
{
    data_->Close();
    data_->SetConnection(qobject_cast<km::Connection*>(FindComponentByPath(&DialogForm(), name)));
}

QString TkmADODataset::DatabaseName() const { return ComponentPath(data_->GetConnection(), &DialogForm()); }

void TkmADODataset::SetActive(bool active) { data_->SetActive(active); }

// Name goes to the base first, and ApplyName then renames the three components to match.
void TkmADODataset::AssignProperty(const QString& name, const km::Variant& value)
{
    if (Is(name, "ACTIVE"))
        SetActive(value.toBool());
    else if (Is(name, "DATABASE"))
        SetDatabase(value.toString());
    else if (Is(name, "FILTER"))
        data_->SetFilter(value.toString());
    else if (Is(name, "ENABLEBCD"))
        EnableBCD = value.toBool();
    else {
        TkmNonVisualControl::AssignProperty(name, value);
        if (Is(name, "NAME"))
            ApplyName();
    }
}

km::Variant TkmADODataset::ReadProperty(const QString& name)
{
    if (Is(name, "ACTIVE"))
        return data_->Active();
    if (Is(name, "DATABASE"))
        return DatabaseName();
    if (Is(name, "FILTER"))
        return data_->Filter();
    if (Is(name, "ENABLEBCD"))
        return EnableBCD;
    if (Is(name, "FIELDCOUNT"))
        return data_->FieldCount();
    if (Is(name, "EOF"))
        return data_->Eof();
    if (Is(name, "RECORDCOUNT"))
        return data_->RecordCount();
    if (Is(name, "ISEMPTY"))
        return data_->IsEmpty();
    return TkmNonVisualControl::ReadProperty(name);
}

// Method names are compared case-sensitively, so callers pass them in upper case. The navigation
// methods return an empty variant. GETINDEXPROPERTY with "Fields" returns the value of the field
// named by arg2, and any other indexed property gives a null variant.
km::Variant TkmADODataset::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                      const km::Variant& arg3)
{
    if (name == QLatin1String("OPEN"))
        data_->Open();
    else if (name == QLatin1String("CLOSE"))
        data_->Close();
    else if (name == QLatin1String("NEXT"))
        data_->Next();
    else if (name == QLatin1String("PRIOR"))
        data_->Prior();
    else if (name == QLatin1String("FIRST"))
        data_->First();
    else if (name == QLatin1String("LAST"))
        data_->Last();
    else if (name == QLatin1String("GETINDEXPROPERTY")) {
        if (Is(arg1.toString(), "FIELDS"))
            return data_->FieldValue(arg2.toString());
        return km::Variant::null();
    } else
        return TkmNonVisualControl::CallMethod(name, arg1, arg2, arg3);
    return km::Variant();
}

// Keeps one value per key: a repeated key overwrites the earlier one, so the last value read wins.
void TkmADODataset::ReadLinkFixup(const QString& key, const QString& value)
{
    for (auto& fixup : LinkFixups)
        if (fixup.first == key) {
            fixup.second = value;
            return;
        }
    LinkFixups.append({key, value});
}

// An unknown key gives an empty string.
QString TkmADODataset::Fixup(const QString& key) const
{
    for (const auto& fixup : LinkFixups)
        if (fixup.first == key)
            return fixup.second;
    return QString();
}

// Only std::exception is caught and logged; other exceptions still propagate.
void TkmADODataset::TryActivate(bool active)
{
    try {
        SetActive(active);
    } catch (const std::exception& error) {
        // Stays closed; the template still loads.
        qCWarning(lcDataComponents).noquote() << Name << "stays closed:" << error.what();
    }
}

// Layout: a word count, then for each field a type byte, name, lookup flag byte and size word. A
// lookup field also has key fields, the lookup dataset path, lookup key fields and result field.
// The old field list is cleared first.
void TkmADODataset::ReadFields(km::StreamReader& s)
{
    auto& fields = data_->PersistentFields();
    fields.clear();
    const int count = s.ReadWord();
    // Stops at the end of the stream, so a short record keeps the fields read so far.
    for (int i = 0; i < count && !s.device().atEnd(); ++i) {
        km::PersistentField f;
        f.DataType = s.ReadByte();
        f.Name = s.ReadVersionedString();
        f.Lookup = s.ReadByte() != 0;
        f.Size = s.ReadWord();
        if (f.Lookup) {
            f.KeyFields = s.ReadVersionedString();
            const QString lookupName = s.ReadVersionedString();
            // Resolved now, and the name is also kept as a fixup because the target dataset may
            // not have been read yet.
            f.LookupDataSet = qobject_cast<km::DataSet*>(FindComponentByPath(&DialogForm(), lookupName));
            // Field Total is stored under ".Total". The dot keeps field keys apart from
            // "Database", "MasterSource" and "Active".
            ReadLinkFixup(QStringLiteral(".") + f.Name, lookupName);
            f.LookupKeyFields = s.ReadVersionedString();
            f.LookupResultField = s.ReadVersionedString();
        }
        fields.push_back(std::move(f));
    }
}

void TkmADODataset::WriteFields(km::StreamWriter& s) const
{
    const auto& fields = data_->PersistentFields();
    // The count is written as a 16-bit word, as ReadFields reads it.
    s.WriteWord(static_cast<std::uint16_t>(fields.size()));
    for (const km::PersistentField& f : fields) {
        s.WriteByte(f.DataType);
        s.WriteString(f.Name);
        s.WriteBoolean(f.Lookup);
        s.WriteWord(static_cast<std::uint16_t>(f.Size));
        if (f.Lookup) {
            s.WriteString(f.KeyFields);
            // Writes the lookup dataset's path relative to DialogForm, the same form ReadFields
            // resolves with FindComponentByPath.
            s.WriteString(ComponentPath(f.LookupDataSet.data(), &DialogForm()));
            s.WriteString(f.LookupKeyFields);
            s.WriteString(f.LookupResultField);
        }
    }
}

// Runs after the whole template is read. It resolves the master link, then the connection, then
// each lookup dataset. An exception stops the remaining links but is only logged, and activation
// is still tried.
void TkmADODataset::AfterTemplateLoad()
{
    ApplyName();
    try {
        ApplyMasterLink(Fixup(QStringLiteral("MasterSource")));
        SetDatabase(Fixup(QStringLiteral("Database")));
        for (km::PersistentField& f : data_->PersistentFields())
            if (f.Lookup)
                f.LookupDataSet = qobject_cast<km::DataSet*>(
                    FindComponentByPath(&DialogForm(), Fixup(QStringLiteral(".") + f.Name)));
    } catch (const std::exception& error) {
        // Links that cannot be made stay empty.
        qCWarning(lcDataComponents).noquote() << Name << "is not linked:" << error.what();
    }
    // The query's ReadRecord stores "Active" as "1" or "0". A missing key gives an empty string
    // and so leaves the dataset inactive.
    TryActivate(Fixup(QStringLiteral("Active")) == QLatin1String("1"));
}

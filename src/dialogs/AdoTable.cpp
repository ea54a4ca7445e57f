/*
 * Wraps a table dataset as a dialog-page data component. The constructor hands a km::TableDataSet
 * to the TkmADODataset base, and Table() casts the base's data back to that type.
 * RegisterProperties asks the dataset and its connection for index and table names to offer as
 * enumerations, and keeps the lists empty when asking throws. AssignProperty and ReadProperty
 * handle the four table properties and pass every other name to the base. ReadRecord and
 * WriteRecord stream the same fields in the same order after the base record, so a change to one
 * must be mirrored in the other.
 */
#include "dialogs/AdoTable.h"


#include "dialogs/DataLinks.h"

#include "data/Connection.h"
#include "dialogs/DataComponentLog.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

namespace {

// Case-insensitive match against an upper-case literal, so "indexname" and "IndexName" both hit
// "INDEXNAME".
bool Is(const QString& name, const char* upper) { return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0; }

}  // namespace

TkmADOTable::TkmADOTable() : TkmADODataset(std::make_unique<km::TableDataSet>())
{
    NamePrefix = QStringLiteral("Table");
}

void TkmADOTable::RegisterProperties()
{
    TkmADODataset::RegisterProperties();
    QStringList indexes, tables;
    try {
        indexes = Table().IndexNames();
        if (km::Connection* c = Table().GetConnection())
            tables = c->TableNames();
    } catch (const std::exception& error) {
        // Shorter lists when the database cannot be asked.
        qCWarning(lcDataComponents).noquote() << Name << "cannot list the tables and indexes:" << error.what();
    }
    AddEnumProperty(QStringLiteral("IndexName"), pdEnum, EnumText(indexes), {});
    AddProperty(QStringLiteral("MasterFields"), pdSingle | pdEditor, QStringLiteral("MasterFieldsEditor"));
    AddEnumProperty(QStringLiteral("MasterSource"), pdEnum, OtherDataSetNames(), {});
    AddEnumProperty(QStringLiteral("TableName"), pdEnum, EnumText(tables), {});
}

void TkmADOTable::ApplyMasterLink(const QString& name) { Table().SetMasterSource(DataSourceOf(name)); }

void TkmADOTable::AssignProperty(const QString& name, const km::Variant& value)
{
    km::TableDataSet& t = Table();
    // These three change what the dataset reads, so it is closed around the assignment and
    // reopened only if it was open before; a closed table stays closed.
    if (Is(name, "INDEXNAME") || Is(name, "MASTERFIELDS") || Is(name, "TABLENAME")) {
        const bool wasActive = t.Active();
        t.Close();
        (Is(name, "INDEXNAME") ? t.IndexName : Is(name, "MASTERFIELDS") ? t.MasterFields : t.TableName) =
            value.toString();
        if (wasActive)
            t.Open();
    } else if (Is(name, "MASTERSOURCE")) {
        ApplyMasterLink(value.toString());
    } else {
        TkmADODataset::AssignProperty(name, value);
    }
}

km::Variant TkmADOTable::ReadProperty(const QString& name)
{
    const km::TableDataSet& t = Table();
    if (Is(name, "INDEXNAME"))
        return t.IndexName;
    if (Is(name, "MASTERFIELDS"))
        return t.MasterFields;
    if (Is(name, "TABLENAME"))
        return t.TableName;
    if (Is(name, "MASTERSOURCE"))
        return DataSetNameOf(t.MasterSource());
    return TkmADODataset::ReadProperty(name);
}

void TkmADOTable::ReadRecord(km::StreamReader& s)
{
    TkmADODataset::ReadRecord(s);
    ApplyName();
    km::TableDataSet& t = Table();
    // Closed first so that connection, filter, index and table name are all set on a closed
    // dataset; the stored active flag is applied only at the end.
    t.Close();
    const QString database = s.ReadVersionedString();
    ReadLinkFixup(QStringLiteral("Database"), database);
    SetDatabase(database);
    const QString filter = s.ReadVersionedString();
    try {
        t.SetFilter(filter);
    } catch (const std::exception& error) {
        // The dataset keeps the text and refuses to open until it is mended.
        qCWarning(lcDataComponents).noquote() << Name << error.what();
    }
    t.IndexName = s.ReadVersionedString();
    t.MasterFields = s.ReadVersionedString();
    const QString master = s.ReadVersionedString();
    ReadLinkFixup(QStringLiteral("MasterSource"), master);
    ApplyMasterLink(master);
    t.TableName = s.ReadVersionedString();
    const bool active = s.ReadByte() != 0;
    ReadLinkFixup(QStringLiteral("Active"), active ? QStringLiteral("1") : QStringLiteral("0"));
    // Records of major version 1 carry no BCD byte, so EnableBCD keeps its current value for them.
    if (VersionMajor > 1)
        EnableBCD = s.ReadByte() != 0;
    ReadFields(s);
    TryActivate(active);
}

void TkmADOTable::WriteRecord(km::StreamWriter& s) const
{
    TkmADODataset::WriteRecord(s);
    const km::TableDataSet& t = Table();
    s.WriteString(DatabaseName());
    s.WriteString(t.Filter());
    s.WriteString(t.IndexName);
    s.WriteString(t.MasterFields);
    s.WriteString(DataSetNameOf(t.MasterSource()));
    s.WriteString(t.TableName);
    s.WriteBoolean(t.Active());
    s.WriteBoolean(EnableBCD);
    WriteFields(s);
}

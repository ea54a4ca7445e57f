/*
 * Runs a subclass's SELECT through a SqlCursor opened on a database the Connection hands out for
 * this dataset, and keeps the cursor on records the optional FilterExpression accepts. Open builds
 * the statement, opens the cursor, derives the field slots from persistent fields or the result
 * columns, and moves to the first accepted record. Navigation always moves the cursor first and
 * then skips rejected records, emitting RecordChanged. Fields are found by exact name or
 * case-blind through two hashes rebuilt on each open. A lookup field reads its value through
 * another dataset's LookupValue, which runs its own query and caches results until that dataset
 * reopens.
 */
#include "data/DataSet.h"

#include "data/Connection.h"
#include "data/SqlError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace km {

DataSet::DataSet(QObject* owner) : QObject(owner) {}

DataSet::~DataSet()
{
    // The cursor is dropped before the connection takes back the database it was opened on.
    cursor_.reset();
    if (connection_)
        connection_->ReleaseCursorDatabase(this);
}

void DataSet::SetConnection(Connection* connection)
{
    if (connection_ == connection)
        return;
    // Closing first keeps the cursor from outliving the old connection's database.
    Close();
    if (connection_) {
        disconnect(connection_, nullptr, this, nullptr);
        connection_->ReleaseCursorDatabase(this);
    }
    connection_ = connection;
    if (connection_)
        connect(connection_, &Connection::Disconnected, this, &DataSet::Close);
}

QSqlDatabase DataSet::Database() const
{
    if (!connection_)
        throw SqlError(QStringLiteral("Missing connection for ") + objectName());
    // Asking for the database opens the connection on demand; a missing connection raises instead.
    if (!connection_->Connected())
        connection_->Open();
    return connection_->Database();
}

void DataSet::Open()
{
    if (cursor_)
        return;
    // A filter text that failed to parse in SetFilter blocks every open with the same message
    // until a valid or empty filter is set.
    if (!filterError_.isEmpty())
        throw Error(filterError_);
    const Statement st = SelectStatement();
    const QSqlDatabase side = Database();
    auto cursor = std::make_unique<SqlCursor>(connection_->CursorDatabase(this), st.Sql, st.Binds, side);
    cursor->Open();
    // The cursor is stored only after it opened, so a failed open leaves the dataset closed.
    cursor_ = std::move(cursor);
    filteredCount_ = -1;
    // The cached filtered count and lookup results belong to the previous result set and are
    // dropped.
    lookupCache_.clear();
    // BuildFields reads the new cursor's columns, so it must run after cursor_ is set and before
    // the first filter check in SkipForward, which reads fields by name.
    BuildFields();
    SkipForward();
    emit StateChanged();
    Moved();
}

void DataSet::Close()
{
    if (!cursor_)
        return;
    cursor_.reset();
    fields_.clear();
    fieldIndex_.clear();
    exactIndex_.clear();
    emit StateChanged();
}

void DataSet::Requery()
{
    if (!cursor_)
        return;
    // Open returns at once while a cursor exists, so the cursor is dropped first; StateChanged is
    // emitted only by Open here.
    cursor_.reset();
    Open();
}

void DataSet::BuildFields()
{
    fields_.clear();
    fieldIndex_.clear();
    exactIndex_.clear();
    const QSqlRecord& columns = cursor_->Columns();
    if (persistent_.empty()) {
        for (int c = 0; c < columns.count(); ++c)
            fields_.push_back({columns.fieldName(c), c, nullptr});
    } else {
        for (const PersistentField& p : persistent_) {
            // A lookup field, or a data field with no matching column, keeps column -1; with
            // duplicate column names the last match wins.
            int column = -1;
            if (!p.Lookup)
                for (int c = 0; c < columns.count(); ++c)
                    if (columns.fieldName(c).compare(p.Name, Qt::CaseInsensitive) == 0)
                        column = c;
            fields_.push_back({p.Name, column, &p});
        }
    }
    // Inserting from the last field to the first makes the first field win when two names differ
    // only in case, e.g. "id" at 0 and "ID" at 1 both map "ID" to 0.
    for (int i = static_cast<int>(fields_.size()) - 1; i >= 0; --i)
        fieldIndex_.insert(fields_[static_cast<std::size_t>(i)].Name.toUpper(), i);
    // Names written as the fields spell them are found without upper-casing
    // them first, at the index the case-blind look-up gives.
    for (const FieldSlot& field : fields_)
        exactIndex_.insert(field.Name, fieldIndex_.value(field.Name.toUpper()));
}

bool DataSet::Accepts() const
{
    // Standing past the end or in an empty result counts as accepted, which ends the skipping
    // loops without reading a missing record.
    if (!filter_ || cursor_->Eof() || cursor_->IsEmpty())
        return true;
    // Values are read through FieldValue, so filters can test persistent and lookup fields by
    // their names.
    return filter_->Matches([this](const QString& name) { return FieldValue(name); });
}

void DataSet::SkipForward()
{
    while (filter_ && !cursor_->Eof() && !Accepts())
        cursor_->Next();
}

void DataSet::SkipBackward()
{
    // Steps back until a record passes or the cursor reports the beginning; the record there is
    // then checked once more.
    while (filter_ && !cursor_->Bof() && !Accepts())
        cursor_->Prior();
    if (filter_ && cursor_->Bof() && !Accepts()) {
        // Nothing before: stand on the first matching record again.
        cursor_->First();
        SkipForward();
    }
}

void DataSet::First()
{
    if (!cursor_)
        throw SqlError(QStringLiteral("Dataset not open: ") + objectName());
    cursor_->First();
    SkipForward();
    Moved();
}

void DataSet::Next()
{
    if (!cursor_)
        throw SqlError(QStringLiteral("Dataset not open: ") + objectName());
    const Bookmark here = cursor_->Position();
    cursor_->Next();
    SkipForward();
    // When nothing after the current record passes, the cursor returns to it; e.g. with records 1,
    // 2, 3 where only 1 and 2 pass, Next on 2 reaches the end and comes back to 2.
    if (cursor_->Eof())
        cursor_->MoveTo(here);  // stays on the last record, at the end
    Moved();
}

void DataSet::Prior()
{
    if (!cursor_)
        throw SqlError(QStringLiteral("Dataset not open: ") + objectName());
    cursor_->Prior();
    SkipBackward();
    Moved();
}

void DataSet::Last()
{
    if (!cursor_)
        throw SqlError(QStringLiteral("Dataset not open: ") + objectName());
    cursor_->Last();
    SkipBackward();
    Moved();
}

bool DataSet::Eof() const { return !cursor_ || cursor_->Eof(); }
bool DataSet::Bof() const { return !cursor_ || cursor_->Bof(); }
bool DataSet::IsEmpty() const
{
    if (!cursor_)
        return true;
    if (!filter_)
        return cursor_->IsEmpty();
    // With a filter the cursor count includes rejected records, so emptiness is judged by where
    // skipping left the cursor.
    return cursor_->Eof() && cursor_->Bof();
}

int DataSet::RecordCount()
{
    if (!cursor_)
        return 0;
    if (!filter_)
        return cursor_->RecordCount();
    // The filtered count is computed once by walking every record and kept until Open or SetFilter
    // resets it to -1.
    if (filteredCount_ < 0) {
        const Bookmark here = cursor_->Position();
        const bool eof = cursor_->Eof();
        int count = 0;
        for (cursor_->First(); !cursor_->Eof(); cursor_->Next())
            count += Accepts() ? 1 : 0;
        filteredCount_ = count;
        cursor_->MoveTo(here);
        // A position taken at the end cannot be moved to directly, so the cursor goes back to it
        // and then one step on to reach the end again.
        if (eof)
            cursor_->Next();
    }
    return filteredCount_;
}

Bookmark DataSet::GetBookmark() const { return cursor_ ? cursor_->Position() : -1; }

void DataSet::GotoBookmark(Bookmark bookmark)
{
    // The bookmark is taken as is, without the filter, so it can land on a record the current
    // filter rejects.
    if (!cursor_ || !cursor_->MoveTo(bookmark))
        throw SqlError(QStringLiteral("Record not found"));
    Moved();
}

int DataSet::FieldCount() const
{
    // While closed, the persistent field list stands in for the fields, so templates can name
    // fields before opening.
    return cursor_ ? static_cast<int>(fields_.size()) : static_cast<int>(persistent_.size());
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    if (cursor_)
        for (const auto& f : fields_)
            names << f.Name;
    else
        for (const auto& p : persistent_)
            names << p.Name;
    return names;
}

int DataSet::FieldIndex(const QString& name) const
{
    if (cursor_) {
        // A name spelt as the field spells it is found without building an upper-case copy.
        if (const auto exact = exactIndex_.constFind(name); exact != exactIndex_.constEnd())
            return exact.value();
        return fieldIndex_.value(name.toUpper(), -1);
    }
    for (std::size_t i = 0; i < persistent_.size(); ++i)
        if (persistent_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Variant DataSet::FieldValue(int index) const
{
    // Every failing case, including an empty result, yields null rather than raising.
    if (!cursor_ || index < 0 || index >= static_cast<int>(fields_.size()) || cursor_->IsEmpty())
        return Variant::null();
    const FieldSlot& slot = fields_[static_cast<std::size_t>(index)];
    if (slot.Persistent && slot.Persistent->Lookup) {
        const PersistentField& p = *slot.Persistent;
        if (!p.LookupDataSet)
            return Variant::null();
        QList<Variant> keys;
        // Key values are read from this dataset's fields or, when no field has that name, from its
        // raw columns, so a key column may be left out of the persistent fields.
        for (const QString& k : p.KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keys << ColumnValue(k.trimmed());
        return p.LookupDataSet->LookupValue(p.LookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                                       keys, p.LookupResultField);
    }
    return ToVariant(cursor_->Value(slot.Column));
}

Variant DataSet::FieldValue(const QString& name) const { return FieldValue(FieldIndex(name)); }

Variant DataSet::ColumnValue(const QString& name) const
{
    const int field = FieldIndex(name);
    if (field >= 0)
        return FieldValue(field);
    // A column that persistent fields hide can still be read here when the dataset is open.
    const int column = cursor_ ? cursor_->Columns().indexOf(name) : -1;
    return column < 0 || cursor_->IsEmpty() ? Variant::null() : ToVariant(cursor_->Value(column));
}

std::uint8_t DataSet::FieldDataType(int index) const
{
    if (index < 0 || index >= FieldCount())
        return ftUnknown;
    if (!cursor_)
        return persistent_[static_cast<std::size_t>(index)].DataType;
    const FieldSlot& slot = fields_[static_cast<std::size_t>(index)];
    // A persistent field's declared type wins over the column's actual type.
    if (slot.Persistent)
        return slot.Persistent->DataType;
    return FieldTypeOf(cursor_->Columns().field(slot.Column).metaType().id());
}

QString DataSet::DisplayText(int index) const { return FieldValue(index).toString(); }

namespace {

std::vector<DataSet::FieldDef> DefsOf(const QSqlRecord& columns)
{
    std::vector<DataSet::FieldDef> defs;
    for (int c = 0; c < columns.count(); ++c) {
        const QSqlField field = columns.field(c);
        const std::uint8_t type = FieldTypeOf(field.metaType().id());
        // Only text columns carry a size, and only when the driver reports a positive length.
        defs.push_back({field.name(), type, type == ftString && field.length() > 0 ? field.length() : 0});
    }
    return defs;
}

}  // namespace

std::vector<DataSet::FieldDef> DataSet::FieldDefs()
{
    if (cursor_)
        return DefsOf(cursor_->Columns());
    const Statement st = SelectStatement();
    // Wrapping the statement as a derived table with the condition 1=0 yields its columns without
    // fetching any row; the alias is needed because some servers reject an unnamed subquery in
    // FROM.
    SqlCursor probe(Database(), QStringLiteral("SELECT * FROM (%1) km_def WHERE 1=0").arg(st.Sql), st.Binds);
    probe.Open();
    return DefsOf(probe.Columns());
}

QStringList DataSet::FieldDefNames()
{
    QStringList names;
    for (const FieldDef& def : FieldDefs())
        names << def.Name;
    return names;
}

void DataSet::SetFilter(const QString& text)
{
    // The text is kept even when it fails to parse, and the old filter is dropped before parsing,
    // so a failed call leaves the dataset unfiltered.
    filterText_ = text;
    filter_.reset();
    filterError_.clear();
    if (!text.trimmed().isEmpty()) {
        try {
            filter_ = std::make_unique<FilterExpression>(text);
        } catch (const Error& error) {
            filterError_ = QStringLiteral("Filter \"%1\": %2").arg(text, error.message());
            // The error is raised before the cursor is moved, so an open dataset keeps its current
            // record.
            throw Error(filterError_);
        }
    }
    filteredCount_ = -1;
    if (cursor_) {
        // A new filter restarts from the first accepted record.
        cursor_->First();
        SkipForward();
        Moved();
    }
}

Variant DataSet::LookupValue(const QStringList& keyFields, const QList<Variant>& keys, const QString& resultField)
{
    // Mismatched key and value counts, or no keys at all, yield null without querying.
    if (keyFields.isEmpty() || keyFields.size() != keys.size())
        return Variant::null();
    QString cacheKey = resultField;
    for (const Variant& k : keys)
        cacheKey += QChar(1) + k.toString();
    if (const auto it = lookupCache_.constFind(cacheKey); it != lookupCache_.constEnd())
        return *it;
    const QSqlDatabase db = Database();
    const Statement st = SelectStatement();
    QStringList where;
    // The statement's own binds come first because its placeholders appear inside the subquery,
    // before the key placeholders in the WHERE clause.
    QVariantList binds = st.Binds;
    for (int i = 0; i < keyFields.size(); ++i) {
        where << db.driver()->escapeIdentifier(keyFields[i].trimmed(), QSqlDriver::FieldName) + QStringLiteral(" = ?");
        // A null key binds SQL NULL, and "= NULL" matches no row, so such a lookup returns null.
        binds << ToQVariant(keys[i]);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) km_lookup WHERE %3")
                            .arg(db.driver()->escapeIdentifier(resultField, QSqlDriver::FieldName), st.Sql,
                                 where.join(QStringLiteral(" AND ")));
    // The lookup runs on its own cursor, so it works while this dataset is closed and never moves
    // its current record.
    SqlCursor lookup(db, sql, binds);
    lookup.Open();
    // Only the first matching row is used; a miss is cached as null as well.
    const Variant result = lookup.Eof() ? Variant::null() : ToVariant(lookup.Value(0));
    lookupCache_.insert(cacheKey, result);
    return result;
}

}  // namespace km

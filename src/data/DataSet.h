#pragma once

#include "data/Connection.h"
#include "data/DataField.h"
#include "data/FilterExpression.h"
#include "data/SqlCursor.h"
#include "platform/Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace km {


// A bookmark is a row position of the dataset's statement.
using Bookmark = int;

// A SELECT statement with its values for the "?" placeholders.
struct Statement {
    QString Sql;
    QVariantList Binds;
};

// A dataset over a SQL connection: open and close, navigation both ways,
// bookmarks, fields by name (letter case ignored), client-side filters,
// persistent and lookup fields. Subclasses say which statement to run.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject* owner = nullptr);
    ~DataSet() override;

    void SetConnection(Connection* connection);
    Connection* GetConnection() const { return connection_; }

    bool Active() const { return cursor_ != nullptr; }
    void Open();
    void Close();
    void SetActive(bool active) { active ? Open() : Close(); }
    // Runs the statement again, keeping the dataset open.
    void Requery();

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    // Records that pass the filter.
    int RecordCount();

    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark bookmark);
    static int CompareBookmarks(Bookmark a, Bookmark b) { return a < b ? -1 : (a > b ? 1 : 0); }

    // The fields: the persistent fields when there are any, else the
    // statement's columns (none while closed).
    int FieldCount() const;
    QStringList FieldNames() const;
    int FieldIndex(const QString& name) const;
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
    Variant FieldValue(int index) const;
    Variant FieldValue(const QString& name) const;
    bool FieldIsNull(int index) const { return FieldValue(index).isNull(); }
    std::uint8_t FieldDataType(int index) const;
    QString DisplayText(int index) const;

    std::vector<PersistentField>& PersistentFields() { return persistent_; }
    // A column of the statement: its name, type ordinal and size (the
    // length of text columns, else 0).
    struct FieldDef {
        QString Name;
        std::uint8_t DataType = ftUnknown;
        int Size = 0;
    };
    // The columns of the statement, asked from the database without
    // fetching rows when the dataset is closed.
    std::vector<FieldDef> FieldDefs();
    QStringList FieldDefNames();

    // Filtering is on exactly when the trimmed text is not empty. A text
    // that is not a filter raises, and is kept: opening the dataset raises
    // the same error until another filter is set.
    void SetFilter(const QString& text);
    const QString& Filter() const { return filterText_; }
    bool Filtered() const { return filter_ != nullptr; }

    // The value of `resultField` in the first record whose `keyFields` hold
    // `keys`; null when there is none. Does not move the cursor.
    Variant LookupValue(const QStringList& keyFields, const QList<Variant>& keys, const QString& resultField);

    virtual QStringList IndexNames() const { return {}; }

signals:
    // After opening, closing and every move.
    void StateChanged();
    void RecordChanged();

protected:
    virtual Statement SelectStatement() const = 0;
    QSqlDatabase Database() const;

private:
    struct FieldSlot {
        QString Name;
        int Column = -1;
        const PersistentField* Persistent = nullptr;
    };
    void BuildFields();
    // A field's value, else the value of the statement's column of that name.
    Variant ColumnValue(const QString& name) const;
    bool Accepts() const;
    void SkipForward();
    void SkipBackward();
    void Moved() { emit RecordChanged(); }

    QPointer<Connection> connection_;
    std::unique_ptr<SqlCursor> cursor_;
    std::vector<PersistentField> persistent_;
    std::vector<FieldSlot> fields_;
    QHash<QString, int> fieldIndex_;
    QHash<QString, int> exactIndex_;
    QString filterText_;
    // Why the filter text could not be read; empty when it could.
    QString filterError_;
    std::unique_ptr<FilterExpression> filter_;
    int filteredCount_ = -1;
    QHash<QString, Variant> lookupCache_;
};

// A platform data source: lets other components follow a dataset.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* owner = nullptr) : QObject(owner) {}
    QPointer<DataSet> Set;
};

}  // namespace km

#pragma once

#include "script/Variables.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace km {
class StreamReader;
class StreamWriter;
}

// A database field found for a reference. The dataset layer implements it;
// the dictionary keeps it in its field cache.
class TkmFieldAccess {
public:
    virtual ~TkmFieldAccess() = default;
    // The field's current value; a closed dataset is opened first.
    virtual km::Variant Value() = 0;
};

// The report's data dictionary: named variables whose values are
// expressions, grouped in categories; aliases for datasets and fields; and
// datasets hidden from the designer's lists.
class TkmDataDictionary {
public:
    using Variables = km::script::TkmVariables;

    // Categories and variables in display order. A category's name starts
    // with one blank and its value is empty; the variables after it belong
    // to it.
    Variables VariableList;
    Variables FieldAliasList;
    Variables SourceAliasList;
    QStringList DisabledDatasetList;

    // Resolves a field reference (Table1."Field 1") against the default
    // dataset; nothing when it names no field. Installed by the dataset
    // layer; without it no name is a field.
    using FieldLookup = std::function<std::shared_ptr<TkmFieldAccess>(const QString& reference)>;
    FieldLookup FindDataField;

    // Empties the three lists (not the disabled datasets, not the cache).
    void Clear();
    // Forgets every field found so far.
    void ClearCache();
    int CachedFieldCount() const { return static_cast<int>(fieldCache_.size()); }

    // A variable of the dictionary or a reference that resolves to a field;
    // a field found is cached under the name.
    bool IsVariable(const QString& name);
    // A cached field's value; a script variable of the name; a value a
    // script assigned; the stored expression, evaluated. Null otherwise. A
    // variable that needs its own value, directly or through others, raises
    // an error.
    km::Variant GetValue(const QString& name);

    void LoadFromStream(km::StreamReader& stream);
    void SaveToStream(km::StreamWriter& stream) const;
    // Dictionary files: one version byte, then the dictionary record.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    QString RealName(const QString& alias) const;
    QString RealSourceName(const QString& alias) const;
    QString RealFieldName(const QString& alias) const;
    QString AliasOf(const QString& name) const;
    bool IsDatasetEnabled(const QString& name) const;

    QStringList CategoryList() const;
    QStringList VariablesOf(const QString& category) const;
    // Whether the name is a variable (not a category) of the dictionary.
    bool HasVariable(const QString& name) const;

private:
    bool cacheField(const QString& name, const QString& reference);
    QString fieldReference(const QString& name) const;

    // Keyed by the upper-cased name as asked.
    QHash<QString, std::shared_ptr<TkmFieldAccess>> fieldCache_;
    // The same fields by the name exactly as written: expressions ask for
    // the same spelling record after record, and need not upper-case it.
    QHash<QString, std::shared_ptr<TkmFieldAccess>> spelledCache_;
    // The cached field of the name, or none.
    TkmFieldAccess* cachedField(const QString& name);
    // Variables whose expressions are being evaluated.
    QSet<QString> evaluating_;

    void readOlderRecord(km::StreamReader& stream);
    void convertOldNaming();
};

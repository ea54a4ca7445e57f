#pragma once

#include "script/DataDictionary.h"

#include <QString>
#include <QStringList>

namespace km::script {

// Working copies of the dictionary's three lists, as the dictionary editor
// changes them; Apply hands them to the dictionary. Indexes are positions
// in the variable list (categories and variables together).
class TkmDictionaryEditing {
public:
    explicit TkmDictionaryEditing(const TkmDataDictionary& dictionary);

    TkmVariables Variables;
    TkmVariables FieldAliases;
    TkmVariables SourceAliases;

    // Copies the three lists into the dictionary.
    void Apply(TkmDataDictionary& dictionary) const;

    // Variables.
    static bool IsCategory(const QString& name) { return name.startsWith(QLatin1Char(' ')); }
    // "Category" + the smallest free n, appended; its index.
    int NewCategory();
    // "Variable" + the smallest free n, placed at the end of the category of
    // the entry at `selected` (of the last category when none is selected);
    // its index.
    int NewVariable(int selected);
    // Renames the entry (a category given without its blank). False, with
    // the old name kept, when another entry carries the new name or the
    // name is empty.
    bool Rename(int index, const QString& name);
    // Removes the entry; a category takes its variables with it.
    void Delete(int index);
    // The index of the category entry the entry at `index` belongs to; -1.
    int CategoryOf(int index) const;

    // Field aliases. Datasets are keyed by name; fields by FieldKey.
    void AddDataset(const QString& dataset);
    // Removes the dataset and every entry of its fields.
    void RemoveDataset(const QString& dataset);
    void SetAlias(const QString& key, const QString& alias);
    // An excluded field's key has an empty value; including removes it.
    void SetExcluded(const QString& dataset, const QString& field, bool excluded);
    bool IsExcluded(const QString& dataset, const QString& field) const;
    // Datasets of the field-alias list (keys without a dot).
    QStringList AliasedDatasets() const;

    // Band data sources.
    void AddSource(const QString& source);
    void RemoveSource(const QString& source);

    // The variables-list editor: categories flush left, variables indented
    // by one blank.
    QString VariablesText() const;
    // Replaces the list by the lines; entries that existed keep their
    // values.
    void SetVariablesText(const QString& text);

private:
    int freeNumber(const QString& prefix, bool category) const;
};

// The system variables: the names shown and the names stored.
struct TkmSystemVariable {
    int TextId;
    const char* Stored;
};
const QList<TkmSystemVariable>& SystemVariables();
// The list entries shown (texts 55110, 55112 to 55118).
QStringList SystemVariableNames();
// The stored name of a shown entry, else empty.
QString StoredSystemVariable(const QString& shown);
// The shown entry of a stored name (letter case ignored), else empty.
QString ShownSystemVariable(const QString& stored);

}  // namespace km::script

#pragma once

#include "script/Variables.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace km {
class StreamReader;
class StreamWriter;
}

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

    // Empties the three lists (not the disabled datasets).
    void Clear();

    void LoadFromStream(km::StreamReader& stream);
    void SaveToStream(km::StreamWriter& stream) const;
    // Dictionary files: one version byte, then the dictionary record.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Splits at the last dot outside double quotes; the field part loses its
    // enclosing quotes.
    static std::optional<std::pair<QString, QString>> SplitFieldReference(const QString& text);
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
    void readOlderRecord(km::StreamReader& stream);
    void convertOldNaming();
};

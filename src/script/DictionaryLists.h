#pragma once

#include "script/DataDictionary.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace km::script {

// The data components the designer's lists are made of: dataset components,
// report datasets and the fields of a dataset component (found by its
// name; empty when it has none or they cannot be listed).
struct TkmDataComponents {
    std::function<QStringList()> Datasets;
    std::function<QStringList()> ReportDatasets;
    std::function<QStringList(const QString& dataset)> Fields;
};

// The components of the dialog form (tables, queries and their report
// datasets); fields of a closed dataset are asked from its database.
TkmDataComponents DialogFormComponents();

// The lists as the designer shows them, made from the dictionary's lists
// (or working copies of them).
struct TkmDictionaryLists {
    const TkmVariables& FieldAliases;
    const TkmVariables& SourceAliases;
    const QStringList& Disabled;
    const TkmDataComponents& Components;

    TkmDictionaryLists(const TkmDataDictionary& dictionary, const TkmDataComponents& components)
        : FieldAliases(dictionary.FieldAliasList), SourceAliases(dictionary.SourceAliasList),
          Disabled(dictionary.DisabledDatasetList), Components(components)
    {
    }
    TkmDictionaryLists(const TkmVariables& fieldAliases, const TkmVariables& sourceAliases,
                       const QStringList& disabled, const TkmDataComponents& components)
        : FieldAliases(fieldAliases), SourceAliases(sourceAliases), Disabled(disabled), Components(components)
    {
    }

    // Dataset components without the disabled ones; with field aliases only
    // those that have an entry, shown by their alias when it is not empty;
    // sorted.
    QStringList DatasetList() const;
    // The fields of the dataset (named or aliased); a field with an entry is
    // shown by its alias, or left out when the alias is empty.
    QStringList FieldList(const QString& dataset) const;
    // The fields of the dataset by their own names, without aliases and
    // exclusions.
    QStringList AllFields(const QString& dataset) const;
    // Report datasets; with source aliases only those that have an entry,
    // shown by their alias when not empty; sorted.
    QStringList SourceList() const;

    // The dataset component's name for a name or alias shown in a list.
    QString DatasetName(const QString& shown) const;
    // The field's own name for a name or alias shown in the dataset's list.
    QString FieldName(const QString& dataset, const QString& shown) const;
    // The report dataset's name for a name or alias shown in a list.
    QString SourceName(const QString& shown) const;
};

// The key of a field in the field-alias list: dataset + "." + the field in
// double quotes.
QString FieldKey(const QString& dataset, const QString& field);
// The entry whose value equals the alias (letter case ignored), else the
// alias itself.
QString RealNameIn(const TkmVariables& list, const QString& alias);

}  // namespace km::script

#pragma once

#include <QString>
#include <QStringList>

class QObject;
namespace km {
class DataSource;
}

// Links of dialog-page components to datasets by name, as the "MasterSource",
// "DataSource" and "ListSource" properties make them.

// The first data source of DialogForm whose dataset is the dataset the name
// (or "Owner.Name" path) finds among DialogForm's components; nothing for an
// unknown name or a dataset without a data source.
km::DataSource* DataSourceOfDataSet(const QString& dataSetName);
// The name of a data source's dataset, with its owner's name and a dot in
// front when it belongs to another owner than DialogForm; empty for none.
QString DataSetPathOf(const km::DataSource* source);
// The names of the datasets of DialogForm (one left out), sorted.
QStringList DataSetNames(const QObject* except = nullptr);
// Names as an enumeration text: each followed by ";".
QString EnumText(const QStringList& names);

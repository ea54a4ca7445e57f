/*
 * Resolves dataset names of DialogForm's components to data sources and back, and lists dataset
 * names for the enumeration properties; EnumText turns such a list into the ";"-terminated text
 * those properties take, empty for no names.
 */
#include "dialogs/DataLinks.h"

#include "data/Components.h"
#include "data/DataSet.h"

km::DataSource* DataSourceOfDataSet(const QString& dataSetName)
{
    auto* set = qobject_cast<km::DataSet*>(FindComponentByPath(&DialogForm(), dataSetName));
    if (!set)
        return nullptr;
    // Only the direct children of DialogForm are searched for the source.
    for (QObject* child : DialogForm().children())
        if (auto* source = qobject_cast<km::DataSource*>(child); source && source->Set == set)
            return source;
    return nullptr;
}

QString DataSetPathOf(const km::DataSource* source)
{
    return source && source->Set ? ComponentPath(source->Set.data(), &DialogForm()) : QString();
}

QStringList DataSetNames(const QObject* except)
{
    QStringList names =
        ListComponents([](const QObject* o) { return qobject_cast<const km::DataSet*>(o) != nullptr; }, except);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString EnumText(const QStringList& names)
{
    return names.isEmpty() ? QString() : names.join(QLatin1Char(';')) + QLatin1Char(';');
}

/*
 * Builds the dataset, field and report-source lists the designer shows, applying the alias lists
 * and the disabled datasets. It also maps a shown name back to a component's own name.
 * TkmDictionaryLists holds only references to the alias lists, the disabled list and a
 * TkmDataComponents, whose callbacks supply names and fields; DialogFormComponents fills those
 * callbacks from the form's components. Forward lists go through aliased or fieldEntry, and
 * reverse lookups go through nameShownAs or FieldName, so a shown entry can be resolved back.
 */
#include "script/DictionaryLists.h"

#include "data/Components.h"
#include "data/DataSet.h"
#include "data/KmDataset.h"

#include <algorithm>
#include <exception>

namespace km::script {

namespace {

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

bool isDisabled(const QStringList& disabled, const QString& name)
{
    for (const QString& entry : disabled) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        // An entry ending in '*' disables every name that starts with the rest, with letter case
        // counted. For example, "Tmp*" disables "TmpOrders" but not "tmpOrders".
        if (entry.endsWith(QLatin1Char('*')) && name.startsWith(entry.chopped(1)))
            return true;
    }
    return false;
}

// The names of the list shown by their alias when they have one; with
// entries in the alias list, only the names that have one.
QStringList aliased(const QStringList& names, const TkmVariables& aliases)
{
    QStringList shown;
    for (const QString& name : names) {
        const int i = aliases.IndexOf(name);
        // An empty alias list shows every name; once it has entries, only names with an entry are
        // shown.
        if (aliases.Count() > 0 && i < 0)
            continue;
        const QString alias = i >= 0 ? aliases.GetValueAt(i).toString() : QString();
        // An entry with an empty value shows the name itself.
        shown << (alias.isEmpty() ? name : alias);
    }
    return sorted(shown);
}

// The value of the field's entry: the quoted key first, then the plain one.
int fieldEntry(const TkmVariables& aliases, const QString& dataset, const QString& field)
{
    const int i = aliases.IndexOf(FieldKey(dataset, field));
    // Falls back to the unquoted "dataset.field" key, so both key forms are found.
    return i >= 0 ? i : aliases.IndexOf(dataset + QLatin1Char('.') + field);
}

// The name in the list whose alias (or own name) is the shown text.
QString nameShownAs(const QStringList& names, const TkmVariables& aliases, const QString& shown)
{
    // Aliases are tried before own names, so an alias equal to another component's name resolves
    // to the aliased component.
    for (const QString& name : names) {
        const int i = aliases.IndexOf(name);
        const QString alias = i >= 0 ? aliases.GetValueAt(i).toString() : QString();
        if (!alias.isEmpty() && alias.compare(shown, Qt::CaseInsensitive) == 0)
            return name;
    }
    for (const QString& name : names)
        if (name.compare(shown, Qt::CaseInsensitive) == 0)
            return name;
    // When nothing matches, RealNameIn searches every alias value. It can return a key not among
    // the names, or the shown text unchanged.
    return RealNameIn(aliases, shown);
}

}  // namespace

QString FieldKey(const QString& dataset, const QString& field)
{
    return dataset + QStringLiteral(".\"") + field + QLatin1Char('"');
}

QString RealNameIn(const TkmVariables& list, const QString& alias)
{
    // Empty values never match, so an empty alias cannot resolve to an entry.
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetValueAt(i).toString().compare(alias, Qt::CaseInsensitive) == 0 &&
            !list.GetValueAt(i).toString().isEmpty())
            return list.GetNameAt(i);
    return alias;
}

TkmDataComponents DialogFormComponents()
{
    TkmDataComponents c;
    c.Datasets = [] {
        return ListComponents([](const QObject* o) { return qobject_cast<const km::DataSet*>(o) != nullptr; });
    };
    c.ReportDatasets = [] {
        return ListComponents([](const QObject* o) { return qobject_cast<const TkmDataset*>(o) != nullptr; });
    };
    c.Fields = [](const QString& name) -> QStringList {
        auto* data = qobject_cast<km::DataSet*>(FindComponentByPath(nullptr, name));
        if (!data)
            return {};
        try {
            // An open dataset, or one with persistent fields, reports its field names; otherwise
            // its field definitions are listed. A std::exception from either gives an empty list.
            return data->Active() || !data->PersistentFields().empty() ? data->FieldNames() : data->FieldDefNames();
        } catch (const std::exception&) {
            return {};
        }
    };
    return c;
}

QStringList TkmDictionaryLists::DatasetList() const
{
    QStringList names;
    // A missing callback gives an empty list, so an empty std::function is never called.
    for (const QString& name : Components.Datasets ? Components.Datasets() : QStringList())
        if (!isDisabled(Disabled, name))
            names << name;
    return aliased(names, FieldAliases);
}

QString TkmDictionaryLists::DatasetName(const QString& shown) const
{
    return nameShownAs(Components.Datasets ? Components.Datasets() : QStringList(), FieldAliases, shown);
}

QStringList TkmDictionaryLists::AllFields(const QString& dataset) const
{
    // The shown name is resolved first, so an alias can be passed as the dataset.
    return Components.Fields ? Components.Fields(DatasetName(dataset)) : QStringList();
}

QStringList TkmDictionaryLists::FieldList(const QString& dataset) const
{
    const QString name = DatasetName(dataset);
    QStringList shown;
    for (const QString& field : AllFields(name)) {
        const int i = fieldEntry(FieldAliases, name, field);
        // Fields with no entry appear by name. Fields whose entry is empty are excluded and left
        // out.
        if (i < 0) {
            shown << field;
            continue;
        }
        const QString alias = FieldAliases.GetValueAt(i).toString();
        if (!alias.isEmpty())
            shown << alias;
    }
    return shown;
}

QString TkmDictionaryLists::FieldName(const QString& dataset, const QString& shown) const
{
    const QString name = DatasetName(dataset);
    const QStringList fields = AllFields(name);
    for (const QString& field : fields) {
        const int i = fieldEntry(FieldAliases, name, field);
        // Only fields with an entry can match. Otherwise the shown text is returned as the field
        // name.
        if (i >= 0 && FieldAliases.GetValueAt(i).toString().compare(shown, Qt::CaseInsensitive) == 0)
            return field;
    }
    return shown;
}

QStringList TkmDictionaryLists::SourceList() const
{
    return aliased(Components.ReportDatasets ? Components.ReportDatasets() : QStringList(), SourceAliases);
}

QString TkmDictionaryLists::SourceName(const QString& shown) const
{
    return nameShownAs(Components.ReportDatasets ? Components.ReportDatasets() : QStringList(), SourceAliases,
                       shown);
}

}  // namespace km::script

/*
 * Keeps working copies of a data dictionary's variable, field-alias and source-alias lists. The
 * constructor copies them in, and Apply writes them back and clears the dictionary's cache. The
 * variable list is one flat sequence: a name starting with a blank is a category, and the entries
 * after it, up to the next category, belong to it. NewVariable, CategoryOf, Delete and the text
 * round trip all rely on this layout. In the field-alias list, keys without a dot are datasets,
 * FieldKey keys are fields, and an empty value on a field key marks that field excluded. System
 * variables are mapped between their localized shown texts and their stored names.
 */
#include "script/DictionaryEditing.h"

#include "platform/KmLocale.h"
#include "script/DictionaryLists.h"

namespace km::script {

TkmDictionaryEditing::TkmDictionaryEditing(const TkmDataDictionary& dictionary)
{
    Variables.Assign(dictionary.VariableList);
    FieldAliases.Assign(dictionary.FieldAliasList);
    SourceAliases.Assign(dictionary.SourceAliasList);
}

void TkmDictionaryEditing::Apply(TkmDataDictionary& dictionary) const
{
    dictionary.VariableList.Assign(Variables);
    dictionary.FieldAliasList.Assign(FieldAliases);
    dictionary.SourceAliasList.Assign(SourceAliases);
    // Called only after all three lists are replaced, so the cache is cleared once the new lists
    // are in place.
    dictionary.ClearCache();
}

int TkmDictionaryEditing::freeNumber(const QString& prefix, bool category) const
{
    // Tries 1 to 1000 in turn. For categories the candidate carries the leading blank, so a
    // category " Category2" and a variable "Category2" are told apart. When all 1000 are taken,
    // 1001 is returned without a check.
    for (int n = 1; n <= 1000; ++n) {
        const QString name = (category ? QStringLiteral(" ") : QString()) + prefix + QString::number(n);
        if (Variables.IndexOf(name) < 0)
            return n;
    }
    return 1001;
}

int TkmDictionaryEditing::NewCategory()
{
    const QString name = QStringLiteral(" Category") + QString::number(freeNumber(QStringLiteral("Category"), true));
    // The returned index assumes SetVariable placed the new entry last.
    Variables.SetVariable(name, QString());
    return Variables.Count() - 1;
}

int TkmDictionaryEditing::CategoryOf(int index) const
{
    // Walks back from index, clamped to the last entry, to the nearest category. Returns -1 for
    // entries before the first category or when there is none.
    for (int i = std::min(index, Variables.Count() - 1); i >= 0; --i)
        if (IsCategory(Variables.GetNameAt(i)))
            return i;
    return -1;
}

int TkmDictionaryEditing::NewVariable(int selected)
{
    const QString name = QStringLiteral("Variable") + QString::number(freeNumber(QStringLiteral("Variable"), false));
    // With nothing selected, the variable joins the last category.
    int category = selected >= 0 ? CategoryOf(selected) : CategoryOf(Variables.Count() - 1);
    // Before the next category's entry, or at the end.
    int at = Variables.Count();
    // Scanning starts just after the category. With no category (-1) it starts at 0, so the
    // variable lands before the first category, or at the end when there is none. Example: [" A",
    // "x", " B", "y"] with selected 1 gives category 0; the scan from 1 finds " B" at 2, so the
    // variable is inserted at 2.
    for (int i = std::max(category, 0) + (category >= 0 ? 1 : 0); i < Variables.Count(); ++i)
        if (IsCategory(Variables.GetNameAt(i))) {
            at = i;
            break;
        }
    Variables.InsertAt(at, name);
    Variables.SetValueAt(at, QString());
    return at;
}

bool TkmDictionaryEditing::Rename(int index, const QString& name)
{
    const QString old = Variables.GetNameAt(index);
    if (old.isEmpty() || name.trimmed().isEmpty())
        return false;
    // A category keeps its leading blank, which the caller's name leaves out.
    const QString stored = IsCategory(old) ? QLatin1Char(' ') + name.trimmed() : name.trimmed();
    // A change of letter case on the same entry is allowed; any other name already in the list is
    // refused.
    if (stored.compare(old, Qt::CaseInsensitive) != 0 && Variables.IndexOf(stored) >= 0)
        return false;
    Variables.SetNameAt(index, stored);
    return true;
}

void TkmDictionaryEditing::Delete(int index)
{
    if (index < 0 || index >= Variables.Count())
        return;
    if (IsCategory(Variables.GetNameAt(index))) {
        // Deletes the following entries one by one at index + 1 until the next category or the
        // end, then deletes the category itself.
        while (index + 1 < Variables.Count() && !IsCategory(Variables.GetNameAt(index + 1)))
            Variables.DeleteAt(index + 1);
    }
    Variables.DeleteAt(index);
}

void TkmDictionaryEditing::AddDataset(const QString& dataset)
{
    if (FieldAliases.IndexOf(dataset) < 0)
        FieldAliases.SetVariable(dataset, QString());
}

void TkmDictionaryEditing::RemoveDataset(const QString& dataset)
{
    // Field keys of the dataset begin with its name and a dot. Walking backwards keeps the
    // remaining indexes valid while deleting.
    const QString prefix = dataset + QLatin1Char('.');
    for (int i = FieldAliases.Count() - 1; i >= 0; --i) {
        const QString key = FieldAliases.GetNameAt(i);
        if (key.compare(dataset, Qt::CaseInsensitive) == 0 || key.startsWith(prefix, Qt::CaseInsensitive))
            FieldAliases.DeleteAt(i);
    }
}

void TkmDictionaryEditing::SetAlias(const QString& key, const QString& alias) { FieldAliases.SetVariable(key, alias); }

void TkmDictionaryEditing::SetExcluded(const QString& dataset, const QString& field, bool excluded)
{
    const QString key = FieldKey(dataset, field);
    // Including a field removes its key entirely, so an alias set on that field is lost with it.
    if (excluded)
        FieldAliases.SetVariable(key, QString());
    else if (const int i = FieldAliases.IndexOf(key); i >= 0)
        FieldAliases.DeleteAt(i);
}

bool TkmDictionaryEditing::IsExcluded(const QString& dataset, const QString& field) const
{
    const int i = FieldAliases.IndexOf(FieldKey(dataset, field));
    // A field whose entry has a non-empty alias counts as aliased, not excluded.
    return i >= 0 && FieldAliases.GetValueAt(i).toString().isEmpty();
}

QStringList TkmDictionaryEditing::AliasedDatasets() const
{
    QStringList names;
    // Datasets are the keys without a dot, as AddDataset stores them; FieldKey always inserts a
    // dot.
    for (int i = 0; i < FieldAliases.Count(); ++i)
        if (!FieldAliases.GetNameAt(i).contains(QLatin1Char('.')))
            names << FieldAliases.GetNameAt(i);
    return names;
}

void TkmDictionaryEditing::AddSource(const QString& source)
{
    if (SourceAliases.IndexOf(source) < 0)
        SourceAliases.SetVariable(source, QString());
}

void TkmDictionaryEditing::RemoveSource(const QString& source)
{
    if (const int i = SourceAliases.IndexOf(source); i >= 0)
        SourceAliases.DeleteAt(i);
}

QString TkmDictionaryEditing::VariablesText() const
{
    QStringList lines;
    for (int i = 0; i < Variables.Count(); ++i) {
        const QString name = Variables.GetNameAt(i);
        // Inverts the stored form: category " Sales" shows as "Sales", and variable "Total" shows
        // as " Total".
        lines << (IsCategory(name) ? name.mid(1) : QLatin1Char(' ') + name);
    }
    return lines.join(QLatin1Char('\n'));
}

void TkmDictionaryEditing::SetVariablesText(const QString& text)
{
    TkmVariables result;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString entry = line;
        // Stripping carriage returns lets text with CRLF line ends split cleanly on newlines.
        entry.remove(QLatin1Char('\r'));
        if (entry.trimmed().isEmpty())
            continue;
        // A leading blank marks a variable line. Any other line becomes a category and is stored
        // with a blank prefix.
        const QString name = entry.startsWith(QLatin1Char(' ')) ? entry.mid(1).trimmed()
                                                                 : QLatin1Char(' ') + entry.trimmed();
        // Values carry over by name, so moved entries keep their expressions; new names get an
        // empty value.
        const int old = Variables.IndexOf(name);
        result.SetVariable(name, old >= 0 ? Variables.GetValueAt(old) : Variant(QString()));
    }
    Variables.Assign(result);
}

const QList<TkmSystemVariable>& SystemVariables()
{
    // Pairs resource text numbers with stored names; built once, on first call.
    static const QList<TkmSystemVariable> list = {
        {55110, "PAGE#"},   {55112, "DATE"},    {55113, "TIME"},    {55114, "LINE#"},
        {55115, "LINETHROUGH#"}, {55116, "COLUMN#"}, {55117, "CURRENT#"}, {55118, "TOTALPAGES"},
    };
    return list;
}

QStringList SystemVariableNames()
{
    QStringList names;
    for (const TkmSystemVariable& v : SystemVariables())
        names << LoadText(v.TextId);
    return names;
}

QString StoredSystemVariable(const QString& shown)
{
    for (const TkmSystemVariable& v : SystemVariables())
        if (LoadText(v.TextId) == shown)
            return QString::fromLatin1(v.Stored);
    return QString();
}

QString ShownSystemVariable(const QString& stored)
{
    for (const TkmSystemVariable& v : SystemVariables())
        if (stored.compare(QLatin1String(v.Stored), Qt::CaseInsensitive) == 0)
            return LoadText(v.TextId);
    return QString();
}

}  // namespace km::script

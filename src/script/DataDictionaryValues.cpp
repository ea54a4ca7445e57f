// Values of dictionary variables and field references.

#include "script/DataDictionary.h"

#include "data/FieldReference.h"
#include "platform/Error.h"
#include "script/Globals.h"

namespace {

// Marks a variable as being evaluated for the life of a scope.
class EvaluationMark {
public:
    // The mark is removed in the destructor, so it goes away even when the evaluation in its scope
    // throws.
    EvaluationMark(QSet<QString>& marks, const QString& key) : marks_(marks), key_(key) { marks_.insert(key_); }
    ~EvaluationMark() { marks_.remove(key_); }
    EvaluationMark(const EvaluationMark&) = delete;
    EvaluationMark& operator=(const EvaluationMark&) = delete;

private:
    QSet<QString>& marks_;
    QString key_;
};

}  // namespace

void TkmDataDictionary::ClearCache()
{
    fieldCache_.clear();
    spelledCache_.clear();
}

TkmFieldAccess* TkmDataDictionary::cachedField(const QString& name)
{
    // The exact spelling is tried first, to skip toUpper. A hit by upper-cased name is then stored
    // under this spelling too.
    if (const auto spelled = spelledCache_.constFind(name); spelled != spelledCache_.constEnd())
        return spelled->get();
    const auto cached = fieldCache_.constFind(name.toUpper());
    if (cached == fieldCache_.constEnd())
        return nullptr;
    spelledCache_.insert(name, *cached);
    return cached->get();
}

bool TkmDataDictionary::cacheField(const QString& name, const QString& reference)
{
    if (!FindDataField)
        return false;
    std::shared_ptr<TkmFieldAccess> field = FindDataField(reference);
    if (!field)
        return false;
    // Only the upper-cased cache is filled here; cachedField adds the spelling on the next lookup.
    fieldCache_.insert(name.toUpper(), std::move(field));
    return true;
}

QString TkmDataDictionary::fieldReference(const QString& name) const
{
    // A name that does not split into dataset and field is used as is. Otherwise the dataset alias
    // is resolved, and a field alias whose entry starts with that dataset replaces the field part.
    const auto parts = km::SplitFieldReference(name);
    if (!parts)
        return name;
    const QString dataset = RealName(parts->first);
    QString field = parts->second;
    // A field alias names the field back, if its entry belongs to the dataset.
    for (int i = 0; i < FieldAliasList.Count(); ++i) {
        const QString entry = FieldAliasList.GetNameAt(i);
        if (FieldAliasList.GetValueAt(i).toString().compare(field, Qt::CaseInsensitive) == 0 &&
            entry.startsWith(dataset, Qt::CaseInsensitive)) {
            if (const auto entryParts = km::SplitFieldReference(entry)) {
                field = entryParts->second;
                break;
            }
        }
    }
    return dataset + QStringLiteral(".\"") + field + QLatin1Char('"');
}

bool TkmDataDictionary::IsVariable(const QString& name)
{
    if (cachedField(name))
        return true;
    if (HasVariable(name)) {
        const km::Variant value = VariableList.GetVariable(name);
        // A variable whose value holds a dot is also tried as a field reference; the variable
        // counts as one either way.
        if (!value.isNull() && value.toString().contains(QLatin1Char('.')))
            cacheField(name, value.toString());
        return true;
    }
    return cacheField(name, fieldReference(name));
}

km::Variant TkmDataDictionary::GetValue(const QString& name)
{
    if (TkmFieldAccess* field = cachedField(name))
        return field->Value();
    const QString key = name.toUpper();
    if (!HasVariable(name))
        return km::Variant::null();
    km::script::TkmGlobals& globals = km::script::Globals();
    if (const int index = globals.ScriptVariables.IndexOf(name); index >= 0)
        return globals.ScriptVariables.GetValueAt(index);
    const km::Variant stored = VariableList.GetVariable(name);
    // Values that are not strings, and empty strings, are returned without evaluation.
    if (!stored.isString() || stored.rawString().isEmpty())
        return stored;
    // The key is upper-cased, so the check holds however the name is spelled.
    if (evaluating_.contains(key))
        throw km::Error(QStringLiteral("Dictionary variable \"%1\" refers to itself").arg(name));
    const EvaluationMark mark(evaluating_, key);
    return globals.SharedParser.Evaluate(stored.rawString());
}

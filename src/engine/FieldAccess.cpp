/*
 * Resolves dotted field references into a dataset and a field name, and reads values and BLOB
 * content through them. FindDataField splits the text, takes the dataset from a component path or
 * the current one, and checks the name against the dataset's field list; FieldIsNull builds on it.
 * FieldValue and BlobFieldContent open a closed dataset before reading, and LoadBlobLink feeds a
 * view from its linked field.
 */
#include "engine/FieldAccess.h"

#include "data/Components.h"
#include "data/DataSet.h"
#include "data/KmDataset.h"
#include "model/View.h"
#include "platform/Error.h"
#include "platform/TextCodec.h"

#include <QStringList>

namespace {

QString Unquoted(const QString& s)
{
    // Needs more than two characters: "a" in quotes yields a, while two quotes alone stay as they
    // are.
    if (s.size() > 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        return s.mid(1, s.size() - 2);
    return s;
}

// Splits at dots until a part begins with a double quote; that part and
// the rest form the last part.
QStringList SplitPath(const QString& text)
{
    // Form.Orders.Total gives Form, Orders, Total; Orders."a.b" gives Orders and "a.b"; a trailing
    // dot leaves an empty last part.
    QStringList parts;
    int start = 0;
    while (start < text.size()) {
        if (text.at(start) == QLatin1Char('"'))
            break;
        const int dot = text.indexOf(QLatin1Char('.'), start);
        if (dot < 0)
            break;
        parts << text.mid(start, dot - start);
        start = dot + 1;
    }
    parts << text.mid(start);
    return parts;
}

km::DataSet* AsDataSet(QObject* component)
{
    if (auto* data = qobject_cast<km::DataSet*>(component))
        return data;
    if (auto* report = qobject_cast<TkmDBDataSet*>(component)) {
        try {
            return &report->GetDataSet();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return nullptr;
}

// The field names, asked from the database for a closed dataset without
// persistent fields; a database that cannot answer raises its error.
QStringList FieldNamesOf(km::DataSet& dataSet)
{
    // Open datasets and those with persistent fields answer from their fields; only a closed one
    // without them asks the field definitions.
    if (dataSet.Active() || !dataSet.PersistentFields().empty())
        return dataSet.FieldNames();
    return dataSet.FieldDefNames();
}

}  // namespace

TkmDataFieldRef FindDataField(const QString& text, km::DataSet* current)
{
    const QStringList parts = SplitPath(text);
    TkmDataFieldRef ref;
    // All parts but the last form the component path.
    if (parts.size() == 1)
        ref.DataSet = current;
    else
        ref.DataSet = AsDataSet(FindComponentByPath(nullptr, parts.mid(0, parts.size() - 1).join(QLatin1Char('.'))));
    const QString field = Unquoted(parts.last());
    // Field keeps the spelling of the text, since the match ignores case; an unknown name leaves
    // it empty.
    if (ref.DataSet && FieldNamesOf(*ref.DataSet).contains(field, Qt::CaseInsensitive))
        ref.Field = field;
    return ref;
}

km::Variant FieldValue(km::DataSet& dataSet, const QString& field)
{
    if (!dataSet.Active())
        dataSet.Open();
    const int index = dataSet.FieldIndex(field);
    const km::Variant value = dataSet.FieldValue(index);
    if (!value.isNull())
        return value;
    switch (dataSet.FieldDataType(index)) {
    case km::ftString:
    case km::ftWideString:
    case km::ftMemo:
        return km::Variant(QString());
    case km::ftBoolean:
        return km::Variant(false);
    default:
        return km::Variant(0);
    }
}

bool FieldIsNull(const QString& text, km::DataSet* current)
{
    const TkmDataFieldRef ref = FindDataField(text, current);
    // Unlike FieldValue, this does not open the dataset.
    if (!ref.DataSet || ref.Field.isEmpty())
        return true;
    return ref.DataSet->FieldValue(ref.Field).isNull();
}

std::optional<QByteArray> BlobFieldContent(km::DataSet& dataSet, const QString& field)
{
    if (!dataSet.Active())
        dataSet.Open();
    const int index = dataSet.FieldIndex(field);
    if (index < 0)
        return std::nullopt;
    const std::uint8_t type = dataSet.FieldDataType(index);
    if (type != km::ftBlob && type != km::ftMemo && type != km::ftBytes && type != km::ftVarBytes)
        return std::nullopt;
    const km::Variant value = dataSet.FieldValue(index);
    // A null or unassigned value gives a null array.
    if (value.isNull() || value.isUnassigned())
        return QByteArray();
    if (type == km::ftMemo)
        return km::TextCodec::current().encode(value.toString());
    // Binary values travel as text with one character per byte.
    QByteArray bytes = value.toString().toLatin1();
    // An empty text may give a null array; it is made non-null so an empty value differs from a
    // null one.
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

void LoadBlobLink(TkmView& view)
{
    const auto* linked = qobject_cast<TkmDBDataSet*>(view.BlobDataSet);
    if (!linked || view.BlobFieldName.isEmpty())
        return;
    km::DataSet* dataSet = nullptr;
    try {
        dataSet = &linked->GetDataSet();
    } catch (const km::Error&) {
        return;  // a report dataset without a database dataset has no fields
    }
    if (const auto content = BlobFieldContent(*dataSet, view.BlobFieldName))
        view.LoadFromBlob(*content);
}

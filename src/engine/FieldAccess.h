#pragma once

#include "platform/Variant.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace km {
class DataSet;
}
class TkmView;

// A field named by a text: its dataset and the field's name, which is
// empty when the dataset has no such field.
struct TkmDataFieldRef {
    km::DataSet* DataSet = nullptr;
    QString Field;
};

// Resolves "Field", "DataSet.Field", "Form.DataSet.Field" or
// "Form.Frame.DataSet.Field"; the field part may be in double quotes and then
// hold dots. Without a dot the `current` dataset is used. A report dataset
// stands for the dataset behind it. A closed dataset asks the database for
// its field names; a database error raises.
TkmDataFieldRef FindDataField(const QString& text, km::DataSet* current);

// The field's value for printing: opens the dataset when it is closed; a
// null becomes "" for text fields, false for boolean fields and 0 for all
// others.
km::Variant FieldValue(km::DataSet& dataSet, const QString& field);

// True when there is no dataset or no such field, else the field's null
// state.
bool FieldIsNull(const QString& text, km::DataSet* current);

// The raw content of a BLOB field (binary or memo) for a view to load: a
// null array for a null value, memo text in the stored code page; nothing
// when the dataset has no BLOB field of that name. Opens a closed dataset.
std::optional<QByteArray> BlobFieldContent(km::DataSet& dataSet, const QString& field);

// When the view is linked to a BLOB field (BlobDataSet and BlobFieldName),
// loads the field's content into it.
void LoadBlobLink(TkmView& view);

#pragma once

#include "platform/Variant.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace km {

class DataSet;

// Field type ordinals as stored in templates.
enum FieldType : std::uint8_t {
    ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5, ftFloat = 6,
    ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBytes = 12, ftVarBytes = 13,
    ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftWideString = 24, ftLargeint = 25,
};

// A persistent field of a dataset: a data field that limits and orders the
// dataset's fields, or a lookup field that shows a value of another dataset.
struct PersistentField {
    QString Name;
    std::uint8_t DataType = ftString;
    int Size = 0;
    bool Lookup = false;
    QString KeyFields;        // ";"-separated fields of this dataset
    QPointer<DataSet> LookupDataSet;
    QString LookupKeyFields;  // ";"-separated fields of the lookup dataset
    QString LookupResultField;
};

// The type ordinal of a value type the database layer delivers.
std::uint8_t FieldTypeOf(int metaTypeId);
// A database value as a variant: null stays null, dates become day counts.
Variant ToVariant(const QVariant& value);
// A variant as a value to bind to a statement.
QVariant ToQVariant(const Variant& value);

}  // namespace km

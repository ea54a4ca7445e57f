#pragma once

#include "dialogs/StdControl.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace km {
class DataSet;
class DataSource;
}

// A drop-down list of the records of a dataset of the dialog page, shown by
// one field ("ListField") and yielding another ("KeyField") of the chosen
// record as its "Text": a report asks for a customer and selects by the
// customer's key.
class TkmDBLookupControl : public TkmStdControl {
public:
    TkmDBLookupControl();
    ~TkmDBLookupControl() override;

    QString ClassName() const override { return QStringLiteral("TkmDBLookupControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void AfterTemplateLoad() override;

    // One record the list offers.
    struct Entry {
        km::Variant Key;
        QString Text;
    };
    // The key and shown text of every record of the list dataset, in order;
    // nothing while it is closed. The dataset's position is kept.
    QList<Entry> Entries() const;
    // The entry whose key equals the key value; -1 when none.
    int ChosenEntry(const QList<Entry>& entries) const;
    // Chooses the record with that key; null chooses none. A key that a
    // record of the list holds takes that record's value (so "3" typed on a
    // command line chooses the record whose key is the number 3).
    void SetKeyValue(const km::Variant& key);

    km::DataSet* ListDataSet() const;
    // The list source's dataset name as the "ListSource" property reads it.
    QString ListSourcePath() const;

    QPointer<km::DataSource> ListSource;
    QString KeyField;
    QString ListField;
    km::Variant KeyValue = km::Variant::null();
    // The list source name as read from the stored record, applied again
    // once the whole template is read (the dataset may come later).
    QString ListSourceName;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;

private:
    QString fieldNames() const;
    // Follows the list dataset: opening, closing and moving it show anew.
    void followListSource();

    QMetaObject::Connection listState_;
};

/*
 * Declares the table data component: it overrides the property and record hooks of TkmADODataset,
 * and Table() gives typed access to the km::TableDataSet the constructor puts into the base's
 * data.
 */
#pragma once

#include "dialogs/AdoDataset.h"
#include "data/SqlDataSets.h"

// A database table on a dialog page, optionally following a master dataset.
class TkmADOTable : public TkmADODataset {
public:
    TkmADOTable();

    QString ClassName() const override { return QStringLiteral("TkmADOTable"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    km::TableDataSet& Table() const { return static_cast<km::TableDataSet&>(Data()); }

protected:
    void ApplyMasterLink(const QString& name) override;
};

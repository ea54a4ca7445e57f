#pragma once

#include "data/DataSet.h"
#include "data/KmDataset.h"
#include "model/Control.h"

#include <memory>

namespace km {
class Connection;
}

// Base of the table and the query on a dialog page: the database dataset,
// a data source "S" + name that other components follow, and a report
// dataset "_" + name that bands print. All three belong to DialogForm.
class TkmADODataset : public TkmNonVisualControl {
public:
    ~TkmADODataset() override;

    QImage Icon() const override;

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void AfterTemplateLoad() override;

    km::DataSet& Data() const { return *data_; }
    km::DataSource& DataSourceLink() const { return *source_; }
    TkmDBDataSet& ReportDataSet() const { return *report_; }

    // Names the connection; unknown names leave it empty. Closes first.
    void SetDatabase(const QString& name);
    QString DatabaseName() const;
    // Opens or closes the dataset.
    void SetActive(bool active);
    bool EnableBCD = false;

protected:
    explicit TkmADODataset(std::unique_ptr<km::DataSet> data);

    // Gives the three components their names after the view's name.
    void ApplyName();
    // The first data source of DialogForm whose dataset is the one named;
    // nothing for an unknown name.
    static km::DataSource* DataSourceOf(const QString& dataSetName);
    // The name of a data source's dataset as the "MasterSource" and
    // "DataSource" properties read.
    static QString DataSetNameOf(const km::DataSource* source);
    // Enumeration of the other datasets of DialogForm, sorted.
    QString OtherDataSetNames() const;
    static QString ConnectionNames();

    // The fields block of the stored record.
    void ReadFields(km::StreamReader& stream);
    void WriteFields(km::StreamWriter& stream) const;
    // Reads the connection, filter and link name common to both records.
    void ReadLinkFixup(const QString& key, const QString& value);
    QString Fixup(const QString& key) const;
    // Sets the active state without letting an error stop the load.
    void TryActivate(bool active);
    // Re-resolves links (master or data source, then connection, then
    // lookup datasets) and the active state after the template is read.
    virtual void ApplyMasterLink(const QString&) {}

private:
    std::unique_ptr<km::DataSet> data_;
    std::unique_ptr<km::DataSource> source_;
    std::unique_ptr<TkmDBDataSet> report_;
};

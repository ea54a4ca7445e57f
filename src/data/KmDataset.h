#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

enum TRangeBegin { rbFirst = 0, rbCurrent = 1 };
enum TRangeEnd { reLast = 0, reCurrent = 1, reCount = 2 };

using TNotifyEvent = std::function<void(QObject* sender)>;
using TCheckEOFEvent = std::function<void(QObject* sender, bool& eof)>;

// A report dataset: what a data band iterates. The engine calls Init, then
// First and, while not Eof, uses the record and calls Next; Exit at the end.
class TkmDataset : public QObject {
    Q_OBJECT
public:
    explicit TkmDataset(QObject* owner = nullptr) : QObject(owner) {}

    virtual void Init() {}
    virtual void Exit() {}
    virtual void First();
    virtual void Next();
    virtual void Prior();
    virtual bool Eof();

    int RecordNo() const { return recNo_; }

    TRangeBegin RangeBegin = rbFirst;
    TRangeEnd RangeEnd = reLast;
    int RangeEndCount = 0;
    TNotifyEvent OnFirst, OnNext, OnPrior;
    TCheckEOFEvent OnCheckEOF;

private:
    int recNo_ = 0;
};

// A report dataset fed by event handlers or by a plain record count.
class TkmUserDataset : public TkmDataset {
    Q_OBJECT
public:
    using TkmDataset::TkmDataset;
};

// A report dataset over a database dataset, given directly or through a
// data source.
class TkmDBDataSet : public TkmDataset {
    Q_OBJECT
public:
    using TkmDataset::TkmDataset;

    void SetDataSet(km::DataSet* dataSet);
    void SetDataSource(km::DataSource* dataSource);
    km::DataSet* DataSetLink() const { return dataSet_; }
    km::DataSource* DataSourceLink() const { return dataSource_; }
    // The data source's dataset, else DataSet; raises when there is none.
    km::DataSet& GetDataSet() const;

    void Init() override;
    void Exit() override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() override;

    bool OpenDataSource = true;
    bool CloseDataSource = false;
    TNotifyEvent OnOpen, OnClose;

private:
    QPointer<km::DataSet> dataSet_;
    QPointer<km::DataSource> dataSource_;
    std::optional<km::Bookmark> bookmark_;
    bool eof_ = false;
};

// The dataset a band names by its dataset text: a number from 1 gives a
// dataset of that many records, owned by the band; any other text names a
// report dataset component. Init has been called on what is returned.
struct TkmBandDataset {
    TkmDataset* Dataset = nullptr;
    std::unique_ptr<TkmDataset> Owned;
};
// Raises ConversionError when the text names a component that is not a
// report dataset.
TkmBandDataset DatasetOfBand(const QString& text, QObject* owner);

/*
 * Runs a report band's iteration: TkmDataset counts records and fires optional handlers,
 * TkmDBDataSet moves a database dataset in step with that count, and DatasetOfBand resolves a
 * band's dataset text. The order of calls is Init, First, Next until Eof, then Exit. When the
 * range begins or ends at the current record, Init bookmarks that record; First and Next use the
 * bookmark, and Exit returns the dataset to it.
 */
#include "data/KmDataset.h"

#include "data/Components.h"
#include "data/SqlError.h"

void TkmDataset::First()
{
    recNo_ = 0;
    if (OnFirst)
        OnFirst(this);
}

void TkmDataset::Next()
{
    ++recNo_;
    // In count mode OnNext is skipped once the count is reached: with RangeEndCount 3, the third
    // Next sets recNo_ to 3 and returns.
    if (RangeEnd == reCount && recNo_ >= RangeEndCount)
        return;
    if (OnNext)
        OnNext(this);
}

void TkmDataset::Prior()
{
    --recNo_;
    if (OnPrior)
        OnPrior(this);
}

bool TkmDataset::Eof()
{
    bool eof = RangeEnd == reCount && recNo_ >= RangeEndCount;
    if (OnCheckEOF)
        OnCheckEOF(this, eof);
    return eof;
}

void TkmDBDataSet::SetDataSet(km::DataSet* dataSet)
{
    dataSet_ = dataSet;
    dataSource_ = nullptr;
}

void TkmDBDataSet::SetDataSource(km::DataSource* dataSource)
{
    dataSource_ = dataSource;
    if (dataSource)
        dataSet_ = nullptr;
}

km::DataSet& TkmDBDataSet::GetDataSet() const
{
    // A data source without a dataset falls back to the direct link.
    if (dataSource_ && dataSource_->Set)
        return *dataSource_->Set;
    if (dataSet_)
        return *dataSet_;
    throw km::SqlError(QStringLiteral("Unable to open dataset ") + objectName());
}

void TkmDBDataSet::Init()
{
    km::DataSet& data = GetDataSet();
    if (OpenDataSource)
        data.Open();
    if (OnOpen)
        OnOpen(this);
    bookmark_.reset();
    if (RangeBegin == rbCurrent || RangeEnd == reCurrent)
        bookmark_ = data.GetBookmark();
    eof_ = false;
}

void TkmDBDataSet::Exit()
{
    if (bookmark_) {
        GetDataSet().GotoBookmark(*bookmark_);
        bookmark_.reset();
    }
    if (OnClose)
        OnClose(this);
    if (CloseDataSource)
        GetDataSet().Close();
}

void TkmDBDataSet::First()
{
    km::DataSet& data = GetDataSet();
    if (RangeBegin == rbFirst)
        data.First();
    else if (bookmark_)
        data.GotoBookmark(*bookmark_);
    eof_ = false;
    TkmDataset::First();
}

void TkmDBDataSet::Next()
{
    eof_ = false;
    km::DataSet& data = GetDataSet();
    // With reCurrent the bookmarked record is the last one used: on it, Next sets the flag and
    // does not move.
    if (RangeEnd == reCurrent && bookmark_ && km::DataSet::CompareBookmarks(data.GetBookmark(), *bookmark_) == 0) {
        eof_ = true;
        return;
    }
    data.Next();
    TkmDataset::Next();
}

void TkmDBDataSet::Prior()
{
    GetDataSet().Prior();
    TkmDataset::Prior();
}

bool TkmDBDataSet::Eof() { return TkmDataset::Eof() || GetDataSet().Eof() || eof_; }

TkmBandDataset DatasetOfBand(const QString& text, QObject* owner)
{
    TkmBandDataset out;
    // Empty text or text with ';' yields no dataset, and Init is not called.
    if (text.isEmpty() || text.contains(QLatin1Char(';')))
        return out;
    const QChar first = text.at(0);
    // A leading digit 1 to 9 makes a counted dataset: "12" gives RangeEndCount 12, while text that
    // is not wholly a number, such as "3a", gives 0.
    if (first >= QLatin1Char('1') && first <= QLatin1Char('9')) {
        auto counted = std::make_unique<TkmUserDataset>();
        counted->RangeEnd = reCount;
        counted->RangeEndCount = text.trimmed().toInt();
        out.Owned = std::move(counted);
        out.Dataset = out.Owned.get();
    } else {
        QObject* component = FindComponentByPath(owner, text);
        if (!component)
            return out;
        out.Dataset = qobject_cast<TkmDataset*>(component);
        if (!out.Dataset)
            throw km::ConversionError(QStringLiteral("Invalid class typecast: ") + text);
    }
    out.Dataset->Init();
    return out;
}

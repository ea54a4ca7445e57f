#pragma once

#include "model/BandTypes.h"
#include "model/BandView.h"
#include "platform/Variant.h"
#include "script/Aggregates.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TkmDataset;
class TkmPageFormer;
class TkmView;

// A band of a page being formed: the runtime form of one band view (or the
// spare band of a type the page has no view of). It knows its place in the
// band tree of its page, its dataset and the state of the current showing;
// TkmPageFormer shows it. Scripts reach it through its view's properties.
class TkmBand : public km::script::TkmAggregateBand, public TkmRuntimeBandLink {
public:
    TkmBand(TkmPageFormer& page, TkmBandType type);
    ~TkmBand() override;
    TkmBand(const TkmBand&) = delete;
    TkmBand& operator=(const TkmBand&) = delete;

    QString BandName() const override { return Name; }
    TkmBandType BandType() const override { return Type; }
    bool HoldsOtherBandObjects() const override { return HoldsCrossCells; }

    km::Variant ReadRuntime(const QString& upperName) const override;
    void AssignRuntime(const QString& upperName, const km::Variant& value) override;
    bool DataSetEof() override;
    bool StepDataSet(const QString& upperName) override;

    // A band is shown when it has a view, or when it is the None band and
    // carries objects.
    bool IsPresent() const;
    bool IsDataBand() const;
    // Page footer, overlay and the None band keep their own place.
    bool IsFixed() const;
    bool OnFirstPage() const { return (Flags & bfOnFirstPage) != 0; }
    bool OnLastPage() const { return (Flags & bfOnLastPage) != 0; }
    bool RepeatHeader() const { return (Flags & bfRepeatHeader) != 0; }

    // Takes the view's settings and becomes the view's runtime band; the
    // dataset is opened by the caller.
    void TakeView(TkmBandView& view, bool formedOnlyThroughSubReport);
    void SetDataSet(TkmDataset* dataSet, std::unique_ptr<TkmDataset> owned);
    void SetCrossDataSet(TkmDataset* dataSet, std::unique_ptr<TkmDataset> owned);
    // LineNo := n and text objects forget what they printed last.
    void ResetLineNo(int n);

    TkmPageFormer& Page;
    TkmBandView* View = nullptr;
    std::uint16_t Flags = 0;
    bool Stretched = false;
    bool FormNewPage = false;
    bool PrintIfSubsetEmpty = false;
    bool Breaked = false;
    bool PrintChildIfInvisible = false;
    bool Visible = true;
    QString Name;
    TkmBandType Type;
    int X = 0, Y = 0, Width = 0, Height = 0;
    // Views of the band in page order, sub-report views last; cross-tab
    // cells keep their cross band as owner.
    std::vector<TkmView*> Objects;
    bool HoldsCrossCells = false;
    QStringList Memo;
    QStringList Script;

    TkmBand* Next = nullptr;
    TkmBand* Prev = nullptr;
    TkmBand* ChainLast = nullptr;
    TkmBand* Header = nullptr;
    TkmBand* Footer = nullptr;
    TkmBand* DataBand = nullptr;
    TkmBand* FirstGroup = nullptr;
    TkmBand* LastGroup = nullptr;
    TkmBand* NextGroup = nullptr;
    TkmBand* PrevGroup = nullptr;
    TkmBand* ChildBand = nullptr;

    TkmDataset* DataSet = nullptr;
    TkmDataset* CrossDataSet = nullptr;

    QString Condition;
    km::Variant LastValue;
    int LineNo = 1;
    int LineThrough = 1;
    int CalcHeight = -1;
    int DrawnHeight = 0;
    int ColumnNo = 1;
    int ColumnStartX = 0;
    int MaxColumns = 0;
    int NewPageRequests = 0;
    int NewColumnRequests = 0;
    bool KeepY = false;
    bool SkipScript = false;
    bool Repeating = false;
    // A page played for a sub-report left the band for the next page once.
    bool Deferred = false;

    // Sub-reports started from this band.
    int SubIndex = 0;
    int SubMaxY = 0;
    bool SubDone = false;

private:
    // "DATASOURCE" from a script: the band finishes its dataset and opens
    // the one of that name.
    void switchDataSet(const QString& text);

    std::unique_ptr<TkmDataset> ownedDataSet_;
    // Datasets the band made and then switched away from; a loop may still
    // be stepping one of them, so they live as long as the band.
    std::vector<std::unique_ptr<TkmDataset>> retiredDataSets_;
    std::unique_ptr<TkmDataset> ownedCrossDataSet_;
};

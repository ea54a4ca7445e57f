#include "engine/Band.h"

#include "data/KmDataset.h"
#include "model/BandView.h"
#include "model/MemoView.h"

TkmBand::TkmBand(TkmPageFormer& page, TkmBandType type) : Page(page), Type(type) {}

TkmBand::~TkmBand()
{
    // Both datasets are finished; the ones made for the band (record
    // counts) go with it.
    if (DataSet)
        DataSet->Exit();
    if (CrossDataSet)
        CrossDataSet->Exit();
}

bool TkmBand::IsPresent() const { return View != nullptr || (Type == btNone && !Objects.empty()); }

bool TkmBand::IsDataBand() const
{
    return Type == btMasterData || Type == btDetailData || Type == btSubDetailData;
}

bool TkmBand::IsFixed() const { return Type == btPageFooter || Type == btOverlay || Type == btNone; }

void TkmBand::TakeView(TkmBandView& view, bool formedOnlyThroughSubReport)
{
    View = &view;
    Script = view.Script;
    Memo = view.Memo;
    X = view.Left;
    Y = view.Top;
    Width = view.Width;
    Height = view.Height;
    Flags = view.Flags;
    Stretched = (Flags & flStretched) != 0;
    FormNewPage = !formedOnlyThroughSubReport && (Flags & bfFormNewPage) != 0;
    PrintIfSubsetEmpty = (Flags & bfPrintIfSubsetEmpty) != 0;
    Breaked = !formedOnlyThroughSubReport && (Flags & bfBreaked) != 0;
    PrintChildIfInvisible = (Flags & bfPrintChildIfInvisible) != 0;
    Visible = view.Visible;
    Name = view.Name;
    ColumnNo = 1;
}

void TkmBand::SetDataSet(TkmDataset* dataSet, std::unique_ptr<TkmDataset> owned)
{
    DataSet = dataSet;
    ownedDataSet_ = std::move(owned);
}

void TkmBand::SetCrossDataSet(TkmDataset* dataSet, std::unique_ptr<TkmDataset> owned)
{
    CrossDataSet = dataSet;
    ownedCrossDataSet_ = std::move(owned);
}

void TkmBand::ResetLineNo(int n)
{
    LineNo = n;
    for (TkmView* view : Objects) {
        if (auto* memo = dynamic_cast<TkmMemoView*>(view))
            memo->PrevPrintedText.clear();
    }
}

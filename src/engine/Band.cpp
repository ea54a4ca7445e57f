/*
 * Holds the runtime state of one band while its page is formed. TakeView copies the band view's
 * settings into the band and sets the view's Runtime link back to it; SetDataSet and
 * SetCrossDataSet attach datasets, keeping ownership of the ones made for the band. Scripts read
 * and set the band through ReadRuntime and AssignRuntime, which use upper-cased property names,
 * and move its dataset with StepDataSet. Assigning DATASOURCE finishes the current dataset and
 * opens another; an owned one is kept alive until the band is destroyed.
 */
#include "engine/Band.h"

#include "data/KmDataset.h"
#include "engine/PageFormer.h"
#include "engine/RunContext.h"
#include "formats/ReportDocument.h"
#include "model/MemoView.h"
#include "platform/Error.h"
#include "script/Parser.h"

TkmBand::TkmBand(TkmPageFormer& page, TkmBandType type) : Page(page), Type(type) {}

TkmBand::~TkmBand()
{
    // The link is cleared only while it still points here, so a band that took the same view later
    // keeps its link.
    if (View && View->Runtime == this)
        View->Runtime = nullptr;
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
    // A band formed only through a sub-report never starts a new page or splits, whatever its
    // flags say.
    FormNewPage = !formedOnlyThroughSubReport && (Flags & bfFormNewPage) != 0;
    PrintIfSubsetEmpty = (Flags & bfPrintIfSubsetEmpty) != 0;
    Breaked = !formedOnlyThroughSubReport && (Flags & bfBreaked) != 0;
    PrintChildIfInvisible = (Flags & bfPrintChildIfInvisible) != 0;
    Visible = view.Visible;
    Name = view.Name;
    ColumnNo = 1;
    // This back link lets CHILDBAND find a band from its view's name; the destructor removes it.
    view.Runtime = this;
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

km::Variant TkmBand::ReadRuntime(const QString& upperName) const
{
    // Names are compared exactly, so callers pass them upper-cased; an unknown name gives an empty
    // Variant.
    if (upperName == QLatin1String("LEFT")) return X;
    if (upperName == QLatin1String("TOP")) return Y;
    if (upperName == QLatin1String("WIDTH")) return Width;
    if (upperName == QLatin1String("HEIGHT")) return Height;
    if (upperName == QLatin1String("VISIBLE")) return Visible;
    if (upperName == QLatin1String("BREAKED")) return Breaked;
    return {};
}

void TkmBand::AssignRuntime(const QString& upperName, const km::Variant& value)
{
    // Unknown names are ignored; CONDITION is taken only by group headers and is turned into
    // postfix once here, so later evaluation does not parse it again.
    if (upperName == QLatin1String("LEFT")) X = value.toInt();
    else if (upperName == QLatin1String("TOP")) Y = value.toInt();
    else if (upperName == QLatin1String("WIDTH")) Width = value.toInt();
    else if (upperName == QLatin1String("HEIGHT")) Height = value.toInt();
    else if (upperName == QLatin1String("VISIBLE")) Visible = value.toBool();
    else if (upperName == QLatin1String("BREAKED")) Breaked = value.toBool();
    else if (upperName == QLatin1String("CONDITION") && Type == btGroupHeader)
        Condition = km::script::TkmParser::ToPostfix(value.toString());
    else if (upperName == QLatin1String("CHILDBAND")) {
        // With no current report, an unknown name, a view that is not a band view, or a view with
        // no runtime band, ChildBand becomes null, which removes the child.
        TkmReportDocument* report = Page.Run.CurrentReport;
        auto* child = report ? dynamic_cast<TkmBandView*>(report->FindObject(value.toString())) : nullptr;
        ChildBand = child ? dynamic_cast<TkmBand*>(child->Runtime) : nullptr;
    } else if (upperName == QLatin1String("DATASOURCE"))
        switchDataSet(value.toString().trimmed());
}

// A band without a dataset counts as at its end, so loops over it stop at once.
bool TkmBand::DataSetEof() { return !DataSet || DataSet->Eof(); }

bool TkmBand::StepDataSet(const QString& upperName)
{
    // False when there is no dataset or the name is not NEXT, PRIOR or FIRST; true after a step.
    if (!DataSet)
        return false;
    if (upperName == QLatin1String("NEXT"))
        DataSet->Next();
    else if (upperName == QLatin1String("PRIOR"))
        DataSet->Prior();
    else if (upperName == QLatin1String("FIRST"))
        DataSet->First();
    else
        return false;
    return true;
}

void TkmBand::switchDataSet(const QString& text)
{
    TkmBandDataset data = DatasetOfBand(text, nullptr);
    // An empty name is allowed and leaves the band with no dataset; only a non-empty unknown name
    // throws.
    if (!data.Dataset && !text.isEmpty())
        throw km::Error(QStringLiteral("%1.DataSource: there is no dataset \"%2\"").arg(Name, text));
    // The old dataset is finished first, and an owned one is moved to the retired list rather than
    // destroyed, because a running loop may still step it.
    if (DataSet)
        DataSet->Exit();
    if (ownedDataSet_)
        retiredDataSets_.push_back(std::move(ownedDataSet_));
    SetDataSet(data.Dataset, std::move(data.Owned));
}

// Building the band tree of a report page when a preparation starts: runtime
// bands from band views, objects given to the bands they lie on, and the
// links between headers, data bands, footers, groups and child bands.

#include "engine/PageFormer.h"

#include "formats/ReportDocument.h"
#include "engine/ReportUtils.h"
#include "data/KmDataset.h"
#include "engine/RunContext.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "script/Globals.h"
#include "script/Interpreter.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr std::uint16_t kNotifyHookFlag = 0x8000;

bool isCrossType(int type) { return type == btCrossHeader || type == btCrossData || type == btCrossFooter; }

// Compiles a script in place; a script that does not compile stops the
// preparation with its first error.
void compileInPlace(QStringList& script)
{
    if (script.isEmpty())
        return;
    // Compiling into separate lists leaves the script untouched when an error is thrown; it is
    // replaced only when no error came back.
    QStringList compiled;
    QStringList errors;
    km::script::Globals().SharedInterpreter().CompileScript(script, compiled, errors);
    if (!errors.isEmpty())
        throw km::Error(errors.first());
    script = compiled;
}

struct LevelTypes {
    TkmBandType Header, Data, Footer;
};
constexpr LevelTypes kLevels[] = {
    {btMasterHeader, btMasterData, btMasterFooter},
    {btDetailHeader, btDetailData, btDetailFooter},
    {btSubDetailHeader, btSubDetailData, btSubDetailFooter},
};

}  // namespace

// Bands live in ownedBands_ as unique_ptr, so the returned reference stays valid when later bands
// make the vector grow.
TkmBand& TkmPageFormer::newBand(TkmBandType type)
{
    ownedBands_.push_back(std::make_unique<TkmBand>(*this, type));
    return *ownedBands_.back();
}

void TkmPageFormer::buildBands()
{
    ownedBands_.clear();
    // One placeholder band per type comes first, so every bands_ entry is non-null and each type
    // has at least one band: later steps dereference bands_[type] without checks, and chainBands
    // takes chain.front().
    for (int type = 0; type < kBandTypeCount; ++type)
        bands_[type] = &newBand(static_cast<TkmBandType>(type));

    for (TkmView* view : Page.ObjectList()) {
        view->PreparedCopy = true;
        if (view->Flags & kNotifyHookFlag)
            Run.FlaggedObjects.push_back(view);
        // Non-band views start with no owner, so the take passes below see every object as
        // unplaced.
        if (!view->IsBandView())
            view->OwnerBand = nullptr;
        // Band views too: their runtime bands take the compiled lines. An
        // error names the object.
        Engine().CurrentObject = view;
        compileInPlace(view->Script);
        // The page a sub-report shows is marked Skip so that it is not formed as a page of its
        // own; this page itself is never marked.
        if (view->ObjKind == okSubReport && Run.FormerOfPage) {
            if (TkmPageFormer* target = Run.FormerOfPage(view->SubReportPage()); target && target != this)
                target->Skip = true;
        }
    }
    // Cross bands take their objects first; takeBands then lists those already-owned objects in
    // the row bands they lie on without owning them, which makes them cross cells. chainBands
    // needs all bands to exist.
    takeCrossBands();
    takeBands();
    chainBands();

    TkmBand& none = *bands_[btNone];
    for (TkmView* view : Page.ObjectList()) {
        if (view->IsBandView() || view->OwnerBand)
            continue;
        view->OwnerBand = &none;
        none.Objects.push_back(view);
    }
    // A band holds cross cells when it lists an object owned by another band; only the second pass
    // of takeBands adds such objects.
    for (const auto& band : ownedBands_)
        band->HoldsCrossCells = std::any_of(band->Objects.begin(), band->Objects.end(),
                                            [&band](const TkmView* v) { return v->OwnerBand != band.get(); });

    linkHeadersAndFooters();
    linkCrossAssignments();
    linkChildBands();
    linkGroups();

    Engine().CurrentObject = nullptr;
    // Columns of zero or less would divide by zero below, so they become one.
    if (Page.Columns <= 0)
        Page.Columns = 1;
    // RightLimit 2000, LeftMargin 100, 3 columns and gap 50 give (1900 - 100) / 3 = 600; integer
    // division drops any remainder.
    Page.ColumnWidth = (RightLimit() - LeftMargin() - (Page.Columns - 1) * Page.ColumnGap) / Page.Columns;
}

void TkmPageFormer::takeCrossBands()
{
    for (TkmView* view : Page.ObjectList()) {
        auto* bandView = dynamic_cast<TkmBandView*>(view);
        if (!bandView || !isCrossType(bandView->BandKind()))
            continue;
        // Every view of one cross type is given to the single band of that type; no extra bands
        // are created here.
        TkmBand& band = *bands_[bandView->BandKind()];
        band.TakeView(*bandView, Skip);
        // A dataset that cannot be opened names its band.
        Engine().CurrentObject = bandView;
        TkmBandDataset data = DatasetOfBand(bandView->DisplayFormatText, nullptr);
        band.SetDataSet(data.Dataset, std::move(data.Owned));
    }
    for (int type : {btCrossHeader, btCrossData, btCrossFooter}) {
        TkmBand& band = *bands_[type];
        if (!band.View)
            continue;
        for (TkmView* view : Page.ObjectList()) {
            if (view->IsBandView() || view->OwnerBand)
                continue;
            // An object is taken when its whole horizontal span lies within the band: band X 300,
            // Width 200 takes Left 300 with Width 200 but not Left 250. Left becomes
            // band-relative, so 350 turns into 50; Top is left as it is.
            if (view->Left >= band.X && view->Left + view->Width <= band.X + band.Width) {
                view->Left -= band.X;
                view->OwnerBand = &band;
                band.Objects.push_back(view);
            }
        }
    }
}

void TkmPageFormer::takeBands()
{
    // Shared across all types, so an object lying in the areas of several bands goes only to the
    // first of them, in band type order and then page object order.
    std::unordered_set<const TkmView*> assigned;
    for (int type = 0; type < btNone; ++type) {
        if (isCrossType(type))
            continue;
        bool first = true;
        for (TkmView* view : Page.ObjectList()) {
            auto* bandView = dynamic_cast<TkmBandView*>(view);
            if (!bandView || bandView->BandKind() != type)
                continue;
            // The first view of a type reuses its placeholder band; every further view gets a new
            // band.
            TkmBand& band = first ? *bands_[type] : newBand(static_cast<TkmBandType>(type));
            first = false;
            band.TakeView(*bandView, Skip);
            Engine().CurrentObject = bandView;
            if (type == btGroupHeader) {
                band.Condition = km::script::TkmParser::ToPostfix(bandView->DisplayFormatText);
            } else {
                TkmBandDataset data = DatasetOfBand(bandView->DisplayFormatText, nullptr);
                band.SetDataSet(data.Dataset, std::move(data.Owned));
            }
            TkmReportDocument* report = Run.CurrentReport;
            // In a simple report, a master data band with no dataset of its own falls back to the
            // report's dataset.
            if (type == btMasterData && !band.DataSet && report && report->ReportType == rtSimple)
                band.SetDataSet(report->Dataset, nullptr);

            // Only the object's top is checked, inclusively: band Y 100, Height 50 takes Top 100
            // to 150, even for objects reaching below the band.
            auto inside = [&band](const TkmView* v) { return v->Top >= band.Y && v->Top <= band.Y + band.Height; };
            auto take = [&](TkmView* v, bool own) {
                v->Top -= band.Y;
                assigned.insert(v);
                band.Objects.push_back(v);
                if (own)
                    v->OwnerBand = &band;
            };
            const std::vector<TkmView*>& objects = Page.ObjectList();
            // Three passes in this order: unowned ordinary objects become the band's own, objects
            // owned by a cross band are only listed, and unowned sub-report objects come last, so
            // they follow the others in Objects.
            for (TkmView* v : objects) {
                if (!v->IsBandView() && !assigned.count(v) && !v->OwnerBand && v->ObjKind != okSubReport && inside(v))
                    take(v, true);
            }
            for (TkmView* v : objects) {
                if (!v->IsBandView() && !assigned.count(v) && v->OwnerBand && inside(v))
                    take(v, false);
            }
            for (TkmView* v : objects) {
                if (!assigned.count(v) && !v->OwnerBand && v->ObjKind == okSubReport && inside(v))
                    take(v, true);
            }
        }
    }
}

void TkmPageFormer::chainBands()
{
    for (int type = 0; type < btNone; ++type) {
        std::vector<TkmBand*> chain;
        // Bands of one type are gathered in creation order, then selection-sorted on Y (X for
        // cross types): positions 300, 100, 200 become 100, 200, 300.
        for (const auto& band : ownedBands_) {
            if (band->Type == type)
                chain.push_back(band.get());
        }
        // Selection order: the first band with the smallest position comes first.
        const bool cross = isCrossType(type);
        for (size_t i = 0; i < chain.size(); ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < chain.size(); ++j) {
                const int a = cross ? chain[j]->X : chain[j]->Y;
                const int b = cross ? chain[best]->X : chain[best]->Y;
                if (a < b)
                    best = j;
            }
            std::swap(chain[i], chain[best]);
        }
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i]->Prev = i > 0 ? chain[i - 1] : nullptr;
            chain[i]->Next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        }
        // bands_[type] now holds the head of the list, and ChainLast is set only on that head.
        bands_[type] = chain.front();
        chain.front()->ChainLast = chain.back();
    }
}

void TkmPageFormer::linkHeadersAndFooters()
{
    for (const LevelTypes& level : kLevels) {
        // A header pairs with the first data band of its level, in chain order, that starts
        // strictly below its bottom: header Y 100, Height 40 skips data at Y 140 and takes Y 200.
        // If that band already has a header, this one stays unpaired.
        for (TkmBand* header = bands_[level.Header]; header; header = header->Next) {
            if (!header->View)
                continue;
            for (TkmBand* data = bands_[level.Data]; data; data = data->Next) {
                if (data->View && data->Y > header->Y + header->Height) {
                    if (!data->Header) {
                        data->Header = header;
                        header->DataBand = data;
                    }
                    break;
                }
            }
        }
        // A footer pairs with the last data band ending at or above its top: data Y 200, Height 50
        // still fits a footer at Y 250. A data band keeps the first footer that finds it.
        for (TkmBand* footer = bands_[level.Footer]; footer; footer = footer->Next) {
            if (!footer->View)
                continue;
            TkmBand* last = nullptr;
            for (TkmBand* data = bands_[level.Data]; data; data = data->Next) {
                if (data->View && data->Y + data->Height <= footer->Y)
                    last = data;
            }
            if (last && !last->Footer) {
                last->Footer = footer;
                footer->DataBand = last;
            }
        }
    }
    // The lowest group header gets the first group footer, and so on inwards.
    TkmBand* header = bands_[btGroupHeader]->ChainLast;
    TkmBand* footer = bands_[btGroupFooter];
    for (; header && footer && header->View && footer->View; header = header->Prev, footer = footer->Next)
        header->Footer = footer;
}

void TkmPageFormer::linkCrossAssignments()
{
    const TkmBand& crossData = *bands_[btCrossData];
    // The cross data band's text may hold assignments such as Row1=Orders; that give named bands
    // their column dataset.
    if (!crossData.View || !crossData.View->DisplayFormatText.contains(QLatin1Char(';')))
        return;
    const QString text = crossData.View->DisplayFormatText;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            break;  // an assignment without its closing ";" is ignored
        const QString assignment = text.mid(start, end - start);
        start = end + 1;
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = assignment.left(eq).trimmed();
        const QString dataSetText = assignment.mid(eq + 1).trimmed();
        // Every band with a matching name, compared without case, gets the dataset; only types
        // from btMasterHeader to btChild in enum order qualify.
        for (const auto& band : ownedBands_) {
            if (band->Type < btMasterHeader || band->Type > btChild || !band->View)
                continue;
            if (band->View->Name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            TkmBandDataset data = DatasetOfBand(dataSetText, nullptr);
            band->SetCrossDataSet(data.Dataset, std::move(data.Owned));
        }
    }
}

void TkmPageFormer::linkChildBands()
{
    for (const auto& band : ownedBands_) {
        if (!band->View || band->Type == btNone || band->View->ChildBand.isEmpty())
            continue;
        // The first other band in creation order with that name, without case, becomes the child;
        // an unknown name leaves ChildBand as it was.
        for (const auto& other : ownedBands_) {
            if (other->View && other->View->Name.compare(band->View->ChildBand, Qt::CaseInsensitive) == 0
                && other.get() != band.get()) {
                band->ChildBand = other.get();
                break;
            }
        }
    }
}

void TkmPageFormer::linkGroups()
{
    TkmBand* firstMaster = bands_[btMasterData];
    // Without a master data band no group is linked, even one that names its own master.
    if (!firstMaster->View)
        return;
    for (TkmBand* group = bands_[btGroupHeader]; group; group = group->Next) {
        if (!group->View)
            continue;
        // A group that names a master goes to the last band with that name in creation order; a
        // name matching no band leaves the group unlinked.
        TkmBand* owner = firstMaster;
        if (!group->View->Master.isEmpty()) {
            owner = nullptr;
            for (const auto& band : ownedBands_) {
                if (band->View && band->View->Name.compare(group->View->Master, Qt::CaseInsensitive) == 0)
                    owner = band.get();
            }
            if (!owner)
                continue;
        }
        // Groups are appended in chain order, top to bottom, to the owner's FirstGroup to
        // LastGroup list.
        group->PrevGroup = owner->LastGroup;
        if (owner->LastGroup)
            owner->LastGroup->NextGroup = group;
        else
            owner->FirstGroup = group;
        owner->LastGroup = group;
    }
}

void TkmPageFormer::CollectAggregates()
{
    // The master level skips detail and sub-detail footers, and cross data scans only the cross
    // footer.
    collectFor(*bands_[btMasterData],
               {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary});
    collectFor(*bands_[btDetailData],
               {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btGroupFooter, btReportSummary});
    collectFor(*bands_[btSubDetailData], {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter,
                                          btSubDetailFooter, btGroupFooter, btReportSummary});
    collectFor(*bands_[btCrossData], {btCrossFooter});
}

void TkmPageFormer::collectFor(TkmBand& firstDataBand, std::initializer_list<TkmBandType> scanned)
{
    if (!firstDataBand.View)
        return;
    TkmReportDocument* report = Run.CurrentReport;
    km::script::TkmAggregator& aggregator = km::script::Globals().Aggregator;
    // Every data band of the chain meets every present band of the scanned types, so a footer is
    // registered once per data band that feeds it.
    for (TkmBand* data = &firstDataBand; data; data = data->Next) {
        for (TkmBandType type : scanned) {
            for (TkmBand* band = bands_[type]; band; band = band->Next) {
                if (!band->View)
                    continue;
                makeCurrent(band);
                Engine().CurrentObject = band->View;
                // Calls are gathered afresh per band from its script, its memo texts and every
                // listed object's script, cross cells included.
                QStringList calls;
                km::script::TAggregateFunctionsSplitter splitter(report->Dictionary.VariableList, calls);
                splitter.CollectFromScript(band->Script);
                for (TkmView* view : band->Objects) {
                    if (dynamic_cast<TkmMemoView*>(view))
                        splitter.CollectFromText(view->Memo);
                    splitter.CollectFromScript(view->Script);
                }
                aggregator.Collect(*data, *band, calls);
            }
        }
    }
}

/*
 * Finds the database dataset that unqualified field names use: the report's when no band is
 * current or a dialog page is current, else that of the data band serving the current band's type.
 * Any dataset other than a TkmDBDataSet, or one whose GetDataSet throws, gives null.
 */
#include "engine/PageFormer.h"

#include "formats/ReportDocument.h"
#include "data/KmDataset.h"
#include "model/EngineState.h"
#include "model/Page.h"

namespace {

// The data band whose dataset serves bands of that type; none for the types
// that have no such band.
TkmBandType dataBandServing(TkmBandType type)
{
    // Relies on enum order: every type up to btMasterFooter is served by the master data band.
    if (type <= btMasterFooter || type == btGroupHeader || type == btGroupFooter)
        return btMasterData;
    if (type == btDetailData || type == btDetailFooter)
        return btDetailData;
    if (type == btSubDetailData || type == btSubDetailFooter)
        return btSubDetailData;
    if (type == btCrossData || type == btCrossFooter)
        return btCrossData;
    return btNone;
}

km::DataSet* dataSetBehind(TkmDataset* dataset)
{
    auto* db = dynamic_cast<TkmDBDataSet*>(dataset);
    if (!db)
        return nullptr;
    try {
        return &db->GetDataSet();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

km::DataSet* CurrentDataSet()
{
    const TkmEngineState& engine = Engine();
    const TkmBand* band = engine.CurrentBand;
    if (!band || (engine.CurrentPage && engine.CurrentPage->PageType == ptDialog)) {
        const TkmReportDocument* report = engine.CurrentReport;
        return report ? dataSetBehind(report->Dataset) : nullptr;
    }
    const TkmBandType type = dataBandServing(band->Type);
    if (type == btNone)
        return nullptr;
    const TkmBand* data = band->Page.Band(type);
    return data ? dataSetBehind(data->DataSet) : nullptr;
}

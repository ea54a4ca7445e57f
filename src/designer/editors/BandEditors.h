#pragma once

#include "script/DictionaryLists.h"

#include <optional>

class QWidget;
class TkmBandView;
class TkmDataDictionary;
class TkmPage;

// The editors of bands: data source ("Band 数据源"), the data sources of a
// vertical band, the group condition ("分组") and the band-type chooser
// ("插入新 band"). Each answers whether the band changed.
namespace km::design {

bool EditBandDataSource(QWidget* parent, TkmBandView& band, const km::script::TkmDictionaryLists& lists);
// Answers false at once when the page has no band to configure.
bool EditCrossBandSources(QWidget* parent, TkmBandView& band, const km::script::TkmDictionaryLists& lists);
bool EditGroupCondition(QWidget* parent, TkmBandView& band);
std::optional<int> ChooseBandTypeOf(QWidget* parent, const TkmPage& page, bool subReportPage);

}  // namespace km::design

// Connects a report's field references to the dataset layer: dictionary
// names that are fields, and FIELDISNULL.

#include "engine/ReportDataAccess.h"

#include "formats/ReportDocument.h"
#include "engine/FieldAccess.h"
#include "data/KmDataset.h"
#include "engine/PageFormer.h"
#include "script/Globals.h"
#include "script/StdFunctionLibrary.h"

namespace km::script {

namespace {

// The dataset unqualified field names use: the one behind the band being
// shown, or behind the report's main dataset.
km::DataSet* defaultDataSet(const TkmReportDocument&) { return CurrentDataSet(); }

class DataSetField : public TkmFieldAccess {
public:
    explicit DataSetField(TkmDataFieldRef ref) : ref_(std::move(ref)) {}
    Variant Value() override { return FieldValue(*ref_.DataSet, ref_.Field); }

private:
    TkmDataFieldRef ref_;
};

}  // namespace

void ConnectReportData(TkmReportDocument& report)
{
    // A lookup the report was given already (an embedding program's) stays.
    if (!report.Dictionary.FindDataField)
        report.Dictionary.FindDataField = [&report](const QString& reference) -> std::shared_ptr<TkmFieldAccess> {
            TkmDataFieldRef ref = FindDataField(reference, defaultDataSet(report));
            if (!ref.DataSet || ref.Field.isEmpty())
                return nullptr;
            return std::make_shared<DataSetField>(std::move(ref));
        };
    for (const auto& library : Globals().Libraries()) {
        if (auto* database = dynamic_cast<TDatabaseFunctionLibrary*>(library.get())) {
            database->FieldIsNull = [&report](const QString& reference) {
                return ::FieldIsNull(reference, defaultDataSet(report));
            };
        }
    }
}

}  // namespace km::script

namespace km::script {

void DisconnectReportData()
{
    for (const auto& library : Globals().Libraries()) {
        if (auto* database = dynamic_cast<TDatabaseFunctionLibrary*>(library.get()))
            database->FieldIsNull = nullptr;
    }
}

}  // namespace km::script

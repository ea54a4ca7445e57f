#pragma once

class TkmReportDocument;

namespace km::script {

// Lets the report's expressions reach database fields: dictionary names that
// are field references, and FIELDISNULL. Field references without a
// dataset name use the dataset behind the report's main dataset.
void ConnectReportData(TkmReportDocument& report);
// Forgets the report that FIELDISNULL answers for.
void DisconnectReportData();

}  // namespace km::script

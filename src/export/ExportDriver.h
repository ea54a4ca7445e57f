#pragma once

#include <QString>

class TkmExportFilter;
class TkmPageRange;
class TkmReportDocument;

namespace km {

// Drives the filter over the report's prepared pages into the file (or the
// name the filter's before-export event gives); only the pages the range
// names. The file appears only when the export is complete; a failure
// raises and leaves no file behind. False when the export was called off
// (event, options or cancel).
bool ExportPrepared(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName,
                    const TkmPageRange& pages);

}  // namespace km

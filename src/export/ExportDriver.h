#pragma once

#include <QString>

#include <functional>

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

// The same export while the report is prepared: `prepare` runs the
// preparation (and answers whether it built the pages), and every page goes
// to the filter as soon as the preparation has finished it; the pages are
// not kept. For single-pass reports and filters that take pages as they
// come (TkmExportFilter::TakesPagesAsFormed). The file appears only when
// preparation and export are complete; an error of the filter raises after
// the preparation has stopped. False when the export was called off or the
// preparation did not build the pages (it has said why).
bool ExportWhilePreparing(TkmReportDocument& report, TkmExportFilter& filter, const QString& fileName,
                          const TkmPageRange& pages, const std::function<bool()>& prepare);

}  // namespace km

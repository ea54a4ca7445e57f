#pragma once

#include <QList>
#include <QString>

class TkmExportFilter;

// One format offered by the save dialog.
struct TkmExportFilterInfo {
    TkmExportFilter* Exporter = nullptr;
    QString Caption;  // as shown in a file dialog, "CSV 文件 (*.csv)"
    QString Mask;     // "*.csv"
};

// The filters of the process, in registration order; at most this many.
inline constexpr int kMaxExportFilters = 32;

// Appends the filter unless a filter of the same class is registered or the
// list is full; answers whether it was added. Filters call it from their
// constructors.
bool AddExportFormat(TkmExportFilter* filter, const QString& caption, const QString& mask);
// Removes the filter's entry (only its own: another filter of the same class
// that was never listed leaves the entry alone). Filters are removed
// automatically when they are freed.
void RemoveExportFormat(const TkmExportFilter* filter);
const QList<TkmExportFilterInfo>& ExportFilters();

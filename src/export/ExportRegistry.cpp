/*
 * Keeps the process-wide list of export filters in a function-local static created on first use.
 * Adding refuses a filter whose ClassName() is already listed, or a list already at
 * kMaxExportFilters. Removal matches the entry by pointer.
 */
#include "export/ExportRegistry.h"

#include "export/ExportFilter.h"

#include <algorithm>

namespace {

QList<TkmExportFilterInfo>& registry()
{
    static QList<TkmExportFilterInfo> filters;
    return filters;
}

}  // namespace

bool AddExportFormat(TkmExportFilter* filter, const QString& caption, const QString& mask)
{
    QList<TkmExportFilterInfo>& filters = registry();
    const QString className = filter->ClassName();
    const bool present = std::any_of(filters.begin(), filters.end(), [&className](const TkmExportFilterInfo& info) {
        return info.Exporter->ClassName() == className;
    });
    if (present || filters.size() >= kMaxExportFilters)
        return false;
    filters.append({filter, caption, mask});
    return true;
}

void RemoveExportFormat(const TkmExportFilter* filter)
{
    registry().removeIf([filter](const TkmExportFilterInfo& info) { return info.Exporter == filter; });
}

const QList<TkmExportFilterInfo>& ExportFilters() { return registry(); }

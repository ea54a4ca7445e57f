#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TkmExportFilter;

// An export format known by a short name ("csv"), with the file extensions
// that choose it and the filter that writes it. A format whose filter is not
// built yet has no Create.
struct TkmExportFormat {
    QString Name;
    QStringList Extensions;  // without the dot, in lower case
    std::function<std::unique_ptr<TkmExportFilter>()> Create;

    bool Available() const { return static_cast<bool>(Create); }
};

const QList<TkmExportFormat>& ExportFormats();
// By name, without regard to case; none when unknown.
const TkmExportFormat* FindExportFormat(const QString& name);
// By the extension of the file name; none when no format claims it.
const TkmExportFormat* ExportFormatForFile(const QString& fileName);

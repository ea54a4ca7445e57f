/*
 * Checks that a named template file exists, is not a folder and can be opened before loading it. A
 * .kmt goes through LoadTemplate, with its description and picture thrown away, and every other
 * name goes through LoadFromFile. The load result is then turned into true or false. Each failure
 * is explained at most once: on err for a missing, refused, empty or unreadable file, or by the
 * report itself for a partly read template.
 */
#include "kmreport/LoadTemplate.h"

#include "app/Report.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace kmreport {

namespace {

// Why a file that was named cannot be opened as a template; empty when it can.
QString unusableFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // The checks run in order, so a folder is reported as a folder rather than as a file that
    // failed to open.
    if (!info.exists())
        return QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder, not a template");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: ") + file.errorString();
    return {};
}

TkmLoadResult load(TkmReport& report, const QString& fileName)
{
    // The suffix test ignores case; .kmf and any other name go to LoadFromFile.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("kmt"), Qt::CaseInsensitive) == 0) {
        QStringList description;
        QImage picture;
        // The description and picture are filled but discarded here.
        return report.LoadTemplate(fileName, description, picture, true);
    }
    return report.LoadFromFile(fileName);
}

}  // namespace

bool LoadTemplateFile(TkmReport& report, const QString& fileName, QTextStream& err)
{
    if (const QString reason = unusableFile(fileName); !reason.isEmpty()) {
        err << "kmreport: " << fileName << ": " << reason << '\n';
        return false;
    }
    switch (load(report, fileName)) {
    case TkmLoadResult::Loaded:
        return true;
    case TkmLoadResult::Incomplete:
    case TkmLoadResult::Unreadable:
        // The report has said what it could not read.
        return false;
    case TkmLoadResult::Refused:
        err << "kmreport: " << fileName
            << ": the template is protected by a password; give the right one with --password\n";
        return false;
    case TkmLoadResult::Empty:
        err << "kmreport: " << fileName << ": the file is empty\n";
        return false;
    case TkmLoadResult::Missing:
        err << "kmreport: " << fileName << ": cannot be read\n";
        return false;
    }
    // Reached only for a result value outside the cases listed above.
    return false;
}

}  // namespace kmreport

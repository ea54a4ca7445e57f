#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace kmtest {

// Runs a reader program; its standard output, or the failure as a test failure.
inline QString runReader(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << " failed: "
                      << process.readAllStandardError().toStdString() << process.readAllStandardOutput().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sheet of an .xlsx workbook as read with Python's zipfile and
// ElementTree (tests/cli/check_export.py xlsxdump).
inline QJsonObject readXlsx(const QString& fileName)
{
    const QString out = runReader(QStringLiteral(KM_PYTHON), {QStringLiteral(KM_CHECK_EXPORT), "xlsxdump", fileName});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// pdfinfo's and pdftotext's view of a PDF file.
inline QString pdfInfo(const QString& fileName) { return runReader(QStringLiteral("pdfinfo"), {fileName}); }
inline QString pdfText(const QString& fileName)
{
    return runReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
}

}  // namespace kmtest

#pragma once

#include "app/Report.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

#include <gtest/gtest.h>

namespace kmtest {

// Prepared pages built the way the engine writes them: each page carries
// text objects one under the other.
class PreparedReportBuilder {
public:
    explicit PreparedReportBuilder(TkmReport& report) : report_(report) {}

    // A page on the paper of `paper` with one text object per line of
    // `texts`, 30 units apart from the top.
    void AddPage(const TkmPage& paper, const QStringList& texts)
    {
        report_.PreparedPages.AddPage(paper);
        int top = 40;
        for (const QString& text : texts) {
            TkmMemoView memo;
            memo.PlaceAt(40, top, 400, 20);
            memo.Memo = QStringList{text};
            const TkmRunModeScope build(rmBuild);
            report_.PreparedPages.WriteObject(report_.PreparedPages.Count() - 1, memo);
            top += 30;
        }
    }

    // `count` A4 pages, page n saying "PAGE-n" and marked with a black bar
    // whose place tells its number (see PdfPageMarks).
    void AddNumberedPages(int count)
    {
        const TkmPage a4;
        for (int n = 1; n <= count; ++n)
            AddNumberedPage(a4, n);
    }

    void AddNumberedPage(const TkmPage& paper, int n)
    {
        AddPage(paper, {QStringLiteral("PAGE-%1").arg(n)});
        TkmMemoView bar;
        bar.PlaceAt(40, kMarkTop + kMarkStep * n, 300, 20);
        bar.FillColor = 0;
        const TkmRunModeScope build(rmBuild);
        report_.PreparedPages.WriteObject(report_.PreparedPages.Count() - 1, bar);
    }

    static constexpr int kMarkTop = 150;
    static constexpr int kMarkStep = 40;

private:
    TkmReport& report_;
};

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The "PAGE-n" markers of a PDF file, page by page (as pdftotext reads them).
inline QStringList PdfPageMarkers(const QString& fileName)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QStringList markers;
    for (const QString& page : pages) {
        const qsizetype at = page.indexOf(QLatin1String("PAGE-"));
        markers << (at < 0 ? QStringLiteral("?") : page.mid(at).section(QRegularExpression(QStringLiteral("\\s")), 0, 0));
    }
    return markers;
}

// The numbers of the pages of a PDF file from their black bars, found on
// the pages as a PDF viewer draws them (0 for a page without a bar). Text
// may not survive every printing path, pictures do.
inline QList<int> PdfPageMarks(const QString& fileName)
{
    QTemporaryDir folder;
    constexpr int dpi = 36;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), fileName,
                                     folder.filePath(QStringLiteral("page"))});
    QDir dir(folder.path());
    QList<int> marks;
    for (const QString& name : dir.entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name)) {
        const QImage page(dir.filePath(name));
        // Report units to pixels: 72 / 91.6256 points a unit.
        const double perUnit = 72.0 / 91.6256157635468 * dpi / 72.0;
        const int left = qRound(60 * perUnit), right = qRound(320 * perUnit);
        int mark = 0;
        for (int y = qRound((PreparedReportBuilder::kMarkTop + 20) * perUnit); y < page.height() && mark == 0; ++y) {
            int dark = 0;
            for (int x = left; x < right; ++x)
                dark += qGray(page.pixel(x, y)) < 100 ? 1 : 0;
            if (dark > (right - left) * 3 / 4)
                mark = qRound((y / perUnit - PreparedReportBuilder::kMarkTop) / PreparedReportBuilder::kMarkStep);
        }
        marks << mark;
    }
    return marks;
}

// The size of every page of a PDF file in points, as pdfinfo gives it.
inline QList<QSizeF> PdfPageSizes(const QString& fileName)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("9999"), fileName});
    QList<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

}  // namespace kmtest

// A template exported while it is prepared (TkmReport::PrepareAndExport)
// gives the same file as one prepared first and exported from its stored
// pages.

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "export/CSVExport.h"
#include "export/HTML2Export.h"
#include "export/PDFExport.h"
#include "export/PageRange.h"
#include "export/TextExport.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "platform/Error.h"
#include "support/RecordingInteraction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list of `records` rows over several pages: page header, rows of a plain,
// a right-aligned framed and a two-line text, page footer with the number.
void buildList(TkmReport& report, int records, bool twoPasses)
{
    report.ShowProgress = false;
    report.DoublePassReport = twoPasses;
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmBandView& header = build.AddBand(page, btPageHeader, 20, 20);
    build.AddText(page, header, 0, 0, 300, 20, QStringLiteral("Orders"));
    TkmBandView& data = build.AddBand(page, btMasterData, 60, 36, QString::number(records), QStringLiteral("Data"));
    build.AddText(page, data, 0, 0, 140, 18, QStringLiteral("Row [LINE#]"));
    TkmMemoView& amount = build.AddText(page, data, 150, 0, 120, 18, QStringLiteral("[LINE#]"));
    amount.Alignment = taRight;
    amount.FrameTyp = 15;
    TkmMemoView& twoLines = build.AddText(page, data, 300, 0, 200, 36, QStringLiteral("first [LINE#]"));
    twoLines.Memo << QStringLiteral("second");
    TkmBandView& footer = build.AddBand(page, btPageFooter, 700, 20);
    build.AddText(page, footer, 0, 0, 300, 20,
                  twoPasses ? QStringLiteral("Page [PAGE#] of [TOTALPAGES]") : QStringLiteral("Page [PAGE#]"));
}

struct FormatCase {
    const char* name;
    const char* extension;
    std::function<std::unique_ptr<TkmExportFilter>()> make;
};

class StreamedExport : public ::testing::TestWithParam<FormatCase> {
protected:
    // The file of an export of the list, streamed or from stored pages.
    QByteArray exported(bool streamed, bool twoPasses, const TkmPageRange& pages = {})
    {
        TkmReport report;
        buildList(report, 150, twoPasses);
        const std::unique_ptr<TkmExportFilter> filter = GetParam().make();
        filter->ShowDialog = false;
        // The same name in a folder of its own: some formats name their
        // side files after it.
        const QString run = QStringLiteral("%1-%2").arg(streamed ? "streamed" : "stored").arg(++runs);
        QDir(folder.path()).mkdir(run);
        const QString file = folder.filePath(run + QStringLiteral("/out.") + QLatin1String(GetParam().extension));
        const bool done = streamed ? report.PrepareAndExport(*filter, file, pages) == TkmPrepareResult::Prepared
                                   : report.Prepare() && report.ExportPrepared(*filter, file, pages);
        EXPECT_TRUE(done);
        return contentsOf(file);
    }

    RecordingScope recording;
    QTemporaryDir folder;
    int runs = 0;
};

TEST_P(StreamedExport, WritesWhatTheStoredPagesGive)
{
    const QByteArray stored = exported(false, false);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(exported(true, false) == stored);
}

TEST_P(StreamedExport, PageRangeAndTwoPassReports)
{
    const TkmPageRange range = TkmPageRange::Parse(QStringLiteral("2-3"));
    EXPECT_TRUE(exported(true, false, range) == exported(false, false, range));
    // A report that needs its page count is prepared before it is exported.
    const QByteArray twoPasses = exported(true, true);
    EXPECT_TRUE(twoPasses == exported(false, true));
    if (QLatin1String(GetParam().extension) == QLatin1String("csv")) {
        EXPECT_TRUE(twoPasses.contains("Page 1 of ")) << twoPasses.left(400).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StreamedExport,
    ::testing::Values(FormatCase{"Csv", "csv", [] { return std::make_unique<TkmCSVExport>(); }},
                      FormatCase{"Text", "txt", [] { return std::make_unique<TkmTextExport>(); }},
                      FormatCase{"Html", "html", [] { return std::make_unique<TkmHTML2Export>(); }}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A CSV filter whose page export fails at one page; it exports on a thread
// of its own, as CSV does.
class FailingCsv : public TkmCSVExport {
public:
    explicit FailingCsv(int failingPage) : failingPage_(failingPage) {}
    void EndExportPage() override
    {
        if (++pages == failingPage_)
            throw km::Error(QStringLiteral("disk full at page %1").arg(pages));
        TkmCSVExport::EndExportPage();
    }
    int pages = 0;

private:
    const int failingPage_;
};

// An error of the page export, on whichever thread it ran, stops the
// preparation soon after, reaches the caller and leaves no file.
TEST(StreamedExportFailure, StopsThePreparationAndLeavesNoFile)
{
    for (const int failingPage : {1, 3}) {
        const RecordingScope recording;
        QTemporaryDir folder;
        TkmReport report;
        buildList(report, 3000, false);
        int pagesBegun = 0;
        report.OnBeginPage = [&pagesBegun](int) { ++pagesBegun; };
        FailingCsv csv(failingPage);
        csv.ShowDialog = false;
        ASSERT_TRUE(csv.ExportsOnOwnThread());
        const QString file = folder.filePath(QStringLiteral("out.csv"));
        try {
            report.PrepareAndExport(csv, file, {});
            ADD_FAILURE() << "no error for page " << failingPage;
        } catch (const km::Error& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("disk full at page %1").arg(failingPage));
        }
        EXPECT_EQ(csv.pages, failingPage);
        EXPECT_FALSE(QFile::exists(file));
        // 3000 rows fill over a hundred pages; only the few formed ahead
        // of the export were begun.
        EXPECT_LT(pagesBegun, failingPage + 12);
    }
}

// PDF files carry their time of making: the pages are compared as text.
TEST(StreamedPdf, SamePagesAndTexts)
{
    const RecordingScope recording;
    QTemporaryDir folder;
    QString files[2];
    for (int streamed = 0; streamed < 2; ++streamed) {
        TkmReport report;
        buildList(report, 150, false);
        TkmPDFExport pdf;
        pdf.ShowDialog = false;
        files[streamed] = folder.filePath(QStringLiteral("out%1.pdf").arg(streamed));
        ASSERT_TRUE(streamed ? report.PrepareAndExport(pdf, files[streamed], {}) == TkmPrepareResult::Prepared
                             : report.Prepare() && report.ExportPrepared(pdf, files[streamed]));
    }
    QString texts[2];
    for (int i = 0; i < 2; ++i) {
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), files[i], QStringLiteral("-")});
        ASSERT_TRUE(reader.waitForFinished(60000));
        ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        texts[i] = QString::fromUtf8(reader.readAllStandardOutput());
    }
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Row 150")));
    EXPECT_EQ(texts[1], texts[0]);
}

}  // namespace

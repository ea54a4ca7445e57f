/*
 * Runs report export through a recording filter that logs each callback it receives and writes the
 * same log into the export output, so the tests can check both the call order and the files left
 * behind. The fixture prints memos onto prepared pages, ExportPrepared drives the filter over
 * them, and the recording interaction answers dialogs, collects progress texts and can cancel.
 * Further tests cover renaming or calling off the export from its hooks, failures that roll back
 * files and folders, page ranges, engine state after export, and how the output object holds side
 * files back until Commit.
 */
#include "export/ExportOutput.h"
#include "export/PageRange.h"

#include "ExportFixture.h"
#include "platform/Error.h"
#include "support/RecordingInteraction.h"

#include <QDir>
#include <QIODevice>

namespace {

using kmtest::MemoSpec;
using kmtest::readFile;

// Writes one line per call it receives, into the export file.
class RecordingFilter : public TkmExportFilter {
public:
    QString ClassName() const override { return QStringLiteral("RecordingFilter"); }

    // Every callback in arrival order, AskOptions included. Only calls passed through record also
    // reach the output, so the written log lacks AskOptions.
    QStringList calls;
    // Compared with pagesBegun in EndExportPage. As pagesBegun is at least 1 by then, the default
    // of 0 never raises.
    int failOnPage = 0;  // EndExportPage of this page raises
    // Answered by WritesMainFile. When false, record finds no OutStream and writes each call into
    // a side file of its own.
    bool mainFile = true;
    // Answered by AcceptPageRange. It stays false in these tests, yet the page range test still
    // sees only the listed pages begun.
    bool takesRange = false;
    int pagesBegun = 0;

    int AskOptions() override
    {
        calls << QStringLiteral("AskOptions");
        // Falls back to the base behaviour, which consults the interaction only when ShowDialog is
        // set.
        return TkmExportFilter::AskOptions();
    }
    void BeginExportDoc() override { record(QStringLiteral("BeginExportDoc")); }
    void EndExportDoc() override { record(QStringLiteral("EndExportDoc")); }
    void BeginExportPage() override
    {
        ++pagesBegun;
        record(QStringLiteral("BeginExportPage"));
    }
    void EndExportPage() override
    {
        if (pagesBegun == failOnPage)
            throw km::Error(QStringLiteral("page %1 fails").arg(pagesBegun));
        record(QStringLiteral("EndExportPage"));
    }
    void ExportObject(int x, int y, TkmView& view) override
    {
        record(QStringLiteral("ExportObject %1 %2 %3").arg(x).arg(y).arg(view.ClassName()));
    }
    void ExportTextLine(const TkmRect&, int, int, const QString& text, std::uint16_t frameTyp, TkmView*) override
    {
        record(QStringLiteral("ExportTextLine %1 sides %2").arg(text).arg(frameTyp));
    }
    bool WritesMainFile() const override { return mainFile; }
    bool AcceptPageRange(const TkmPageRange&) override { return takesRange; }

    void record(const QString& call)
    {
        calls << call;
        // A side file is named after the call count with AskOptions included, so BeginExportDoc,
        // the second call, goes into FileName_2.
        if (OutStream)
            OutStream->write((call + QLatin1Char('\n')).toUtf8());
        else
            WriteSideFile(FileName + QStringLiteral("_") + QString::number(calls.size()), call.toUtf8());
    }
};

class ExportDriverTest : public kmtest::ExportFixture {
protected:
    RecordingScope interaction;
    RecordingFilter filter;

    void SetUp() override
    {
        ExportFixture::SetUp();
        // Dialogs start off so that AskOptions does not consult the interaction; tests that want
        // the dialog turn it back on.
        filter.ShowDialog = false;
    }

    // `count` pages, each with one text object naming the page.
    void addPages(int count)
    {
        for (int i = 1; i <= count; ++i) {
            addPage();
            addMemo({{QStringLiteral("page %1").arg(i)}, 10, 20, 100});
        }
    }

    // Lists hidden entries too, so the checks for an empty folder also catch dot-named files.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ExportDriverTest, CallSequenceOfATextObjectWithThreeLines)
{
    addPage();
    // The frame is set on the whole object, but each line is handed over with only the sides it
    // touches: top on the first line, bottom on the last, and left and right on every line.
    addMemo({{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 10, 20, 100, 60,
             fbLeft | fbTop | fbRight | fbBottom});
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("calls"))));
    const QStringList expected = {
        QStringLiteral("AskOptions"),
        QStringLiteral("BeginExportDoc"),
        QStringLiteral("BeginExportPage"),
        QStringLiteral("ExportObject 10 20 TkmMemoView"),
        QStringLiteral("ExportTextLine one sides %1").arg(fbLeft | fbTop | fbRight),
        QStringLiteral("ExportTextLine two sides %1").arg(fbLeft | fbRight),
        QStringLiteral("ExportTextLine three sides %1").arg(fbLeft | fbRight | fbBottom),
        QStringLiteral("EndExportPage"),
        QStringLiteral("EndExportDoc"),
    };
    EXPECT_EQ(filter.calls, expected);
    // The file holds every call except AskOptions, each followed by a newline.
    EXPECT_EQ(readFile(path(QStringLiteral("calls"))), expected.mid(1).join(QLatin1Char('\n')).toUtf8() + '\n');
    // After the export the stream has been released and the report's current filter cleared.
    EXPECT_EQ(filter.OutStream, nullptr);
    EXPECT_EQ(report.CurrentFilter, nullptr);
}

TEST_F(ExportDriverTest, ObjectsComeInPrintingOrder)
{
    addPage();
    addMemo({{QStringLiteral("b")}, 200, 40});
    addMemo({{QStringLiteral("a")}, 10, 20});
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("calls"))));
    // Objects arrive in the order they were printed, not by position: the one at 200,40 was
    // printed first.
    EXPECT_EQ(filter.calls.filter(QStringLiteral("ExportObject")),
              (QStringList{QStringLiteral("ExportObject 200 40 TkmMemoView"),
                           QStringLiteral("ExportObject 10 20 TkmMemoView")}));
}

TEST_F(ExportDriverTest, NoPagesOnlyBeginAndEnd)
{
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("calls"))));
    // With no pages the filter still gets the two document calls and nothing else.
    EXPECT_EQ(readFile(path(QStringLiteral("calls"))), QByteArray("BeginExportDoc\nEndExportDoc\n"));
}

TEST_F(ExportDriverTest, BeforeExportMayRenameTheFile)
{
    addPages(1);
    QString seen;
    // The hook may rewrite the file name. The export then writes only under the new name, and the
    // after hook receives it.
    filter.OnBeforeExport = [this](QString& fileName, bool&) { fileName = path(QStringLiteral("renamed")); };
    filter.OnAfterExport = [&seen](const QString& fileName) { seen = fileName; };
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("chosen"))));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("renamed")});
    EXPECT_EQ(seen, path(QStringLiteral("renamed")));
}

TEST_F(ExportDriverTest, CalledOffBeforeAnyFileIsMade)
{
    addPages(1);
    bool after = false;
    filter.OnAfterExport = [&after](const QString&) { after = true; };
    // Refusing in the before hook stops the export ahead of AskOptions, so the filter records no
    // call at all.
    filter.OnBeforeExport = [](QString&, bool& go) { go = false; };
    EXPECT_FALSE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(filter.calls, QStringList());

    filter.OnBeforeExport = nullptr;
    filter.ShowDialog = true;
    // A cancelled options dialog stops the export after AskOptions. In neither case is a file made
    // or the after hook run.
    interaction->exportOptionsAnswer = mrCancel;
    EXPECT_FALSE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(interaction->exportOptionsAsked, 1);
    EXPECT_EQ(filter.calls, QStringList{QStringLiteral("AskOptions")});
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_FALSE(after);
}

TEST_F(ExportDriverTest, OptionsDialogOnlyWithShowDialog)
{
    addPages(1);
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(interaction->exportOptionsAsked, 0);
    filter.ShowDialog = true;
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(interaction->exportOptionsAsked, 1);
}

// A failing export raises, leaves no file behind and keeps the file that
// was there.
TEST_F(ExportDriverTest, FailureLeavesNoFileAndKeepsTheOldOne)
{
    addPages(3);
    QFile old(path(QStringLiteral("out")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    // EndExportPage of the second page raises after the first page has been written. The old file
    // still keeps its contents, and no other file remains.
    filter.failOnPage = 2;
    EXPECT_THROW(report.ExportPrepared(filter, path(QStringLiteral("out"))), km::Error);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out")});
    EXPECT_EQ(readFile(path(QStringLiteral("out"))), QByteArray("before"));
    EXPECT_EQ(filter.OutStream, nullptr);
    EXPECT_EQ(report.CurrentFilter, nullptr);
}

TEST_F(ExportDriverTest, FailureRemovesSideFilesAndFoldersItMade)
{
    addPages(3);
    filter.mainFile = false;
    filter.failOnPage = 3;
    // The side files need folders that do not exist yet. The failure on page 3 removes the side
    // files and the folders made for them.
    EXPECT_THROW(report.ExportPrepared(filter, path(QStringLiteral("sub/deeper/out"))), km::Error);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ExportDriverTest, FormatsWithoutAMainFileMakeOnlySideFiles)
{
    addPages(1);
    filter.mainFile = false;
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    const QStringList files = filesInFolder();
    EXPECT_FALSE(files.contains(QStringLiteral("out")));
    // AskOptions is the one call that is never written.
    EXPECT_EQ(files.size(), filter.calls.size() - 1);  // every call but AskOptions
    EXPECT_EQ(readFile(path(QStringLiteral("out_2"))), QByteArray("BeginExportDoc"));
}

TEST_F(ExportDriverTest, CancelStopsTheExportWithoutAFile)
{
    addPages(3);
    int seen = 0;
    interaction->onPendingEvents = [&seen](bool& terminated) {
        if (++seen == 3)  // after the second page
            terminated = true;
    };
    EXPECT_FALSE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    // Cancelling leaves two pages begun, no EndExportDoc and no file.
    EXPECT_EQ(filter.pagesBegun, 2);
    EXPECT_FALSE(filter.calls.contains(QStringLiteral("EndExportDoc")));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(ExportDriverTest, ProgressNamesEachPage)
{
    addPages(2);
    report.ShowProgress = true;
    report.Title = QStringLiteral("Sales");
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(interaction->captions, QStringList{QStringLiteral("正在准备报表 - Sales")});
    // Two pages give three progress texts: first one without the page total, then one per page
    // with the total.
    EXPECT_EQ(interaction->progress, (QStringList{QStringLiteral("正在处理页:  1"), QStringLiteral("正在处理页:  1 从 2"),
                                                  QStringLiteral("正在处理页:  2 从 2")}));
}

TEST_F(ExportDriverTest, PageRangeLimitsThePagesHandedOver)
{
    addPages(5);
    // The span 4-9 is cut at the five pages present, so only pages 2, 4 and 5 are handed over.
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out")), TkmPageRange::Parse(QStringLiteral("2,4-9"))));
    EXPECT_EQ(filter.pagesBegun, 3);
    const QByteArray out = readFile(path(QStringLiteral("out")));
    for (const char* page : {"page 2", "page 4", "page 5"})
        EXPECT_TRUE(out.contains(QByteArray("ExportTextLine ") + page)) << page;
    EXPECT_FALSE(out.contains("ExportTextLine page 1"));
    EXPECT_FALSE(out.contains("ExportTextLine page 3"));
}

TEST_F(ExportDriverTest, RunModeAndEngineStateComeBack)
{
    addPages(1);
    TkmReport* other = nullptr;
    // CurrentReport is null before the export and must return to that value afterwards instead of
    // staying on the exported report.
    Engine().CurrentReport = other;
    ASSERT_TRUE(report.ExportPrepared(filter, path(QStringLiteral("out"))));
    EXPECT_EQ(Engine().RunMode, rmDesign);
    EXPECT_EQ(Engine().CurrentReport, other);
    EXPECT_FALSE(static_cast<bool>(Engine().TextLineSink));
}

TEST_F(ExportDriverTest, UnwritableFileIsAnError)
{
    addPages(1);
    // A file in a missing folder raises an error instead of returning false.
    EXPECT_THROW(report.ExportPrepared(filter, QStringLiteral("/nonexistent-folder/out.txt")), km::Error);
}

TEST(ExportOutput, SideFilesReplaceOlderFilesOnlyOnCommit)
{
    QTemporaryDir folder;
    const QString side = folder.filePath(QStringLiteral("side.bin"));
    QFile old(side);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    {
        TkmExportOutput output(folder.filePath(QStringLiteral("main")), true);
        output.WriteSideFile(side, "first");
        output.WriteSideFile(side, "second");
        // Side file writes are held back, so the old contents stay visible until Commit, and the
        // second write replaces the first.
        EXPECT_EQ(kmtest::readFile(side), QByteArray("old"));
        output.MainFile()->write("main");
        output.Commit();
    }
    EXPECT_EQ(kmtest::readFile(side), QByteArray("second"));
    EXPECT_EQ(kmtest::readFile(folder.filePath(QStringLiteral("main"))), QByteArray("main"));
    // Only the main file and the side file remain after Commit.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace

/*
 * Tests reading and writing report templates: SaveToStream, SaveToFile and SaveTemplate on one
 * side, LoadFromStream, LoadFromFile and LoadTemplate on the other, and the TkmLoadResult each
 * load returns. buildSample fills a report with a page holding a band and a memo, a dialog page,
 * dictionary variables and report properties. Most tests save that report, then reload the bytes
 * either as written or after patching version bytes, records or end offsets by hand. The
 * RecordingScope collects error messages and password prompts so the tests can count them, and
 * TearDown clears the engine's current report. The byte positions in the patches follow the record
 * layouts traced in each test, so they must change if those layouts do.
 */
#include "app/Report.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "stream/StreamWriter.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QByteArray saved(TkmReport& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    report.SaveToStream(buffer);
    return data;
}

// Loads from a copy because the QBuffer needs a non-const array.
TkmLoadResult loadResult(TkmReport& report, const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return report.LoadFromStream(buffer);
}

// IsLoaded decides which load results count as success.
bool loadFrom(TkmReport& report, const QByteArray& data) { return IsLoaded(loadResult(report, data)); }

// The body of the template as this program writes it: what was read.
QByteArray body(TkmReport& report)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter writer(buffer);
    // Only the pages part is written, so two reports read from files whose headers differ can
    // still be compared on their body.
    report.SavePagesToStream(writer);
    return data;
}

class Template : public ::testing::Test {
protected:
    RecordingScope ui;
    TkmReport report;

    void TearDown() override { Engine().CurrentReport = nullptr; }

    // Builds two pages. Page1 has two columns, a script, a master-data band and a memo inside the
    // band. Dialog1 is a dialog page with a caption. The dictionary gets the category Sales,
    // marked by its leading blank, with the variable Tax.
    void buildSample()
    {
        report.Pages.AddPage();
        TkmPage* page = report.Pages[0];
        page->Name = QStringLiteral("Page1");
        page->Columns = 2;
        page->ColumnGap = 11;
        page->Script = {QStringLiteral("PageNo := 1")};
        auto band = std::make_unique<TkmBandView>();
        band->Name = QStringLiteral("Band1");
        band->SetBandKind(btMasterData);
        band->PlaceAt(0, 40, 700, 30);
        band->DisplayFormatText = QStringLiteral("_Query1");
        page->Add(std::move(band));
        auto memo = std::make_unique<TkmMemoView>();
        memo->Name = QStringLiteral("Memo1");
        memo->PlaceAt(20, 45, 200, 20);
        memo->Memo = {QStringLiteral("合计: [Total]")};
        page->Add(std::move(memo));
        report.Pages.AddPage();
        report.Pages[1]->PageType = ptDialog;
        report.Pages[1]->Name = QStringLiteral("Dialog1");
        report.Pages[1]->Caption = QStringLiteral("选择");
        report.Dictionary.VariableList.SetVariable(QStringLiteral(" Sales"), km::Variant(QString()));
        report.Dictionary.VariableList.SetVariable(QStringLiteral("Tax"), km::Variant(QStringLiteral("[Total] * 0.13")));
        report.ReportName = QStringLiteral("Sales");
        report.ReportAuthor = QStringLiteral("张三");
    }
};

TEST_F(Template, ReadsBackTheSameModel)
{
    buildSample();
    const QByteArray data = saved(report);
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(0)), 25);
    TkmReport copy;
    ASSERT_TRUE(loadFrom(copy, data));
    ASSERT_EQ(copy.Pages.Count(), 2);
    const TkmPage* page = copy.Pages[0];
    EXPECT_EQ(page->Name, QStringLiteral("Page1"));
    EXPECT_EQ(page->Columns, 2);
    EXPECT_EQ(page->ColumnGap, 11);
    EXPECT_EQ(page->Script, QStringList{QStringLiteral("PageNo := 1")});
    // PaperWidth was never set, so 2100 comes from the page's default.
    EXPECT_EQ(page->PaperWidth, 2100);
    ASSERT_EQ(page->Count(), 2);
    auto* band = dynamic_cast<TkmBandView*>(page->Object(0));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->BandKind(), btMasterData);
    EXPECT_EQ(band->DisplayFormatText, QStringLiteral("_Query1"));
    auto* memo = dynamic_cast<TkmMemoView*>(page->Object(1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Name, QStringLiteral("Memo1"));
    EXPECT_EQ(memo->Memo, QStringList{QStringLiteral("合计: [Total]")});
    // Loading sets each view's OwnerPage to the page that holds it.
    EXPECT_EQ(memo->OwnerPage, page);
    EXPECT_EQ(copy.Pages[1]->PageType, ptDialog);
    EXPECT_EQ(copy.Pages[1]->Caption, QStringLiteral("选择"));
    EXPECT_EQ(copy.Dictionary.CategoryList(), QStringList{QStringLiteral("Sales")});
    EXPECT_EQ(copy.Dictionary.VariablesOf(QStringLiteral("Sales")), QStringList{QStringLiteral("Tax")});
    EXPECT_EQ(copy.ReportAuthor, QStringLiteral("张三"));
    EXPECT_EQ(copy.GeneratorVersion, 88);
    EXPECT_TRUE(ui->errors.isEmpty());
    // Writing the copy gives the same bytes, but for the time of the last change.
    QByteArray again = saved(copy);
    // The last 8 bytes hold the change time, which differs from one save to the next.
    EXPECT_EQ(again.left(again.size() - 8), data.left(data.size() - 8));
}

// Version 24 has the layout of version 25, end offsets of object records
// included: a template of either version reads the same.
TEST_F(Template, Version24ReadsLikeItsVersion25Twin)
{
    buildSample();
    const QByteArray data = saved(report);
    QByteArray older = data;
    // Only the version byte differs. Both must load fully and without errors, and their bodies
    // must be equal.
    older[0] = 24;
    TkmReport current;
    TkmReport old;
    ASSERT_EQ(loadResult(current, data), TkmLoadResult::Loaded);
    ASSERT_EQ(loadResult(old, older), TkmLoadResult::Loaded);
    EXPECT_TRUE(ui->errors.isEmpty()) << ui->errors.join('\n').toStdString();
    ASSERT_EQ(old.Pages.Count(), 2);
    EXPECT_EQ(old.Pages[0]->Count(), 2);
    EXPECT_EQ(old.Pages[0]->Script, current.Pages[0]->Script);
    EXPECT_EQ(old.ReportAuthor, current.ReportAuthor);
    EXPECT_EQ(body(old), body(current));
}

TEST_F(Template, EmptyReportLayout)
{
    const QByteArray data = saved(report);
    const QByteArray head = kmtest::bytes({25, 0, 0, 0, 0, 1, 0, 1, 0,  // version, two words, virtual printer
                                           254, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // dictionary
                                           252});
    // The head totals 25 bytes: 9 for the version and header, 15 for the dictionary, and the 252
    // marker.
    EXPECT_EQ(data.left(head.size()), head);
    // Eight counted texts, then generator version, protection flag and two dates.
    EXPECT_EQ(data.size(), head.size() + 8 * 2 + 18);
    // The generator version comes right after the 16 bytes of empty texts.
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(head.size() + 16)), 88);
}

TEST_F(Template, PasswordIsStoredAsHexAndAskedFromFiles)
{
    buildSample();
    report.Password = QStringLiteral("ab");
    report.PasswordProtected = 1;
    const QByteArray data = saved(report);
    // The password "ab" is saved as the hex text 6162, after its two-byte length of 4.
    EXPECT_TRUE(data.contains(QByteArray("\x04\x00" "6162", 6)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.kmf"));
    report.SaveToFile(path);
    TkmReport reader;
    reader.FileName = QStringLiteral("previous.kmf");
    // With the wrong password, LoadFromFile asks once and returns Refused, and the reader is left
    // with one page holding no objects. On success, FileName becomes the loaded path.
    ui->password = QStringLiteral("wrong");
    EXPECT_EQ(reader.LoadFromFile(path), TkmLoadResult::Refused);
    EXPECT_EQ(ui->passwordAsked, 1);
    EXPECT_EQ(reader.Pages.Count(), 1);
    EXPECT_EQ(reader.Pages[0]->Count(), 0);
    ui->password = QStringLiteral("ab");
    EXPECT_EQ(reader.LoadFromFile(path), TkmLoadResult::Loaded);
    EXPECT_EQ(reader.FileName, path);
    EXPECT_EQ(reader.Pages.Count(), 2);
    // Reloading from memory, as preparation does, never asks.
    EXPECT_TRUE(loadFrom(reader, data));
    // The count of 2 comes from the two file loads; the load from memory added none.
    EXPECT_EQ(ui->passwordAsked, 2);
}

TEST_F(Template, NewerVersionsAreRefused)
{
    buildSample();
    QByteArray data = saved(report);
    // 26 is above the newest accepted version, 25.
    data[0] = 26;
    TkmReport reader;
    EXPECT_FALSE(loadFrom(reader, data));
    // The refusal is reported as exactly one error message, the unsupported-format text.
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_EQ(ui->errors.first(), QStringLiteral("错误: 不支持的KMF格式"));
}

TEST_F(Template, StreamWithoutVersionByteReadsAsVersion21)
{
    // Old layout: words, zero-ended printer name, an old page record, 252.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter w(buffer);
    w.WriteWord(0);
    w.WriteWord(0);
    w.WriteBytes(QByteArray("\x01\x00", 2));
    w.WriteByte(255);
    for (int v : {9, 2100, 2970, 0, 0, 0, 0})
        w.WriteInteger(v);
    w.WriteByte(0);                     // orientation
    w.WriteBytes(QByteArray(6, '\0'));  // reserved
    w.WriteWord(0);
    w.WriteWord(0xFFFF);
    w.WriteInteger(1);
    w.WriteInteger(0);
    w.WriteByte(252);
    TkmReport reader;
    // With no version byte, the page gets the name Page1, and its paper height of 2970 is taken
    // from the old page record.
    EXPECT_TRUE(loadFrom(reader, data));
    ASSERT_EQ(reader.Pages.Count(), 1);
    EXPECT_EQ(reader.Pages[0]->Name, QStringLiteral("Page1"));
    EXPECT_EQ(reader.Pages[0]->PaperHeight, 2970);
}

TEST_F(Template, UnknownAddInIsSkippedAndNamedOncePerRecord)
{
    buildSample();
    QByteArray data = saved(report);
    // Insert two records of an unregistered class before the dictionary.
    QByteArray records;
    for (int i = 0; i < 2; ++i) {
        QByteArray rec;
        // Each record is 25 bytes: kind byte 10, the class name (a two-byte length, 12 characters
        // and a zero, 15 bytes), the page index, a four-byte end offset and four body bytes.
        rec.append(char(10));
        rec.append(QByteArray("\x0c\x00TkmChartView\x00", 15));
        rec.append(char(0));  // page index
        rec.append(QByteArray(4, '\0'));
        rec.append(QByteArray("body", 4));
        records.append(rec);
    }
    // The records go just before these three bytes, which the test treats as the start of the
    // dictionary.
    const qsizetype at = data.indexOf(QByteArray("\xFE\xFE\xFF", 3));
    ASSERT_GT(at, 0);
    // Patch the end offsets now that the position is known.
    qsizetype pos = at;
    for (int i = 0; i < 2; ++i) {
        // The offset field sits after the kind, the name and the page index. End offsets are
        // absolute in the stream, so the first record ends at at + 25 and the second at at + 50.
        // offsetAt - at locates the field within records.
        const qsizetype offsetAt = pos + 1 + 15 + 1;
        const qint32 end = static_cast<qint32>(pos + 1 + 15 + 1 + 4 + 4);
        // The qint32 is copied as its raw in-memory bytes.
        records.replace(offsetAt - at, 4, QByteArray(reinterpret_cast<const char*>(&end), 4));
        pos = end;
    }
    data.insert(at, records);
    TkmReport reader;
    // The unknown records are skipped by their end offsets. The load is Incomplete, and one error
    // lists the class once per record, separated by carriage returns. The objects and properties
    // that follow still load.
    EXPECT_EQ(loadResult(reader, data), TkmLoadResult::Incomplete);
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_TRUE(ui->errors.first().contains(QStringLiteral("TkmChartView\rTkmChartView\r")));
    EXPECT_EQ(reader.Pages[0]->Count(), 2);
    EXPECT_EQ(reader.ReportName, QStringLiteral("Sales"));
}

TEST_F(Template, MissingClassesDoNotSkipThePasswordCheck)
{
    buildSample();
    report.Password = QStringLiteral("pw");
    report.PasswordProtected = 1;
    auto chart = std::make_unique<TkmMemoView>();
    chart->Name = QStringLiteral("Chart1");
    report.Pages[0]->Add(std::move(chart));
    QByteArray data = saved(report);
    // Turn the last object into an add-in of a class nobody registered.
    // kind, page index, end offset and the name's length come before the name
    const qsizetype at = data.indexOf(QByteArray("Chart1")) - 8;
    ASSERT_GT(at, 0);
    // The byte found here must be the memo's kind, which confirms the distance of 8.
    ASSERT_EQ(data.at(at), char(okMemo));
    const QByteArray addIn = QByteArray(1, char(okAddIn)) + QByteArray("\x05\x00Other\x00", 8);
    // The 1-byte kind is replaced by okAddIn plus the class name Other, 9 bytes in all, so the
    // record grows by 8.
    data.replace(at, 1, addIn);
    // The end offset of the record moved by the inserted class name.
    const qsizetype offsetAt = at + addIn.size() + 1;
    qint32 end;
    memcpy(&end, data.constData() + offsetAt, 4);
    end += static_cast<qint32>(addIn.size() - 1);
    data.replace(offsetAt, 4, QByteArray(reinterpret_cast<const char*>(&end), 4));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-class.kmf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    TkmReport reader;
    // Even with a class missing, the password is still asked once and the load is refused, leaving
    // one empty page. The error still names the missing class.
    EXPECT_EQ(reader.LoadFromFile(path), TkmLoadResult::Refused);
    EXPECT_EQ(ui->passwordAsked, 1);
    ASSERT_EQ(ui->errors.size(), 1);
    EXPECT_TRUE(ui->errors.first().contains(QStringLiteral("Other\r")));
    EXPECT_EQ(reader.Pages.Count(), 1);
    EXPECT_EQ(reader.Pages[0]->Count(), 0);
}

TEST_F(Template, RecordCodeSevenIsSkipped)
{
    buildSample();
    QByteArray data = saved(report);
    const qsizetype at = data.indexOf(QByteArray("\xFE\xFE\xFF", 3));
    QByteArray rec;
    rec.append(char(7));
    rec.append(char(0));
    // A 9-byte record made of code 7, one byte, its absolute end offset and three body bytes. The
    // reader must skip it without reporting an error.
    const qint32 end = static_cast<qint32>(at + 2 + 4 + 3);
    rec.append(QByteArray(reinterpret_cast<const char*>(&end), 4));
    rec.append(QByteArray("xyz", 3));
    data.insert(at, rec);
    TkmReport reader;
    EXPECT_TRUE(loadFrom(reader, data));
    EXPECT_TRUE(ui->errors.isEmpty());
    EXPECT_EQ(reader.Pages[0]->Count(), 2);
}

TEST_F(Template, DamagedStreamsNeverCrashOrHang)
{
    buildSample();
    const QByteArray data = saved(report);
    // Every prefix, and 300 rounds of four random byte overwrites, must load or fail without
    // crashing or hanging; the results themselves are not checked. The fixed seed 42 makes the
    // rounds repeat from run to run.
    for (qsizetype cut = 1; cut < data.size(); ++cut) {
        TkmReport reader;
        loadFrom(reader, data.left(cut));
        EXPECT_GE(reader.Pages.Count(), 0);
    }
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = data;
        for (int i = 0; i < 4; ++i)
            damaged[random.bounded(static_cast<int>(damaged.size()))] = static_cast<char>(random.bounded(256));
        TkmReport reader;
        loadFrom(reader, damaged);
    }
}

// Inputs the fuzzer found; each once hung or crashed the reader.
TEST_F(Template, FuzzFindingsLoadOrFailQuickly)
{
    // The files come from the templates folder under KM_TEST_DATA. The assertion that the list is
    // not empty keeps the test from passing when no files are found.
    const QDir dir(qEnvironmentVariable("KM_TEST_DATA") + QStringLiteral("/templates"));
    const QStringList files = dir.entryList({QStringLiteral("*.kmf")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        TkmReport reader;
        // loadFrom must report failure for each of these files.
        EXPECT_FALSE(loadFrom(reader, f.readAll())) << name.toStdString();
    }
}

TEST_F(Template, FailedLoadKeepsTheFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.kmf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x19\x00\x00\x01\x00\x01\x00\x07", 8);  // record code 7 without its body
    f.close();
    report.FileName = QStringLiteral("/reports/good.kmf");
    // A stream that ends mid-record gives Unreadable, and the report keeps its previous FileName.
    // A missing path gives Missing, and so does a folder; neither changes FileName.
    EXPECT_EQ(report.LoadFromFile(path), TkmLoadResult::Unreadable);
    EXPECT_EQ(report.FileName, QStringLiteral("/reports/good.kmf"));
    EXPECT_EQ(report.LoadFromFile(dir.filePath(QStringLiteral("missing.kmf"))), TkmLoadResult::Missing);
    // A folder is not a template file.
    EXPECT_EQ(report.LoadFromFile(dir.path()), TkmLoadResult::Missing);
    EXPECT_EQ(report.FileName, QStringLiteral("/reports/good.kmf"));
}

TEST_F(Template, TemplateWithDescription)
{
    buildSample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.kmt"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saves two description lines and an 8 x 8 picture together with the template.
    report.SaveTemplate(path, {QStringLiteral("销售报表"), QStringLiteral("line 2")}, picture);
    TkmReport reader;
    QStringList description;
    QImage readPicture;
    // With false, LoadTemplate reads only the description and the picture and leaves no pages;
    // with true it also loads both pages and their objects.
    EXPECT_EQ(reader.LoadTemplate(path, description, readPicture, false), TkmLoadResult::Loaded);
    EXPECT_EQ(description, (QStringList{QStringLiteral("销售报表"), QStringLiteral("line 2")}));
    EXPECT_EQ(readPicture.size(), QSize(8, 8));
    EXPECT_EQ(reader.Pages.Count(), 0);
    EXPECT_EQ(reader.LoadTemplate(path, description, readPicture, true), TkmLoadResult::Loaded);
    EXPECT_EQ(reader.Pages.Count(), 2);
    EXPECT_EQ(reader.Pages[0]->Count(), 2);
}

}  // namespace

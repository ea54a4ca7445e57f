// The report's way to its preview, its panel and the designer that edits a
// prepared page.

#include "export/CSVExport.h"
#include "output/OutputFixture.h"
#include "output/PreviewModel.h"
#include "support/RecordingInteraction.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The fixture provides a report and a builder of its prepared pages. TearDown clears both
// factories so that one registered by a test does not carry over to the next.
class ReportPreview : public ::testing::Test {
protected:
    TkmReport report;
    kmtest::PreparedReportBuilder pages{report};

    void TearDown() override
    {
        RegisterPreviewClass(nullptr);
        RegisterDesignerClass(nullptr);
    }
};

TEST_F(ReportPreview, ShowsThePreparedPagesInTheRegisteredWindow)
{
    QStringList captions;
    // The factory returns no window; the test only collects the captions the report asks for.
    RegisterPreviewClass([&](TkmReport& shown, const QString& caption) -> std::unique_ptr<TkmPreviewWindow> {
        EXPECT_EQ(&shown, &report);
        captions << caption;
        return nullptr;
    });
    report.ShowPrepared();
    // With no prepared pages, ShowPrepared never calls the factory.
    EXPECT_TRUE(captions.isEmpty()) << "nothing to show without pages";
    pages.AddNumberedPages(1);
    report.ShowPrepared();
    report.Title = QStringLiteral("Sales");
    report.ShowPrepared();
    // The caption is the base text alone while Title is empty, and gains " - " and the title once
    // Title is set.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("预览"), QStringLiteral("预览 - Sales")}));
}

// A panel that holds the report's pages as a preview does.
class ModelPanel : public TkmPreviewPanel {
public:
    void Connect(TkmReport& report) override
    {
        // The model is rebuilt only when absent or bound to another report, so a second Connect
        // reuses the same model and its pages.
        if (!model || &model->Report() != &report)
            model = std::make_unique<TkmPreviewModel>(report);
        model->Connect();
        ++connects;
    }
    // This dereferences model, so it must follow a Connect.
    void Disconnect() override { model->Disconnect(); }

    std::unique_ptr<TkmPreviewModel> model;
    int connects = 0;
};

TEST_F(ReportPreview, APanelTakesThePagesAndLendsThemForAnExport)
{
    pages.AddNumberedPages(2);
    ModelPanel panel;
    report.Preview = &panel;
    // With a panel set, ShowPrepared hands the pages over: the report's own list is left empty
    // while the panel's model holds both pages.
    report.ShowPrepared();
    ASSERT_EQ(panel.connects, 1);
    EXPECT_EQ(report.PreparedPages.Count(), 0);
    EXPECT_EQ(panel.model->PageCount(), 2);

    QTemporaryDir folder;
    TkmCSVExport csv;
    csv.ShowDialog = false;
    // The dialog and progress are off so the export runs with no interaction.
    report.ShowProgress = false;
    const QString file = folder.filePath(QStringLiteral("pages.csv"));
    // The report holds no pages itself here, so PAGE-1 and PAGE-2 can only reach the file by being
    // taken from the panel; connects reaching 2 shows they are handed back through Connect
    // afterwards.
    ASSERT_TRUE(report.ExportPrepared(csv, file));
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray written = exported.readAll();
    EXPECT_TRUE(written.contains("PAGE-1") && written.contains("PAGE-2")) << written.constData();
    // The panel has its pages again.
    EXPECT_EQ(panel.connects, 2);
    EXPECT_EQ(panel.model->PageCount(), 2);
    // The report keeps a plain pointer to the panel, and the panel is destroyed first, so the
    // pointer is cleared here.
    report.Preview = nullptr;
}

// A designer that changes the first object's text of the page it is given.
class EditingDesigner : public TkmReportDesigner {
public:
    EditingDesigner(TkmReport& report, int flag, QStringList& log) : report_(report), log_(log)
    {
        // Logs the flag the report passes when it creates the designer.
        log_ << QStringLiteral("flag %1").arg(flag);
    }
    int ShowModal() override
    {
        log_ << QStringLiteral("pages %1").arg(report_.Pages.Count());
        // Pages[0] is the page being edited, shown in place of the template; the log entry "pages
        // 1" confirms the designer sees just that one.
        report_.Pages[0]->Object(0)->Memo = QStringList{QStringLiteral("EDITED")};
        modified_ = true;
        // mrOk together with Modified() returning true is what leads the report to ask whether to
        // save.
        return mrOk;
    }
    bool Modified() const override { return modified_; }
    void SetModified(bool modified) override { modified_ = modified; }

private:
    TkmReport& report_;
    QStringList& log_;
    bool modified_ = false;
};

class EditPreparedPage : public ReportPreview {
protected:
    void SetUp() override
    {
        // The template is a named page with no objects, so the tests can check it comes back
        // unchanged after the edit.
        report.Pages.AddPage();
        report.Pages[0]->Name = QStringLiteral("TemplatePage");
        pages.AddNumberedPages(3);
        RegisterDesignerClass([this](TkmReport& r, int flag) -> std::unique_ptr<TkmReportDesigner> {
            return std::make_unique<EditingDesigner>(r, flag, log);
        });
    }

    QString firstText(int index)
    {
        // Dropping the page held in memory makes ObjectsToPage read the stored objects again, so
        // the text checked is what was written back.
        report.PreparedPages.Pages(index).Page.reset();
        return report.PreparedPages.ObjectsToPage(index).Object(0)->Memo.join(QString());
    }

    QStringList log;
    RecordingScope interaction;
};

TEST_F(EditPreparedPage, KeepsTheEditWhenTheUserSaysSo)
{
    // The single yes is used up by the save question.
    interaction->yesNoAnswers = {true};
    ASSERT_TRUE(report.EditPreparedPage(1));
    EXPECT_EQ(log, (QStringList{QStringLiteral("flag 0"), QStringLiteral("pages 1")}));
    EXPECT_EQ(interaction->questions, QStringList{QStringLiteral("确认: 保存变动?")});
    EXPECT_EQ(firstText(1), QStringLiteral("EDITED"));
    // The neighbouring prepared page keeps its built text.
    EXPECT_EQ(firstText(0), QStringLiteral("PAGE-1"));
    // The template is as it was.
    ASSERT_EQ(report.Pages.Count(), 1);
    EXPECT_EQ(report.Pages[0]->Name, QStringLiteral("TemplatePage"));
    EXPECT_EQ(report.Pages[0]->Count(), 0);
}

TEST_F(EditPreparedPage, DropsTheEditWhenTheUserSaysNo)
{
    interaction->yesNoAnswers = {false};
    ASSERT_TRUE(report.EditPreparedPage(1));
    // Answering no discards the edit; index 1, the second page, keeps PAGE-2.
    EXPECT_EQ(firstText(1), QStringLiteral("PAGE-2"));
}

TEST_F(EditPreparedPage, NeedsADesigner)
{
    RegisterDesignerClass(nullptr);
    // Without a designer the call fails and leaves the template list as it was.
    EXPECT_FALSE(report.EditPreparedPage(0));
    EXPECT_EQ(report.Pages.Count(), 1);
}

}  // namespace

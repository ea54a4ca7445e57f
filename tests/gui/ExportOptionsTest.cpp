// The options dialogs of the export filters, and an export from the
// preview through them.

#include "gui/PreviewWindowFixture.h"

#include "export/CSVExport.h"
#include "export/ExportFormats.h"
#include "gui/ExportOptionsForm.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// The parameter is the format key passed to FindExportFormat.
class ExportOptions : public ::testing::TestWithParam<QString> {};

// Every filter's dialog shows its options as they are and writes back
// what was changed.
TEST_P(ExportOptions, ShowAndTakeBackTheFiltersOptions)
{
    const TkmExportFormat* format = FindExportFormat(GetParam());
    // Availability is checked so an unusable format fails here, before Create is called.
    ASSERT_TRUE(format && format->Available());
    const std::unique_ptr<TkmExportFilter> filter = format->Create();
    QString option;
    bool before = false;
    // WhenModal registers the handler for the next options form. AskFilterOptions below opens that
    // form and returns once Button1 closes it.
    kmtest::WhenModal("TkmExportOptionsForm", [&](QWidget* dialog) {
        dialog->grab().save(kmtest::GrabFile(QStringLiteral("export-options-") + GetParam()));
        const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        ASSERT_FALSE(boxes.isEmpty());
        // The first check box stands for all the filter's options. Its object name is the option
        // key, and its state must match the option before the click.
        QCheckBox* first = boxes.first();
        option = first->objectName();
        before = first->isChecked();
        EXPECT_EQ(filter->Options().Read(option).toBool(), before) << option.toStdString();
        kmtest::ClickMark(first);
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    // mrOk shows that Button1 accepts the dialog, and the toggled option must now read the
    // opposite value.
    EXPECT_EQ(AskFilterOptions(*filter, nullptr), mrOk);
    ASSERT_FALSE(option.isEmpty());
    EXPECT_EQ(filter->Options().Read(option).toBool(), !before) << option.toStdString();
}

// Hyphens are replaced because gtest names allow only letters, digits and underscores, so
// rtf-table becomes rtf_table.
INSTANTIATE_TEST_SUITE_P(Filters, ExportOptions,
                         ::testing::Values(QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("htm"),
                                           QStringLiteral("html"), QStringLiteral("rtf"), QStringLiteral("rtf-table"),
                                           QStringLiteral("xlsx"), QStringLiteral("bmp"), QStringLiteral("jpeg"),
                                           QStringLiteral("tiff")),
                         [](const auto& info) { return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString(); });

TEST(ExportOptionsDialog, ValuesAreReadBackWhateverTheResultAndScalesDefaultToOne)
{
    const std::unique_ptr<TkmExportFilter> filter = FindExportFormat(QStringLiteral("txt"))->Create();
    kmtest::WhenModal("TkmExportOptionsForm", [](QWidget* dialog) {
        kmtest::ClickMark(dialog->findChild<QCheckBox*>(QStringLiteral("ExportFrames")));
        auto* scale = dialog->findChild<QLineEdit*>(QStringLiteral("ScaleX"));
        scale->clear();
        QTest::keyClicks(scale, QStringLiteral("abc"));
        // Escape cancels, yet the toggled ExportFrames is still written back. So values are taken
        // whatever the result.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // ScaleX starts at 2. The check below then shows that the text abc, which is no number, is
    // stored as 1.0 rather than leaving 2.
    filter->Options().Assign(QStringLiteral("ScaleX"), km::Variant(2.0));
    EXPECT_EQ(AskFilterOptions(*filter, nullptr), mrCancel);
    EXPECT_TRUE(filter->Options().Read(QStringLiteral("ExportFrames")).toBool());
    EXPECT_DOUBLE_EQ(filter->Options().Read(QStringLiteral("ScaleX")).toDouble(), 1.0);
}

TEST(ExportOptionsDialog, ThePageRangeOfThePictures)
{
    TkmReport report;
    report.ShowProgress = false;
    kmtest::PreparedReportBuilder(report).AddNumberedPages(3);
    const std::unique_ptr<TkmExportFilter> filter = FindExportFormat(QStringLiteral("bmp"))->Create();
    kmtest::WhenModal("TkmExportOptionsForm", [](QWidget* dialog) {
        EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("Quality"))->isEnabled()) << "JPEG only";
        // A range of 2 exports only the second of the three pages, and the page number is added to
        // the file name, as in page_2.bmp.
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("PageRange")), QStringLiteral("2"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTemporaryDir folder;
    const kmtest::WindowInteractionScope windows;
    EXPECT_TRUE(report.ExportPrepared(*filter, folder.filePath(QStringLiteral("page.bmp"))));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("page_2.bmp")});
}

using kmtest::PreviewWindow;

TEST_F(PreviewWindow, AnExportThroughTheOptionsDialogWritesTheFileItAskedFor)
{
    TkmCSVExport csv;
    pages.AddNumberedPages(2);
    open();
    const kmtest::WindowInteractionScope windows;
    // The options form's handler is registered before ChooseFile, so it is in place when the
    // options form opens after the file choice.
    kmtest::WhenModal("SaveDialog", [&](QWidget* window) {
        EXPECT_TRUE(static_cast<QFileDialog*>(window)->nameFilters().contains(QStringLiteral("CSV 文件 (*.csv)")));
        kmtest::WhenModal("TkmExportOptionsForm", [](QWidget* options) {
            EXPECT_EQ(options->windowTitle(), QStringLiteral("CSV 导出选项"));
            kmtest::ClickMark(options->findChild<QCheckBox*>(QStringLiteral("UTF8")));
            auto* delimiter = options->findChild<QLineEdit*>(QStringLiteral("Delimiter"));
            delimiter->selectAll();
            QTest::keyClicks(delimiter, QStringLiteral(","));
            QTest::mouseClick(options->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        // The file is chosen as report.txt under the CSV filter, but the file read below is
        // report.csv.
        kmtest::ChooseFile(window, folder.filePath(QStringLiteral("report.txt")), QStringLiteral("CSV 文件 (*.csv)"));
    });
    // Ctrl+S on the preview starts the export.
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    // The extension is the format's; the dialog's choices are in the file.
    QFile file(folder.filePath(QStringLiteral("report.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its mark";
    EXPECT_TRUE(bytes.contains("PAGE-1") && bytes.contains("PAGE-2"));
    // The delimiter typed in the dialog is written back to the csv object made at the start of the
    // test.
    EXPECT_EQ(csv.Delimiter, QLatin1Char(','));
    // After the export the preview is still connected to its model and still holds both pages.
    EXPECT_TRUE(model().IsConnected());
    EXPECT_EQ(model().PageCount(), 2);
}

}  // namespace

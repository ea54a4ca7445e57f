// Writes a small template for the command-line tests: one report page with
// a master band and two text objects, protected by an optional password.
// With "--dialog" instead of a password, a dialog page with an edit box and a
// lookup-style combo box comes first, and the report prints their values.

#include "app/Report.h"
#include "dialogs/ListControls.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "platform/Font.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TkmReport report;
    report.Pages.AddPage();
    TkmPage* page = report.Pages[0];
    page->Name = QStringLiteral("Page1");
    auto band = std::make_unique<TkmBandView>();
    band->Name = QStringLiteral("MasterData1");
    band->SetBandKind(btMasterData);
    band->PlaceAt(0, 100, 722, 24);
    page->Add(std::move(band));
    auto memo = std::make_unique<TkmMemoView>();
    memo->Name = QStringLiteral("Memo1");
    memo->PlaceAt(20, 104, 300, 18);
    memo->Memo = {QStringLiteral("客户: [Customer]"), QStringLiteral("second line")};
    page->Add(std::move(memo));
    report.ReportName = QStringLiteral("Sample");
    report.ReportAuthor = QStringLiteral("kmDesigner tests");
    if (argc > 2 && QByteArray(argv[2]) == "--dialog") {
        TkmPage* dialog = report.Pages[report.Pages.AddPage()];
        dialog->PageType = ptDialog;
        dialog->Name = QStringLiteral("Page2");
        TkmView* edit = dialog->Add(CreateObject(okAddIn, QStringLiteral("TkmEditControl")));
        edit->AssignProperty(QStringLiteral("Name"), QStringLiteral("Edit1"));
        edit->AssignProperty(QStringLiteral("Text"), QStringLiteral("stored text"));
        TkmView* combo = dialog->Add(CreateObject(okAddIn, QStringLiteral("TkmComboBoxControl")));
        combo->AssignProperty(QStringLiteral("Name"), QStringLiteral("ComboBox1"));
        combo->AssignProperty(QStringLiteral("Top"), 40);
        combo->AssignProperty(QStringLiteral("Style"), 3);
        static_cast<TkmComboBoxControl*>(combo)->SetItems({QStringLiteral("North;N1"), QStringLiteral("South;S1")});
        // The chosen item is not stored: the page chooses it when it opens.
        dialog->Script = {QStringLiteral("ComboBox1.ItemIndex := 0")};
        static_cast<TkmMemoView*>(page->FindObject(QStringLiteral("Memo1")))->Memo = {
            QStringLiteral("[Edit1.Text]|[ComboBox1.Text]")};
        // Printed once, as the report's title.
        static_cast<TkmBandView*>(page->FindObject(QStringLiteral("MasterData1")))->SetBandKind(btReportTitle);
    } else if (argc > 2) {
        report.Password = QString::fromLocal8Bit(argv[2]);
        report.PasswordProtected = 1;
    }
    report.SaveToFile(QString::fromLocal8Bit(argv[1]));
    return 0;
}

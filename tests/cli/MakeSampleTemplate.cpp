// Writes a small template for the command-line tests: one report page with
// a master band and two text objects, protected by an optional password.

#include "app/Report.h"
#include "model/BandView.h"
#include "model/MemoView.h"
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
    if (argc > 2) {
        report.Password = QString::fromLocal8Bit(argv[2]);
        report.PasswordProtected = 1;
    }
    report.SaveToFile(QString::fromLocal8Bit(argv[1]));
    return 0;
}

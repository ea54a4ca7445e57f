// Writes a small prepared report for the command-line tests: three pages of
// text objects whose texts need quoting in CSV and escaping in HTML.

#include "app/Report.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QGuiApplication>

namespace {

// Left 64 k - 2 starts CSV field k; top 14 n - 1 is line slot n.
void addText(TkmReport& report, const QString& text, int field, int slot)
{
    TkmMemoView memo;
    memo.PlaceAt(64 * field - 2, 14 * slot - 1, 300, 16);
    memo.Memo = {text};
    report.PreparedPages.WriteObject(report.PreparedPages.Count() - 1, memo);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TkmReport report;
    Engine().CurrentReport = &report;
    const TkmRunModeScope build(rmBuild);
    const TkmPage paper;
    report.PreparedPages.AddPage(paper);
    addText(report, QStringLiteral("Name"), 0, 1);
    addText(report, QStringLiteral("Note"), 1, 1);
    addText(report, QStringLiteral("a;b"), 0, 2);
    addText(report, QStringLiteral("x\"y"), 1, 2);
    addText(report, QStringLiteral("<tag> & co"), 0, 3);
    addText(report, QStringLiteral("价格"), 1, 3);
    report.PreparedPages.AddPage(paper);
    addText(report, QStringLiteral("page two"), 0, 1);
    report.PreparedPages.AddPage(paper);
    addText(report, QStringLiteral("page three"), 0, 1);
    report.SavePrepared(QString::fromLocal8Bit(argv[1]));
    Engine().CurrentReport = nullptr;
    return 0;
}

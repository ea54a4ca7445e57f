// Writes a template whose band scripts hide rows, count them and move a
// band, for the command-line tests: six rows, the even ones hidden by the
// band's own script; the summary counts the rows shown and all rows.

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "model/BandView.h"
#include "model/Page.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KM_PRINTERS", "virtual");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TkmReport report;
    TemplateBuilder build(report);
    TkmPage& page = build.AddPage();
    TkmBandView& title = build.AddBand(page, btReportTitle, 20, 30, {}, "Title");
    title.Script = {"Shown := 'rows'"};
    build.AddText(page, title, 0, 0, 300, 20, "Title: [Shown]");
    TkmBandView& data = build.AddBand(page, btMasterData, 100, 20, "6", "Data");
    data.Script = {"if [LINE#] mod 2 = 0 then Data.Visible := FALSE else Data.Visible := TRUE"};
    build.AddText(page, data, 0, 0, 300, 20, "Row [LINE#]");
    TkmBandView& summary = build.AddBand(page, btReportSummary, 200, 30, {}, "Summary");
    summary.Script = {"Summary.Height := 60"};
    build.AddText(page, summary, 0, 0, 300, 20, "Shown [COUNT(Data)] of [COUNT(Data, 1)]");
    TkmBandView& overlay = build.AddBand(page, btOverlay, 300, 20, {}, "Stamp");
    overlay.Script = {"Stamp.Top := 500"};
    build.AddText(page, overlay, 0, 0, 100, 20, "Draft");
    report.SaveToFile(QString::fromLocal8Bit(argv[1]));
    return 0;
}

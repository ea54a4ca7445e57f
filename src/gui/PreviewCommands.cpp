// The commands of the preview window: open, save and export, print, find,
// the page commands and the page setup.

#include "gui/PreviewForm.h"

#include "app/Report.h"
#include "export/ExportFilter.h"
#include "export/ExportRegistry.h"
#include "gui/PreviewBox.h"
#include "gui/PreviewSearchForm.h"
#include "gui/PreviewTexts.h"
#include "gui/PrintForm.h"
#include "output/PdfFileDevice.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

namespace tx = km::txt::preview;

namespace {

// The shared printer state's model, read and refreshed by the print and page setup commands.
km::TkmPrinter& printerModel() { return km::printerState().PrinterModel; }

QString reportFilesFilter() { return LoadText(tx::ReportFileFilter) + QStringLiteral(" (*.kmp)"); }

// The file name with its extension (".kmp") in place of the one it has.
QString withExtension(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    // Example: "out/report.txt" becomes "out/report.kmp", and "report" with no suffix becomes
    // "report.kmp"; only the part after the last dot is replaced.
    const QString base = info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + extension;
}

// A file dialog of this program's own, the same on every desktop.
std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setObjectName(QLatin1String(name));
    // Every file dialog uses Qt's own widget dialog and is named by the caller.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // Opening needs an existing file; saving accepts any name.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return dialog;
}

}  // namespace

void TkmPreviewForm::LoadReport()
{
    // Does nothing while no pages are shown.
    if (model_.PageCount() == 0)
        return;
    const std::unique_ptr<QFileDialog> dialog = fileDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
    dialog->setNameFilter(reportFilesFilter());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString fileName = dialog->selectedFiles().constFirst();
    command([&] {
        // A file that cannot be read leaves the pages shown as they were.
        Disconnect();
        report_.LoadPrepared(fileName);
        Connect();
        ShowPages(true);
    });
}

void TkmPreviewForm::SaveReport()
{
    if (model_.PageCount() == 0)
        return;
    const std::unique_ptr<QFileDialog> dialog = fileDialog(this, "SaveDialog", QFileDialog::AcceptSave);
    // Filter 0 is the program's own format, and export format i is filter i+1.
    const QList<TkmExportFilterInfo>& formats = ExportFilters();
    QStringList filters{reportFilesFilter()};
    int preselected = 0;
    for (int i = 0; i < formats.size(); ++i) {
        filters << formats[i].Caption;
        // Example: with formats A and B where only B is Default, the filters are own, A and B, and
        // filter 2 is preselected.
        if (preselected == 0 && formats[i].Exporter->Default)
            preselected = i + 1;
    }
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters[preselected]);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // A filter name that is not found gives -1, which falls into the own-format branch with 0.
    const int chosen = static_cast<int>(filters.indexOf(dialog->selectedNameFilter()));
    const QString fileName = dialog->selectedFiles().constFirst();
    command([&] {
        Disconnect();
        if (chosen <= 0) {
            report_.SavePrepared(withExtension(fileName, QStringLiteral(".kmp")));
            Connect();
            return;
        }
        const TkmExportFilterInfo& format = formats[chosen - 1];
        // The file gets the format's mask without its first character as the extension.
        report_.ExportPrepared(*format.Exporter, withExtension(fileName, format.Mask.mid(1)));
        Connect();
        ShowPages(false);
    });
}

void TkmPreviewForm::PrintReport()
{
    if (model_.PageCount() == 0)
        return;
    // Remembered so that a printer chosen in the dialog can be detected afterwards.
    const int printerBefore = printerModel().PrinterIndex();
    TkmPrintForm dialog(report_.DefaultCopies, report_.DefaultCollate, model_.CurrentPageNo(), this);
    // Without a print dialog, the dialog's starting values are printed as they are.
    if (report_.ShowPrintDialog && dialog.exec() != mrOk)
        return;
    QString pdfFile;
    if (dialog.ToFile()) {
        const std::unique_ptr<QFileDialog> files = fileDialog(this, "PrintFileDialog", QFileDialog::AcceptSave);
        files->setNameFilter(QStringLiteral("PDF (*.pdf)"));
        if (files->exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
            return;
        pdfFile = withExtension(files->selectedFiles().constFirst(), QStringLiteral(".pdf"));
    }
    const TkmPrintParams params{dialog.PageListText(), dialog.Copies(), dialog.WhichPages(), dialog.Collate()};
    command([&] {
        // The report is rebuilt only for a real printer, when RebuildPrinter and BuiltHere are set
        // and the printer changed; if ChangePrinter fails, nothing is printed.
        if (report_.RebuildPrinter && pdfFile.isEmpty() && printerModel().PrinterIndex() != printerBefore &&
            report_.BuiltHere) {
            if (!report_.ChangePrinter(printerModel().PrinterIndex()))
                return;
            prepareAgain();
        }
        Disconnect();
        // A PDF file is printed through its own device, and otherwise the report prints to the
        // current printer.
        if (!pdfFile.isEmpty()) {
            TkmPdfFileDevice device(pdfFile);
            report_.PrintPrepared(params, device);
        } else {
            report_.PrintPrepared(params.PageList, params.Copies, params.Which, params.Collate);
        }
        Connect();
    });
}

void TkmPreviewForm::FindText()
{
    if (model_.PageCount() == 0)
        return;
    TkmPreviewSearchForm dialog(this);
    // Cancelling or an empty search text starts no search.
    if (dialog.exec() != mrOk || dialog.Text().isEmpty())
        return;
    model_.StartSearch(dialog.Text(), dialog.CaseSensitive(), dialog.FromFirstPage());
    FindNext();
}

bool TkmPreviewForm::FindNext()
{
    bool found = false;
    // After the search, the scroll bars follow the found place and the box is repainted.
    command([&] { found = model_.FindNext(); });
    syncScrollBars();
    box_->update();
    return found;
}

void TkmPreviewForm::EditPage()
{
    if (!CanEditPages() || model_.PageCount() == 0)
        return;
    // The current page number counts from 1 and the page index from 0.
    const int index = model_.CurrentPageNo() - 1;
    command([&] {
        Disconnect();
        report_.EditPreparedPage(index);
        Connect();
        ShowPages(false);
    });
}

void TkmPreviewForm::AddPage()
{
    if (!pageCommands_ || report_.Pages.Count() == 0)
        return;
    // report_.Pages[0] goes in at the current page's index: with page 3 current it is index 2, and
    // with page 0 it is index 0.
    model_.Pages().Insert(std::max(model_.CurrentPageNo() - 1, 0), *report_.Pages[0]);
    model_.PagesChanged();
    ShowPages(false);
}

void TkmPreviewForm::RemovePage()
{
    // The last remaining page can never be removed, and any removal needs a yes to the question.
    if (!pageCommands_ || model_.PageCount() <= 1)
        return;
    if (!Interaction().AskYesNo(LoadText(km::txt::Confirm), LoadText(km::txt::DeletePageQuestion)))
        return;
    model_.Pages().Delete(model_.CurrentPageNo() - 1);
    model_.PagesChanged();
    ShowPages(true);
}

void TkmPreviewForm::PageSetup()
{
    // Needs a Qt printer that is not virtual; otherwise nothing happens.
    auto* platform = dynamic_cast<km::QtPlatformPrinter*>(printerModel().platformPrinter());
    if (!platform || !platform->printer() || printerModel().IsVirtual())
        return;
    QPrinter& printer = *platform->printer();
    // The dialog shows the report's margins; the printer keeps its own.
    const QMarginsF deviceMargins = printer.pageLayout().margins(QPageLayout::Millimeter);
    if (model_.PageCount() > 0) {
        const TkmPreparedPage& first = model_.Pages().Pages(0);
        // Page margins times 5/18 give millimetres: a margin of 36 shows as 10 mm.
        printer.setPageMargins(QMarginsF(first.LeftMargin * 5.0 / 18, first.TopMargin * 5.0 / 18,
                                         first.RightMargin * 5.0 / 18, first.BottomMargin * 5.0 / 18),
                               QPageLayout::Millimeter);
    }
    QPageSetupDialog dialog(&printer, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QMarginsF chosen = printer.pageLayout().margins(QPageLayout::Millimeter);
    printer.setPageMargins(deviceMargins, QPageLayout::Millimeter);
    if (!accepted)
        return;
    command([&] {
        printerModel().Refresh();
        const km::TkmPrinter& model = printerModel();
        for (int p = 0; p < report_.Pages.Count(); ++p) {
            TkmPage* page = report_.Pages[p];
            if (page->PageType != ptReport)
                continue;
            // Millimetres times 18/5, rounded, go back: 10 mm becomes 36.
            page->LeftMarginValue = km::roundToInt(chosen.left() * 18 / 5);
            page->TopMarginValue = km::roundToInt(chosen.top() * 18 / 5);
            page->RightMarginValue = km::roundToInt(chosen.right() * 18 / 5);
            page->BottomMarginValue = km::roundToInt(chosen.bottom() * 18 / 5);
            // The printer's default bin is written to the page as 65535.
            const int bin = model.CurrentBin() == km::kDefaultBin ? 65535 : model.CurrentBin();
            page->ChangePaper(model.CurrentPaper(), 0, 0, bin,
                              model.CurrentOrientation() == km::PaperOrientation::Landscape ? 1 : 0);
        }
        prepareAgain();
    });
}

// Rebuilds the pages from the report: disconnect, Prepare, connect, then show them from the start.
void TkmPreviewForm::prepareAgain()
{
    Disconnect();
    report_.Prepare();
    Connect();
    ShowPages(true);
}

/*
 * Handles the lifetime and housekeeping of a report document. The constructor gives the report an
 * untitled name and fresh report information. The destructor clears the engine's current and outer
 * report slots when they point at this report, so the engine is not left pointing at a destroyed
 * report. ResetInfo, Clear and DiscardTemplate each empty the document to a different depth.
 * CheckPassword falls back to DiscardTemplate when a protected template is refused. ReportProgress
 * sends progress to OnProgress when that event is set, and otherwise to the progress window.
 */
#include "formats/ReportDocument.h"

#include "model/EngineState.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Locale.h"
#include "printer/PrinterModel.h"

TkmReportDocument::TkmReportDocument() : PreparedPages(this), FileName(LoadText(km::txt::Untitled)) { ResetInfo(); }

TkmReportDocument::~TkmReportDocument()
{
    TkmEngineState& engine = Engine();
    if (engine.CurrentReport == this)
        engine.CurrentReport = nullptr;
    if (engine.OuterReport == this)
        engine.OuterReport = nullptr;
}

void TkmReportDocument::ResetInfo()
{
    ReportComment.clear();
    ReportName.clear();
    ReportAuthor.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
    VersionBuild.clear();
    Password.clear();
    // LastChange starts equal to CreateDate; SaveToStream moves it to the save time.
    CreateDate = km::datetime::now();
    LastChange = CreateDate;
    PasswordProtected = 0;
    GeneratorVersion = 88;
}

TkmView* TkmReportDocument::FindObject(const QString& name) const { return Pages.FindObject(name); }

void TkmReportDocument::Clear()
{
    Pages.Clear();
    Dictionary.Clear();
    Dictionary.ClearCache();
    // Prepared pages, report information and FileName are left as they are; DiscardTemplate is
    // what resets the latter two.
    DoublePassReport = false;
}

void TkmReportDocument::SelectPrinter(const QString& printerName)
{
    // While the default printer is used, only the name is recorded. A name the printer model does
    // not list also leaves its selection unchanged.
    if (!UseDefaultPrinter) {
        km::TkmPrinter& printer = km::printerState().PrinterModel;
        const int index = static_cast<int>(printer.PrinterNames().indexOf(printerName));
        if (index >= 0)
            printer.SetPrinterIndex(index);
    }
    PrinterName = printerName;
}

void TkmReportDocument::ReportProgress(int count)
{
    if (OnProgress) {
        OnProgress(count);
        return;
    }
    if (!ShowProgress)
        return;
    QString text = ProgressPrefix + QStringLiteral("  ") + QString::number(count);
    // The page total is shown only when the outermost running report is in its final double pass
    // or driving an export. For example, count 3 with 12 total pages gives the prefix, two spaces,
    // "3", the localised "of" word and "12".
    const TkmReportDocument* outer = Engine().OuterReport ? Engine().OuterReport : this;
    if ((outer->DoublePass && outer->FinalPass) || outer->CurrentFilter)
        text += QLatin1Char(' ') + LoadText(km::txt::Of) + QLatin1Char(' ') + QString::number(Engine().TotalPages);
    Interaction().SetProgressText(text);
    Interaction().ProcessPendingEvents(Terminated);
}

bool TkmReportDocument::CheckPassword(bool fromMemory)
{
    // A QBuffer load passes fromMemory true (see LoadFromStream), which skips the prompt.
    if (PasswordProtected == 0 || fromMemory)
        return true;
    const std::optional<QString> answer = Interaction().AskPassword();
    if (answer && *answer == Password)
        return true;
    // A cancelled prompt, which gives no answer, is treated the same as a wrong password.
    DiscardTemplate();
    return false;
}

void TkmReportDocument::DiscardTemplate()
{
    ResetInfo();
    FileName = LoadText(km::txt::Untitled);
    Pages.Clear();
    Pages.AddPage();
}

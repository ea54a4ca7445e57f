#include "app/Report.h"

#include "app/Interaction.h"
#include "engine/Preparation.h"
#include "model/EngineState.h"
#include "output/PrinterModel.h"
#include "platform/Locale.h"
#include "script/KmLocale.h"
#include "script/ValueResolver.h"

namespace {

TkmDesignerClass& designerClassSlot()
{
    static TkmDesignerClass designerClass;
    return designerClass;
}

}  // namespace

void RegisterDesignerClass(TkmDesignerClass designerClass) { designerClassSlot() = std::move(designerClass); }

const TkmDesignerClass& DesignerClass() { return designerClassSlot(); }

TkmReport::TkmReport() : Pages(this), PreparedPages(this), FileName(LoadText(55209)) { ResetInfo(); }

TkmReport::~TkmReport()
{
    TkmEngineState& engine = Engine();
    if (engine.CurrentReport == this) {
        km::script::ForgetReportEvaluation(*this);
        engine.CurrentReport = nullptr;
    }
    if (engine.OuterReport == this)
        engine.OuterReport = nullptr;
}

void TkmReport::ResetInfo()
{
    ReportComment.clear();
    ReportName.clear();
    ReportAuthor.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
    VersionBuild.clear();
    Password.clear();
    CreateDate = km::datetime::now();
    LastChange = CreateDate;
    PasswordProtected = 0;
    GeneratorVersion = 88;
}

bool TkmReport::Prepare()
{
    TkmPreparation preparation(*this);
    return preparation.Prepare();
}

TkmView* TkmReport::FindObject(const QString& name) const
{
    for (int i = 0; i < Pages.Count(); ++i) {
        if (TkmView* v = Pages[i]->FindObject(name))
            return v;
    }
    return nullptr;
}

void TkmReport::Clear()
{
    Pages.Clear();
    Dictionary.Clear();
    Dictionary.ClearCache();
    DoublePassReport = false;
}

void TkmReport::SelectPrinter(const QString& printerName)
{
    if (!UseDefaultPrinter) {
        km::TkmPrinter& printer = km::printerState().PrinterModel;
        const int index = static_cast<int>(printer.PrinterNames().indexOf(printerName));
        if (index >= 0)
            printer.SetPrinterIndex(index);
    }
    PrinterName = printerName;
}

void TkmReport::ReportProgress(int count)
{
    if (OnProgress) {
        OnProgress(count);
        return;
    }
    if (!ShowProgress)
        return;
    QString text = ProgressPrefix + QStringLiteral("  ") + QString::number(count);
    const TkmReport* outer = Engine().OuterReport ? Engine().OuterReport : this;
    if ((outer->DoublePass && outer->FinalPass) || outer->CurrentFilter)
        text += QLatin1Char(' ') + LoadText(55199) + QLatin1Char(' ') + QString::number(Engine().TotalPages);
    Interaction().SetProgressText(text);
    Interaction().ProcessPendingEvents(*this);
}

int TkmReport::Design()
{
    SelectPrinter(PrinterName);
    if (Pages.Count() == 0)
        Pages.AddPage();
    Engine().CurrentReport = this;
    if (!DesignerClass())
        return mrCancel;
    std::unique_ptr<TkmReportDesigner> designer = DesignerClass()(*this, 1);
    return designer->ShowModal();
}

bool TkmReport::CheckPassword(bool fromMemory)
{
    if (PasswordProtected == 0 || fromMemory)
        return true;
    const std::optional<QString> answer = Interaction().AskPassword();
    if (answer && *answer == Password)
        return true;
    DiscardTemplate();
    return false;
}

void TkmReport::DiscardTemplate()
{
    ResetInfo();
    FileName = LoadText(55209);
    Pages.Clear();
    Pages.AddPage();
}

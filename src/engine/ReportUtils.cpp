/*
 * Helpers for evaluation: mapping a dotted name to an object and property, and turning an
 * exception raised during preparation into the engine's error state.
 */
#include "engine/ReportUtils.h"

#include "formats/ReportDocument.h"
#include "model/EngineState.h"
#include "platform/Error.h"
#include "platform/KmLocale.h"

TkmPropertyRef FindObjectProperty(const QString& text)
{
    TkmEngineState& engine = Engine();
    TkmObject* current = engine.CurrentObject;
    // Only the first dot splits, so "Memo1.Font.Size" gives object Memo1 and property "Font.Size".
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {current, text};
    const QString x = text.left(dot);
    const QString property = text.mid(dot + 1);
    TkmReportDocument* report = engine.CurrentReport;
    // "Page2.Left" returns template page index 1; "Page0" or a number beyond the page count gives
    // a null object, while "PageX" without a digit is looked up as an object name.
    if (x.size() > 4 && x.startsWith(QLatin1String("PAGE"), Qt::CaseInsensitive) && x.at(4).isDigit()) {
        bool ok = false;
        const int number = x.mid(4).toInt(&ok);
        if (ok && report && number >= 1 && number <= report->Pages.Count())
            return {report->Pages[number - 1], property};
        return {nullptr, property};
    }
    if (report) {
        if (TkmView* view = report->FindObject(x))
            return {view, property};
    }
    // When X is no object of the report, the whole dotted text is tried as one property of the
    // current object.
    if (current && current->HasProperty(text))
        return {current, text};
    return {nullptr, property};
}

void ReportError(const std::exception& error)
{
    TkmEngineState& engine = Engine();
    engine.ErrorFlag = true;
    const QString cr = QStringLiteral("\r");
    QString text = LoadText(km::txt::EvaluationError);
    TkmView* object = engine.CurrentObject;
    if (object) {
        for (const QString& line : object->Memo)
            text += cr + line;
    }
    text += cr + cr + LoadText(km::txt::ReportLabel) + QLatin1Char(' ') +
            (engine.CurrentReport ? engine.CurrentReport->Name : QString()) + cr;
    if (object)
        text += LoadText(km::txt::ObjectLabel) + QLatin1Char(' ') + object->Name + cr;
    const auto* kmError = dynamic_cast<const km::Error*>(&error);
    text += cr + (kmError ? kmError->message() : QString::fromUtf8(error.what()));
    engine.ErrorText = text;
    // The outer report of a composite run is stopped, so the whole preparation ends and not only
    // the inner report.
    if (TkmReportDocument* outer = engine.OuterReport ? engine.OuterReport : engine.CurrentReport)
        outer->Terminated = true;
}

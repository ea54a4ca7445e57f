#pragma once

#include "platform/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>



class TkmReportDocument;
class TkmPage;
class TkmView;
class TkmBand;
struct TkmRect;

enum TkmRunMode { rmDesign = 0, rmBuild = 1 };

// The state that every view operation and the engine consult: whether a
// page is designed or built, which report, page, band and object are
// current, and the error collected while a report is prepared. Each thread
// has its own (Engine()); everything but an export running beside the
// preparation runs on the one thread.
struct TkmEngineState {
    TkmRunMode RunMode = rmDesign;
    bool SuppressDrawing = false;
    TkmReportDocument* CurrentReport = nullptr;
    TkmReportDocument* OuterReport = nullptr;
    TkmPage* CurrentPage = nullptr;
    TkmBand* CurrentBand = nullptr;
    TkmView* CurrentObject = nullptr;
    int PageNo = 0;
    int TotalPages = 0;
    bool ErrorFlag = false;
    // The pass that only collects aggregate values: expressions are
    // evaluated but not formatted.
    bool CollectingAggregates = false;
    QString ErrorText;
    // Evaluates an expression the way the current report resolves names and
    // functions; set by the script layer.
    std::function<km::Variant(const QString&)> EvaluateExpression;
    // Runs an object's script in the report interpreter; set by the script
    // layer while a report is built.
    std::function<void(const QStringList& script)> RunObjectScript;
    // The report's before-print event for the object about to be printed.
    std::function<void(QStringList& lines, TkmView* view)> BeforePrint;
    // The band being printed: its top on the page, height and width, and
    // whether it is a cross band; set by the band engine.
    struct BandArea {
        int Top = 0;
        int Height = 0;
        int Width = 0;
        bool Cross = false;
    };
    std::optional<BandArea> PrintingBand;
    // Receives every drawn text line while an export filter is driven:
    // (object box, x, y, line, frame sides, view).
    std::function<void(const TkmRect&, int, int, const QString&, std::uint16_t, TkmView*)> TextLineSink;
};

// Evaluates through EvaluateExpression; raises when no evaluator is set.
km::Variant EvaluateInReport(const QString& expression);

TkmEngineState& Engine();

// Sets the run mode for the life of a scope and restores the previous one.
class TkmRunModeScope {
public:
    explicit TkmRunModeScope(TkmRunMode mode) : saved_(Engine().RunMode) { Engine().RunMode = mode; }
    ~TkmRunModeScope() { Engine().RunMode = saved_; }
    TkmRunModeScope(const TkmRunModeScope&) = delete;
    TkmRunModeScope& operator=(const TkmRunModeScope&) = delete;

private:
    TkmRunMode saved_;
};

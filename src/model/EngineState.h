#pragma once

#include "platform/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

class TkmReport;
class TkmPage;
class TkmView;
class TkmBand;
struct TkmRect;

enum TkmRunMode { rmDesign = 0, rmBuild = 1 };

// The process-wide state that every view operation and the engine consult:
// whether a page is designed or built, which report, page, band and object
// are current, and the error collected while a report is prepared.
struct TkmEngineState {
    TkmRunMode RunMode = rmDesign;
    bool SuppressDrawing = false;
    TkmReport* CurrentReport = nullptr;
    TkmReport* OuterReport = nullptr;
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

#pragma once

#include "platform/Variant.h"
#include "script/Aggregates.h"
#include "script/FunctionLibrary.h"
#include "script/Parser.h"
#include "script/Variables.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace km::script {

class TkmInterpretator;

// What the report side asks of the page being formed. The engine installs
// one while it forms pages; without it those names read as 0 and those
// requests are ignored.
class TkmFormingPage {
public:
    virtual ~TkmFormingPage() = default;
    // CURY, FREESPACE, PAGEHEIGHT, PAGEWIDTH, COLUMN#, CURRENT#, LINE#,
    // LINETHROUGH#; nothing for a name it does not know.
    virtual std::optional<Variant> Value(const QString& upperName) = 0;
    // Assignments to CURY and MODALRESULT; false when not taken.
    virtual bool Assign(const QString& upperName, const Variant& value) = 0;
    // NEWPAGE, NEWCOLUMN and SHOWBAND (with the band name).
    virtual void Request(const QString& upperName, const QString& argument) = 0;
};

// The program-wide objects of expression evaluation, made once when the
// program starts: the shared parser and interpreter, script variables and
// constants, the function libraries with their descriptions, and the
// evaluation state the report side and the engine share.
class TkmGlobals {
public:
    TkmGlobals();
    ~TkmGlobals();
    TkmGlobals(const TkmGlobals&) = delete;
    TkmGlobals& operator=(const TkmGlobals&) = delete;

    TkmParser SharedParser;
    TkmInterpretator& SharedInterpreter() { return *interpreter_; }
    // The report engine puts its own interpreter here (names, calls and
    // assignments of a report being prepared).
    void SetSharedInterpreter(std::unique_ptr<TkmInterpretator> interpreter);
    // Script variables and array elements ("Arr_..."); kept for the whole run.
    TkmVariables ScriptVariables;
    TkmVariables ScriptConstants;
    TkmInstalledFunctions InstalledFunctions;
    // Offered every call in this order.
    const std::vector<std::unique_ptr<TkmFunctionLibrary>>& Libraries() const { return libraries_; }
    TkmAggregator Aggregator{SharedParser};
    QStringList CompileErrors;
    // 8 x 8 checkerboard for the designer's grid brush: white where x + y
    // is even, silver where it is odd.
    const QImage PatternBitmap;
    int DefaultCharset = 1;

    // Evaluation state.
    Variant CurrentValue;
    double StartDate = 0;
    double StartTime = 0;
    // The name being evaluated as an expression by the resolver.
    QString EvaluatingName;
    TkmFormingPage* FormingPage = nullptr;

    void RegisterLibrary(std::unique_ptr<TkmFunctionLibrary> library);
    void UnregisterLibrary(const TkmFunctionLibrary& library);

private:
    std::unique_ptr<TkmInterpretator> interpreter_;
    std::vector<std::unique_ptr<TkmFunctionLibrary>> libraries_;
};

TkmGlobals& Globals();

// Fills the named constants: colours, modal results, font styles, frame
// sides, alignments, pen styles and message box flags.
void FillScriptConstants(TkmVariables& constants);

// Adds the names of an enumeration (";"-separated) to the constants with the
// values 0, 1, ...; a name already there keeps its value.
void AddEnumConstants(TkmVariables& constants, const QString& joinedNames);

}  // namespace km::script

/*
 * Holds the process-wide script state returned by Globals(): the function catalogue, the
 * registered libraries, script variables and constants, a shared interpreter and a pattern bitmap.
 * The constructor registers the standard and database libraries and fills the constants. It keeps
 * the constants updated through an enum-names listener. The destructor removes the listener, then
 * unregisters each library, which also drops that library's descriptions.
 */
#include "script/Globals.h"

#include "script/Interpreter.h"
#include "model/ObjectRegistry.h"
#include "platform/KmLocale.h"
#include "script/StdFunctionLibrary.h"

namespace km::script {

namespace {


QImage checkerboard()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFFU : 0xFFC0C0C0U);
    }
    return image;
}

}  // namespace

TkmGlobals::TkmGlobals() : PatternBitmap(checkerboard()), interpreter_(std::make_unique<TkmInterpretator>())
{
    bool ok = false;
    const int charset = LoadText(km::txt::DefaultCharset).toInt(&ok);
    // Falls back to 1 when the resource text is not a number.
    DefaultCharset = ok ? charset : 1;
    RegisterLibrary(std::make_unique<TkmStdFunctionLibrary>(SharedParser, Aggregator, InstalledFunctions));
    auto database = std::make_unique<TDatabaseFunctionLibrary>(SharedParser);
    // FIELDISNULL is described here with the database library as its owner, so unregistering that
    // library removes it.
    InstalledFunctions.Add(database.get(), QStringLiteral("FIELDISNULL"), LoadText(km::txt::DatabaseCategory),
                           LoadText(km::txt::FieldIsNullHelp));
    RegisterLibrary(std::move(database));
    ScriptVariables.SetSorted(true);
    ScriptConstants.SetSorted(true);
    FillScriptConstants(ScriptConstants);
    // The listener captures this, so the destructor clears it before anything else.
    SetEnumNamesListener([this](const QString& names) { AddEnumConstants(ScriptConstants, names); });
}

void TkmGlobals::SetSharedInterpreter(std::unique_ptr<TkmInterpretator> interpreter)
{
    interpreter_ = std::move(interpreter);
}

TkmGlobals::~TkmGlobals()
{
    SetEnumNamesListener(nullptr);
    // Unregisters from the back; each call drops that library's descriptions and then destroys it.
    while (!libraries_.empty())
        UnregisterLibrary(*libraries_.back());
}

void TkmGlobals::RegisterLibrary(std::unique_ptr<TkmFunctionLibrary> library)
{
    libraries_.push_back(std::move(library));
}

void TkmGlobals::UnregisterLibrary(const TkmFunctionLibrary& library)
{
    InstalledFunctions.RemoveLibrary(library);
    std::erase_if(libraries_, [&library](const auto& l) { return l.get() == &library; });
}

TkmGlobals& Globals()
{
    // A function-local static, created on the first call.
    static TkmGlobals globals;
    return globals;
}

}  // namespace km::script

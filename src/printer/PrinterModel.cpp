/*
 * Builds the process's one printer state on first use and starts its model, attaching the Qt
 * printers unless the environment asks for the virtual printer only. StartPrinterModel catches a
 * raising attach, so the state is marked ready after a failed start too. The state is released
 * through a Qt post routine when an application object exists; otherwise it lives on in its static
 * holder.
 */
#include "printer/PrinterModel.h"

#include "printer/QtPlatformPrinter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace km {

namespace {

Q_LOGGING_CATEGORY(lcPrinterStart, "km.printer")

std::unique_ptr<PrinterState>& processState()
{
    static std::unique_ptr<PrinterState> state;
    return state;
}

void releaseProcessState()
{
    processState().reset();
}

}  // namespace

PrinterSource printerSourceFromEnvironment()
{
    // Surrounding spaces and letter case are ignored, so " Virtual " selects VirtualOnly; an unset
    // variable or any other value gives Platform.
    const QString value = qEnvironmentVariable("KM_PRINTERS").trimmed();
    return value.compare(QLatin1String("virtual"), Qt::CaseInsensitive) == 0 ? PrinterSource::VirtualOnly
                                                                             : PrinterSource::Platform;
}

void StartPrinterModel(PrinterState& state, PrinterSource source, const PlatformPrinterFactory& platform)
{
    try {
        if (source == PrinterSource::Platform) {
            std::unique_ptr<PlatformPrinter> printer = platform ? platform() : nullptr;
            if (printer)
                state.PrinterModel.AttachPrinter(std::move(printer));
        }
        // When attaching raises, this line is skipped and InitialPaper keeps its previous value,
        // which is kPaperA4 for a new state.
        state.InitialPaper = state.PrinterModel.CurrentPaper();
    } catch (const std::exception& error) {
        // The model keeps whatever it had; pages still get a paper.
        qCWarning(lcPrinterStart).noquote() << "The printers could not be listed:" << error.what();
    }
    state.PrinterReady = true;
}

PrinterState& printerState()
{
    std::unique_ptr<PrinterState>& state = processState();
    if (!state) {
        state = std::make_unique<PrinterState>();
        StartPrinterModel(*state, printerSourceFromEnvironment(),
                          [] { return std::make_unique<QtPlatformPrinter>(); });
        // Qt's printers must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine(releaseProcessState);
    }
    return *state;
}

}  // namespace km

#pragma once

#include "printer/Printer.h"

#include <functional>
#include <memory>

namespace km {

// Where a printer model takes its printers from. A report prepared without
// a display uses the virtual printer only, so its layout never depends on
// the host's printers.
enum class PrinterSource { Platform, VirtualOnly };

// KM_PRINTERS=virtual in the environment asks for the virtual printer only.
PrinterSource printerSourceFromEnvironment();

using PlatformPrinterFactory = std::function<std::unique_ptr<PlatformPrinter>()>;

// The process-wide printer state: the model pages and printing use, whether
// its start-up is over (the template reader waits for it), and the paper
// the model had right after start-up, which new pages are created with.
struct PrinterState {
    TkmPrinter PrinterModel;
    bool PrinterReady = false;
    int InitialPaper = kPaperA4;
};

// Starts a printer model: attaches the platform's printers unless only the
// virtual one is wanted, and notes the initial paper. Never raises: a
// failure leaves the model as far as it got, and PrinterReady is set anyway.
void StartPrinterModel(PrinterState& state, PrinterSource source, const PlatformPrinterFactory& platform);

// The process-wide printer state, started on first use with the Qt printers
// (or the virtual printer only, see printerSourceFromEnvironment). It is
// released with the application object.
PrinterState& printerState();

}  // namespace km

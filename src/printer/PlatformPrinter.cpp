/*
 * Default job calls for printers that cannot print: beginJob, newSheet and endJob raise an Error,
 * while abortJob does nothing, so dropping a job never raises.
 */
#include "printer/PlatformPrinter.h"

#include "platform/Error.h"

namespace km {

namespace {

[[noreturn]] void cannotPrint()
{
    throw Error(QStringLiteral("This printer cannot print"));
}

}  // namespace

QPainter& PlatformPrinter::beginJob(const QString&, int, bool) { cannotPrint(); }

void PlatformPrinter::newSheet() { cannotPrint(); }

void PlatformPrinter::endJob() { cannotPrint(); }

void PlatformPrinter::abortJob() {}

}  // namespace km

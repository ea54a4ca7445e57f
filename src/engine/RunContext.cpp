/*
 * Forwarders to OuterReport, which must be set before any of them is called.
 */
#include "engine/RunContext.h"

#include "formats/ReportDocument.h"

TkmEMFPages& TkmRunContext::Prepared() const { return OuterReport->PreparedPages; }

bool TkmRunContext::Terminated() const { return OuterReport->Terminated; }

void TkmRunContext::ReportProgress(int count) const { OuterReport->ReportProgress(count); }

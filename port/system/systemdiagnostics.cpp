// What the system can tell about its display adapter for the metrics report,
// and the system's diagnostics tool that writes a capture of the machine.
#include "port/system/systemdiagnostics.h"

namespace {

TSystemDiagnostics gSystemDiagnostics;
TSystemDiagnostics* gDiagnostics = &gSystemDiagnostics;

} // namespace

TCapsQuery TSystemDiagnostics::QueryAdapterCaps(TAdapterCaps&)
{
    return TCapsQuery::kNoLibrary;
}

void TSystemDiagnostics::StartCapture(const char*, const char*) {}

TSystemDiagnostics& GetSystemDiagnostics()
{
    return *gDiagnostics;
}

void SetSystemDiagnostics(TSystemDiagnostics* diagnostics)
{
    gDiagnostics = diagnostics ? diagnostics : &gSystemDiagnostics;
}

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

#include "core/services/simplehttp.h"

TSimpleHttp::TSimpleHttp() = default;

TSimpleHttp::~TSimpleHttp() = default;

void TSimpleHttp::SetRequest(const TString&, bool, const char*) {}

void TSimpleHttp::AddParameter(const TString&, const TString&) {}

void TSimpleHttp::Start(int) {}

int TSimpleHttp::GetStatus() const
{
    // No transport yet: every request fails at once.
    return kFailed;
}

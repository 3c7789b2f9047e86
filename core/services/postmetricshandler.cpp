#include "core/services/postmetricshandler.h"

TPostMetricsHandler* TPostMetricsHandler::Create()
{
    return new TPostMetricsHandler;
}

bool TPostMetricsHandler::SetState(const TString&, const TString&)
{
    return false;
}

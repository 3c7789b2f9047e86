/*
 * Makes the two handlers on the heap and has both answer every key with false, leaving key and
 * value unread.
 */
#include "core/services/metricshandlers.h"

TForeglanceHandler* TForeglanceHandler::Create()
{
    return new TForeglanceHandler;
}

bool TForeglanceHandler::SetState(const TString&, const TString&)
{
    return false;
}

TPostMetricsHandler* TPostMetricsHandler::Create()
{
    return new TPostMetricsHandler;
}

bool TPostMetricsHandler::SetState(const TString&, const TString&)
{
    return false;
}

#include "core/services/foreglancehandler.h"

TForeglanceHandler* TForeglanceHandler::Create()
{
    return new TForeglanceHandler;
}

bool TForeglanceHandler::SetState(const TString&, const TString&)
{
    return false;
}

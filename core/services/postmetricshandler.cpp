#include "core/services/postmetricshandler.h"

#include <new>

TPostMetricsHandler* TPostMetricsHandler::Create()
{
    return new (std::nothrow) TPostMetricsHandler;
}

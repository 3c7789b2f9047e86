// The metrics handler of builds whose metrics are uploaded at exit
// ("postmetrics").
#include "core/services/postmetricshandler.h"

#include <new>

TPostMetricsHandler* TPostMetricsHandler::Create()
{
    return new (std::nothrow) TPostMetricsHandler;
}

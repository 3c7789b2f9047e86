#pragma once
// The metrics handler of builds whose metrics are uploaded at exit
// ("postmetrics"): the same rows as the preview programme's.
#include "core/services/foreglancehandler.h"

class TPostMetricsHandler : public TForeglanceHandler {
public:
    // A new handler for the game-state store, or null when none can be made.
    static TPostMetricsHandler* Create();
};

#pragma once
// The game-state handler that writes play statistics for the exit upload.
#include "core/platform/gamestate.h"

class TPostMetricsHandler : public TGameStateHandler {
public:
    static TPostMetricsHandler* Create();
    bool SetState(const TString& key, const TString& value) override;
};

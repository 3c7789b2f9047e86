#pragma once
// The game-state handler of the preview programme's play statistics.
#include "core/platform/gamestate.h"

class TForeglanceHandler : public TGameStateHandler {
public:
    static TForeglanceHandler* Create();
    bool SetState(const TString& key, const TString& value) override;
};

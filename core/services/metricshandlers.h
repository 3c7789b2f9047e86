/*
 * Declares two independent game-state handlers, each made through its own static Create and
 * overriding only SetState, so other queries fall to TGameStateHandler.
 */
#pragma once
// The game-state handlers that record play statistics.
#include "core/platform/gamestate.h"

class TForeglanceHandler : public TGameStateHandler {
public:
    static TForeglanceHandler* Create();
    bool SetState(const TString& key, const TString& value) override;
};

class TPostMetricsHandler : public TGameStateHandler {
public:
    static TPostMetricsHandler* Create();
    bool SetState(const TString& key, const TString& value) override;
};

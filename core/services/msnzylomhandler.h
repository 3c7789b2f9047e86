#pragma once
// The game-state handler that connects the portal bridge to the game: the
// game's keys become bridge operations and the store's questions are
// answered from the bridge's state.
#include "core/platform/gamestate.h"

class TMsnZylomHandler : public TGameStateHandler {
public:
    bool SetState(const TString& key, const TString& value) override;
    TString GetState(const TString& key, const TString& value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryPause() override;

private:
    // The command line named the AOL host.
    bool mAolHost = false;
};

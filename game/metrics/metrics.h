#pragma once
// The game's play statistics: every game event the engine dispatches
// becomes counters, timers and status blocks in the game-state store, where
// the metrics handlers turn them into rows of the metrics file. Nothing is
// kept in the object itself.
#include "game/engine/metrics.h"

namespace metrics {

class CMetrics : public engine::CMetrics {
public:
    // Declares the session's values and the play-progress blocks written
    // after 15, 30, 45 and 59 minutes of play.
    CMetrics();
    ~CMetrics() override;

    void OnEvent(const tutorials::CCustomEvent& event) override;

private:
    // Counter K += by, K holding a decimal number.
    void Raise(const char* key, int by);
    int GetInt(const char* key);
    void BeginStatus(const char* name);
    void EndStatus(const char* name);
    void AddState(const char* name);
    void AddTimer(const char* name);

    void StartLevel();
    void CompleteLevel(int code);
    void CountInvalidClick(const char* key);
    void WriteSessionBlock();
    void WriteDisabledBlock(const char* name);
    void WriteStalledBlock(const tutorials::CCustomEvent& event);
    // "LevelNumber" = the running level's number.
    void StoreLevelNumber();
};

} // namespace metrics

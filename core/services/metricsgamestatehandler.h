#pragma once
// The game-state handler that turns the game's metrics keys into rows of
// the metrics file. The game describes a row as a block: a begin key whose
// value names the row, one key per item ("add-state", "add-timer",
// "add-value") and an end key. A status block is written when it ends, a
// session block once at shutdown, an elapsed block ("begin-elapsed(15)")
// once, when the play time over all runs first reaches its minutes. Every
// other key is a plain key: a state value and a timer of the same name.
// Writing a block is left to the concrete handlers.
#include "core/platform/gamestate.h"
#include "core/services/metricsfile.h"
#include "core/services/statusblock.h"

#include <cstdint>
#include <map>
#include <memory>

class TMetricsGameStateHandler : public TGameStateHandler {
public:
    TMetricsGameStateHandler();
    // Saves the play time; blocks not yet written are dropped. The metrics
    // file then appends the system report.
    ~TMetricsGameStateHandler() override;

    // True when the block protocol took the key.
    bool SetState(const TString& key, const TString& value) override;
    // The timer text for "elapsed-time <name>" keys, else the value.
    TString GetState(const TString& key, const TString& value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryPause() override;
    // Writes the session blocks, in name order.
    void Close() override;

    virtual void WriteBlock(const TStatusBlock& block, TMetricsFile& file) = 0;
    void WriteErrorRow(const TString& message);

    TMetricsFile& GetMetricsFile() { return mFile; }

protected:
    // Writes the elapsed blocks whose minutes the total play time reached.
    void FlushDueElapsedBlocks();

private:
    enum TProtocolState : int {
        kIdle = 0,
        kInSession = 1,
        kInStatus = 2,
        kInElapsed = 3,
        kSkipping = 4,
    };

    bool ProcessKey(const TString& key, const TString& value);
    bool ProcessBegin(const TString& key, const TString& value);
    bool ProcessBlock(const TString& key, const TString& value);
    bool ProcessSkip(const TString& key);

    TMetricsFile mFile;
    int mState = kIdle;
    bool mActive = false;
    // Receives the items while a block is open: the open status block, or
    // one inside the maps.
    TStatusBlock* mCurrent = nullptr;
    std::unique_ptr<TStatusBlock> mOpenStatus;
    std::map<TString, TStatusBlock> mSessionBlocks;
    std::map<uint32_t, TStatusBlock> mElapsedBlocks;
};

// The game-state handler that turns the game's metrics keys into rows of the
// metrics file.
#include "core/services/metricsgamestatehandler.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMillisecondsPerMinute = 60000;

bool Is(const TString& key, const char* name)
{
    return std::strcmp(key.CStr(), name) == 0;
}

bool StartsWith(const TString& key, const char* prefix)
{
    // A key shorter than the prefix fails, as the comparison meets its terminator.
    return std::strncmp(key.CStr(), prefix, std::strlen(prefix)) == 0;
}

// The minutes of "begin-elapsed(15)": read from the fifteenth character on
// (the parenthesis before it is skipped unread), as the C library reads an
// integer; 0 when there are no digits.
long ElapsedMinutes(const TString& key)
{
    constexpr unsigned kCountStart = 14;
    // "begin-elapsed(" is exactly 14 characters, so a shorter key has nothing at the offset and
    // must not be read there.
    if (key.Length() < kCountStart)
        return 0;
    const long minutes = std::strtol(key.CStr() + kCountStart, nullptr, 10);
    return minutes < INT_MIN ? INT_MIN : minutes > INT_MAX ? INT_MAX : minutes;
}

} // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler() = default;

TMetricsGameStateHandler::~TMetricsGameStateHandler()
{
    // Due elapsed blocks were written by the concrete handler, which is
    // gone by now.
    mFile.WriteTimeFile();
}

void TMetricsGameStateHandler::FlushDueElapsedBlocks()
{
    while (mActive && !mElapsedBlocks.empty()) {
        // The map is ordered by minutes, so when the first block is not due, no later one is. A
        // 15-minute block waits at 899999 ms (14 whole minutes) and is written from 900000 ms on.
        const auto first = mElapsedBlocks.begin();
        // A block still being described waits for its end key.
        if (first->first > mFile.GetTotalTime() / kMillisecondsPerMinute || &first->second == mCurrent)
            return;
        WriteBlock(first->second, mFile);
        // Erased only after writing, since WriteBlock works on the block inside the map. The
        // erasure is what keeps it from being written again.
        mElapsedBlocks.erase(first);
    }
}

bool TMetricsGameStateHandler::SetState(const TString& key, const TString& value)
{
    // Comes before the key is handled, so a block that fell due is written with the state values
    // from before this change.
    FlushDueElapsedBlocks();
    // The second test catches unknown keys inside an open block: they are swallowed and never
    // become plain state values.
    if (ProcessKey(key, value) || mState != kIdle)
        return true;
    if (Is(key, "commondatadir"))
        return false;
    if (Is(key, "userdatadir")) {
        mFile.SetDataFolder(value);
        // Must follow SetDataFolder, which sets the timer path. The carried time has to be known
        // before elapsed blocks are begun, as ProcessBegin compares against it.
        mFile.ReadTimeFile();
        mActive = true;
    } else if (Is(key, "outputfile")) {
        mFile.SetOutputFile(value);
        mFile.ReadTimeFile();
        mActive = true;
    } else {
        // The same key and value feed both stores, so a later block can ask for the key as a state
        // or as a timer.
        mFile.UpdateTimer(key, value);
        mFile.SetValue(key, value);
    }
    return false;
}

bool TMetricsGameStateHandler::ProcessKey(const TString& key, const TString& value)
{
    switch (mState) {
    case kIdle:
        return ProcessBegin(key, value);
    case kSkipping:
        return ProcessSkip(key);
    // Covers the three states in which a block is open and mCurrent is set.
    default:
        return ProcessBlock(key, value);
    }
}

bool TMetricsGameStateHandler::ProcessBegin(const TString& key, const TString& value)
{
    if (Is(key, "begin-status")) {
        mState = kInStatus;
        mOpenStatus = std::make_unique<TStatusBlock>();
        mOpenStatus->mName = value;
        mCurrent = mOpenStatus.get();
        return true;
    }
    if (Is(key, "begin-session")) {
        mState = kInSession;
        // A repeated name finds the existing block, so its new items are added to the earlier ones
        // and one row results. The pointer stays valid while other blocks are inserted.
        mCurrent = &mSessionBlocks[value];
        mCurrent->mName = value;
        return true;
    }
    if (!StartsWith(key, "begin-elapsed"))
        return false;
    const long minutes = ElapsedMinutes(key);
    // Covers missing digits as well as a literal 0. The block's remaining keys are then swallowed
    // up to its end key.
    if (minutes == 0) {
        WriteErrorRow(TString("Incorrect time value in: ").Concat(key));
        mState = kSkipping;
        return true;
    }
    // Written in an earlier run.
    if (minutes <= static_cast<long>(mFile.GetCarriedTime() / kMillisecondsPerMinute)) {
        // With 1000000 ms carried over, 16 whole minutes have passed: a 15-minute block is skipped
        // and a 17-minute one kept. Negative counts end here too, so the cast to unsigned below
        // gets positive values only.
        mState = kSkipping;
        return true;
    }
    mState = kInElapsed;
    mCurrent = &mElapsedBlocks[static_cast<uint32_t>(minutes)];
    mCurrent->mName = value;
    return true;
}

bool TMetricsGameStateHandler::ProcessBlock(const TString& key, const TString& value)
{
    if (StartsWith(key, "end-")) {
        // Only a status block is written and freed at its end key. Session and elapsed blocks stay
        // in their maps, waiting for Close or for their minutes.
        if (mState == kInStatus) {
            WriteBlock(*mOpenStatus, mFile);
            mOpenStatus.reset();
        }
        mState = kIdle;
        // Also releases an elapsed block for FlushDueElapsedBlocks, which holds back the one
        // mCurrent points to.
        mCurrent = nullptr;
        return true;
    }
    if (Is(key, "add-state"))
        mCurrent->AddValue(std::make_shared<TStatusValue>(value));
    else if (Is(key, "add-timer"))
        mCurrent->AddValue(std::make_shared<TElapsedTimeValue>(value));
    else if (Is(key, "add-value"))
        mCurrent->AddValue(std::make_shared<TConstValue>(value));
    else
        return false;
    return true;
}

bool TMetricsGameStateHandler::ProcessSkip(const TString& key)
{
    // Any key beginning with "end-" ends the skipping, whichever kind of block was begun.
    if (StartsWith(key, "end-"))
        mState = kIdle;
    return true;
}

TString TMetricsGameStateHandler::GetState(const TString& key, const TString& value)
{
    FlushDueElapsedBlocks();
    return mFile.GetTimerText(key, value);
}

bool TMetricsGameStateHandler::QueryRestartMode()
{
    // The answer is fixed; like the other queries, the call serves as a further occasion to write
    // due blocks.
    FlushDueElapsedBlocks();
    return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu()
{
    FlushDueElapsedBlocks();
    return false;
}

bool TMetricsGameStateHandler::QueryMuteGame()
{
    FlushDueElapsedBlocks();
    return false;
}

bool TMetricsGameStateHandler::QueryPause()
{
    FlushDueElapsedBlocks();
    return false;
}

void TMetricsGameStateHandler::Close()
{
    // Includes a session block whose end key never came. The blocks are not removed, so a second
    // call would write them again.
    for (const auto& [name, block] : mSessionBlocks)
        WriteBlock(block, mFile);
    TGameStateHandler::Close();
}

void TMetricsGameStateHandler::WriteErrorRow(const TString& message)
{
    mFile.WriteRow("TForeglanceHandlerError", {message});
}

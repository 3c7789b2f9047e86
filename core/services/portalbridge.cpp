// The bridge to a game portal that runs the game inside its own page or client
// program ("-wnd=" with "-msn" or "-zylom").
#include "core/services/portalbridge.h"

#include "core/graphics/platform.h"
#include "core/platform/application.h"
#include "core/platform/clock.h"
#include "core/platform/gamestate.h"
#include "core/platform/winplatform.h"
#include "core/services/msnzylomhandler.h"
#include "core/sound/soundmanager.h"
#include "port/system/systemtime.h"
#include "port/window/nativemessage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kBroadcastSpacing = 5000;
constexpr unsigned kChunkSize = 8;

// One instance holds the whole state of the bridge. The host's pause and the player's are separate
// flags, and resuming from one restarts the game clock only when the other is clear.
struct TBridgeState {
    bool mMsnMode = false;
    bool mZylomMode = false;
    bool mSessionReadySent = false;
    bool mJumpToMenuRequest = false;
    bool mRestartRequest = false;
    bool mHostMute = false;
    bool mGameMute = false;
    bool mBridgeMuted = false;
    // Meaningful only while mBridgeMuted is set: the volume to put back.
    float mSavedVolume = 0.0f;
    bool mHostPaused = false;
    bool mSessionActive = false;
    bool mPlayerPaused = false;
    bool mScoreSubmitted = false;
    int mBreakCount = 0;
    uint32_t mPauseStart = 0;
    uint32_t mPausedTotal = 0;
    uint32_t mLastBroadcast = 0;
    int mLevel = 0;
    int mSublevel = 0;
    TClock mGameClock;
    int mCommercialInterval = -1;
    // Starts true so that the first kind 7 message begins a game without also raising a restart
    // request.
    bool mMenuTaken = true;
    // Handlers installed while no game-state store existed.
    int mPendingHandlers = 0;
};

TBridgeState gBridge;

bool IsPortalMode()
{
    return gBridge.mMsnMode || gBridge.mZylomMode;
}

unsigned GameClockSeconds()
{
    return gBridge.mGameClock.GetElapsed() / 1000u;
}

void AddPortalHandler()
{
    ++gBridge.mPendingHandlers;
    AddPendingPortalHandlers();
}

// Packs the 8 bytes into two 32-bit values, lowest byte first: "GameEnd(" gives 0x656D6147 and
// 0x28646E45. Without a platform the record is dropped.
void SendChunk(const unsigned char* bytes)
{
    uint32_t first = 0;
    uint32_t second = 0;
    for (unsigned i = 0; i < 4; ++i) {
        first |= static_cast<uint32_t>(bytes[i]) << (8 * i);
        second |= static_cast<uint32_t>(bytes[4 + i]) << (8 * i);
    }
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->SendToHost(kMsgUser, static_cast<int>(first), static_cast<int32_t>(second));
}

} // namespace

void InstallMsnPortalHandler()
{
    gBridge.mMsnMode = true;
    AddPortalHandler();
}

void InstallZylomPortalHandler()
{
    gBridge.mZylomMode = true;
    AddPortalHandler();
}

void InstallAolPortalHandler()
{
    AddPortalHandler();
}

void AddPendingPortalHandlers()
{
    TGameState* gameState = TGameState::Instance();
    // The count drops once per handler added; while no store exists it is left alone, so a later
    // call adds them.
    for (; gameState && gBridge.mPendingHandlers > 0; --gBridge.mPendingHandlers)
        gameState->AddHandler(new TMsnZylomHandler);
}

bool IsMsnPortalMode()
{
    return gBridge.mMsnMode;
}

bool IsZylomPortalMode()
{
    return gBridge.mZylomMode;
}

void ResetPortalBridge()
{
    gBridge = TBridgeState();
}

void SendPortalMessage(const TString& text, bool pauseAfter)
{
    if (!IsPortalMode())
        return;
    // With this option no text goes out and no pause is entered; the session counts as running at
    // once.
    if (HasPqOption()) {
        gBridge.mSessionActive = true;
        return;
    }
    if (gBridge.mZylomMode)
        pauseAfter = false;
    // The text with its terminating zero, cut into records of 8 bytes; the
    // last record is padded with zeros.
    const unsigned length = text.Length() + 1;
    // The terminator counts towards the records: "Restart" is 7 characters plus the zero, exactly
    // one record, while a 16-character text needs three, the last holding only zeros.
    for (unsigned at = 0; at < length; at += kChunkSize) {
        unsigned char chunk[kChunkSize] = {};
        std::memcpy(chunk, text.CStr() + at, std::min(kChunkSize, length - at));
        SendChunk(chunk);
    }
    if (pauseAfter)
        EnterHostPause();
    // EnterHostPause leaves the sound alone, so a pause entered above is applied to it here.
    UpdatePortalMute();
}

void SendScoreSubmit(int score)
{
    if (!IsPortalMode())
        return;
    if (gBridge.mZylomMode) {
        SendPortalMessage(TString::Format("ScoreSubmit(\"<game><score>%d</score><time>%u</time><level>%d</level>"
                                          "<sublevel>%d</sublevel></game>\")",
                              score, GameClockSeconds(), gBridge.mLevel, gBridge.mSublevel),
            false);
        // CheckPortalRestart offers no restart until this is set.
        gBridge.mScoreSubmitted = true;
    } else {
        SendPortalMessage(TString::Format("ScoreSubmit(\"<game><score>%d</score><time>%u</time></game>\")", score,
                              GameClockSeconds()),
            false);
    }
}

void SendGameEnd()
{
    if (!IsPortalMode())
        return;
    // Cleared before sending, because SendPortalMessage ends by working out the mute from this
    // flag.
    gBridge.mSessionActive = false;
    SendPortalMessage("GameEnd(\"<gamedata></gamedata>\")", true);
}

void SendScoreBroadcast(int score)
{
    if (!IsPortalMode() || !gBridge.mSessionActive)
        return;
    const uint32_t now = GetSystemMilliseconds();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x1300 gives 5120, so the score is sent. A score that comes too early is dropped, not
    // queued.
    if (now - gBridge.mLastBroadcast < kBroadcastSpacing)
        return;
    gBridge.mLastBroadcast = now;
    SendPortalMessage(
        TString::Format("ScoreBroadcast(\"<game><score>%d</score><time>%u</time></game>\")", score, GameClockSeconds()),
        false);
}

void SendGameBreak()
{
    if (!IsPortalMode())
        return;
    // Raised before use, so the first break after a kind 7 message is number 1.
    ++gBridge.mBreakCount;
    SendPortalMessage(
        TString::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", gBridge.mBreakCount), true);
}

void SendGameReady(const TString& mode)
{
    if (!IsPortalMode())
        return;
    SendPortalMessage(TString::Format("GameReady(\"<data><mode>%s</mode></data>\")", mode.CStr()), true);
}

void SendLoadBroadcast(int percent)
{
    if (!gBridge.mMsnMode || gBridge.mSessionReadySent)
        return;
    SendPortalMessage(TString::Format("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")",
                          std::clamp(percent, 0, 100)),
        true);
}

void SendSessionReady()
{
    if (!IsPortalMode() || gBridge.mSessionReadySent)
        return;
    // From here on SendLoadBroadcast and further calls of this function do nothing, until
    // ResetPortalBridge.
    gBridge.mSessionReadySent = true;
    SendPortalMessage("SessionReady(\"<data></data>\")", true);
}

void SetPortalGamePaused(bool paused)
{
    if (!IsPortalMode() || paused == gBridge.mPlayerPaused)
        return;
    gBridge.mPlayerPaused = paused;
    // During a host pause the clock is already stopped, so only the flag changes; LeaveHostPause
    // reads it to decide whether the clock may run again.
    if (!gBridge.mHostPaused) {
        if (paused)
            gBridge.mGameClock.Pause();
        else
            gBridge.mGameClock.Start();
        // The last argument asks for a pause, but SendPortalMessage drops that for Zylom hosts, so
        // a GamePause text does not enter the host pause.
        if (gBridge.mZylomMode)
            SendPortalMessage(paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")", true);
    }
    UpdatePortalMute();
}

void CheckPortalRestart()
{
    if (gBridge.mZylomMode && IsCommercialIntervalOver() && gBridge.mScoreSubmitted)
        SendPortalMessage("Restart", false);
}

void SetPortalLevel(int level, int sublevel)
{
    if (!IsPortalMode())
        return;
    gBridge.mLevel = level;
    gBridge.mSublevel = sublevel;
}

void SetPortalGameMute(bool mute)
{
    if (!IsPortalMode())
        return;
    gBridge.mGameMute = mute;
    UpdatePortalMute();
}

void SetCommercialInterval(int seconds)
{
    if (IsPortalMode())
        gBridge.mCommercialInterval = seconds;
}

bool IsCommercialIntervalOver()
{
    // Strictly greater, in whole seconds: an interval of 60 is not over at 60 but is at 61.
    return IsPortalMode() && gBridge.mCommercialInterval >= 0
           && static_cast<int>(GameClockSeconds()) > gBridge.mCommercialInterval;
}

bool TakeJumpToMenuRequest()
{
    if (!IsPortalMode() || !gBridge.mJumpToMenuRequest)
        return false;
    gBridge.mJumpToMenuRequest = false;
    // Marks the next kind 7 message as a start from the menu, so it raises no restart request.
    gBridge.mMenuTaken = true;
    gBridge.mSessionActive = false;
    UpdatePortalMute();
    return true;
}

bool TakeRestartRequest()
{
    if (!IsPortalMode() || !gBridge.mRestartRequest)
        return false;
    gBridge.mRestartRequest = false;
    gBridge.mSessionActive = true;
    UpdatePortalMute();
    return true;
}

bool IsHostPaused()
{
    return IsPortalMode() && gBridge.mHostPaused;
}

bool IsPortalMuted()
{
    return IsPortalMode() && gBridge.mBridgeMuted;
}

// For example, 3000 ms of finished pauses plus one begun at 10000 and read at 10500 give 3500.
unsigned GetPortalPausedMilliseconds()
{
    if (!IsPortalMode())
        return 0;
    // The pause under way counts too, so engine time stands still while the
    // host holds the game instead of running on and jumping back.
    return gBridge.mPausedTotal + (gBridge.mHostPaused ? GetSystemMilliseconds() - gBridge.mPauseStart : 0u);
}

// The menu and restart requests are only noted here and wait until the Take functions collect
// them. In portal mode every kind, unknown ones included, ends in the mute update below.
void OnHostMessage(int kind)
{
    if (!IsPortalMode())
        return;
    switch (kind) {
    case 1:
        gBridge.mJumpToMenuRequest = true;
        break;
    case 2:
        gBridge.mHostMute = true;
        break;
    case 3:
        gBridge.mHostMute = false;
        break;
    case 4:
        if (HasPqOption()) {
            TWinPlatform* platform = TWinPlatform::Instance();
            if (platform && platform->GetMainWindow().HasCapture())
                platform->GetMainWindow().ReleaseCapture();
        }
        EnterHostPause();
        break;
    case 5:
    case 6:
    case 9:
    case 10:
        LeaveHostPause();
        break;
    case 7:
        // A new session begins. The player's pause must be cleared before LeaveHostPause, which
        // would otherwise return before restoring the cursor. The clock is reset after that, so
        // session seconds count from 0.
        gBridge.mSessionActive = true;
        gBridge.mLastBroadcast = 0;
        gBridge.mPlayerPaused = false;
        LeaveHostPause();
        gBridge.mGameClock.Reset();
        gBridge.mGameClock.Start();
        gBridge.mBreakCount = 0;
        // The first kind 7, or one that follows a taken menu request, only uses up the flag; any
        // other asks the game to restart.
        if (gBridge.mMenuTaken)
            gBridge.mMenuTaken = false;
        else
            gBridge.mRestartRequest = true;
        break;
    case 8:
        gBridge.mRestartRequest = true;
        break;
    default:
        break;
    }
    UpdatePortalMute();
}

// A call during a host pause does nothing; it would otherwise move mPauseStart forward and lose
// paused time. When the player has already paused, the clock is stopped and the cursor is left as
// it is.
void EnterHostPause()
{
    if (!IsPortalMode() || gBridge.mHostPaused)
        return;
    gBridge.mHostPaused = true;
    gBridge.mPauseStart = GetSystemMilliseconds();
    if (gBridge.mPlayerPaused)
        return;
    gBridge.mGameClock.Pause();
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(false);
    if (TPlatform* display = TPlatform::Instance())
        display->ReleaseCursorImage();
}

void LeaveHostPause()
{
    if (!IsPortalMode() || !gBridge.mHostPaused)
        return;
    gBridge.mHostPaused = false;
    // Added before mPauseStart is cleared; from here the pause belongs to the finished total that
    // GetPortalPausedMilliseconds returns.
    gBridge.mPausedTotal += GetSystemMilliseconds() - gBridge.mPauseStart;
    gBridge.mPauseStart = 0;
    // The player's own pause outlasts the host's: the clock stays stopped until
    // SetPortalGamePaused(false) or a kind 7 message.
    if (gBridge.mPlayerPaused)
        return;
    gBridge.mGameClock.Start();
    TApplication* application = TApplication::Instance();
    TWinPlatform* platform = TWinPlatform::Instance();
    if (application && platform) {
        const TWinPlatform::TCursorSlot& cursor = platform->mPrimaryCursor;
        application->SetMouseCursor(cursor.mTexture, cursor.mHotX, cursor.mHotY, false);
        application->ShowMouseCursor(true);
    }
    if (TPlatform* display = TPlatform::Instance())
        display->ShowCursor();
}

// Acts only when the wanted silence differs from mBridgeMuted, so it can be called after any
// change of state. With no sound manager nothing is recorded, and a later call catches up.
void UpdatePortalMute()
{
    if (!IsPortalMode())
        return;
    TApplication* application = TApplication::Instance();
    TSoundManager* sound = application ? application->GetSoundManager() : nullptr;
    if (!sound)
        return;
    const bool silent = gBridge.mHostMute || gBridge.mPlayerPaused || gBridge.mHostPaused || gBridge.mGameMute
                        || (!gBridge.mZylomMode && !gBridge.mSessionActive);
    if (silent && !gBridge.mBridgeMuted) {
        // Must be read before the volume goes to 0, and only on the change into silence; a second
        // read would save 0 and the sound would not come back.
        gBridge.mSavedVolume = sound->GetGroupVolume(-1);
        sound->SetMasterVolume(0.0f);
        gBridge.mBridgeMuted = true;
    } else if (!silent && gBridge.mBridgeMuted) {
        sound->SetMasterVolume(gBridge.mSavedVolume);
        gBridge.mSavedVolume = 0.0f;
        gBridge.mBridgeMuted = false;
    }
}

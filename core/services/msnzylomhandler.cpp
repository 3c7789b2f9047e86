// The game-state handler that connects the portal bridge to the game.
#include "core/services/msnzylomhandler.h"

#include "core/services/portalbridge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Keys match exactly, byte for byte.
bool Is(const TString& key, const char* name)
{
    return std::strcmp(key.CStr(), name) == 0;
}

// Reads a companion value from the store as a number, or 0 while no store exists.
int StateInt(const char* key)
{
    TGameState* gameState = TGameState::Instance();
    return gameState ? gameState->GetState(key).ToInt() : 0;
}

// The seconds of "-com_interval" and the one character behind it, or -1
// when the command line does not hold the option.
int CommercialInterval(const TString& commandLine)
{
    static const char kOption[] = "-com_interval";
    const int at = commandLine.Find(kOption);
    if (at < 0)
        return -1;
    // sizeof counts the terminating zero, so start lands one past the 13-character option and
    // skips its separator: with "-com_interval=90" at 0, start is 14 and 90 is read.
    const unsigned start = static_cast<unsigned>(at) + sizeof(kOption);
    // An option that ends the line puts start past the terminating zero (14 against a length of
    // 13), so strtol must not be reached.
    if (start > commandLine.Length())
        return 0;
    const long seconds = std::strtol(commandLine.CStr() + start, nullptr, 10);
    return static_cast<int>(std::clamp<long>(seconds, INT_MIN, INT_MAX));
}

} // namespace

// Only the first three keys and "mute" answer true; every other key, handled or not, ends in
// false.
bool TMsnZylomHandler::SetState(const TString& key, const TString& value)
{
    if (Is(key, "windowmessage")) {
        OnHostMessage(value.ToInt());
        return true;
    }
    if (Is(key, "loadbroadcast")) {
        SendLoadBroadcast(100);
        return true;
    }
    if (Is(key, "sessionready")) {
        SendSessionReady();
        return true;
    }
    if (Is(key, "cmdline")) {
        if (IsZylomPortalMode())
            SetCommercialInterval(CommercialInterval(value));
        else if (value.Find("-aol") >= 0)
            mAolHost = true;
    } else if (Is(key, "level")) {
        // The new value comes from the call and its partner from the store: level 3 with a stored
        // sublevel of 2 gives (3, 2).
        SetPortalLevel(value.ToInt(), StateInt("sublevel"));
    } else if (Is(key, "sublevel")) {
        SetPortalLevel(StateInt("level"), value.ToInt());
    } else if (Is(key, "pause")) {
        SetPortalGamePaused(value.ToInt() != 0);
    } else if (Is(key, "mute")) {
        SetPortalGameMute(value.ToInt() != 0);
        return true;
    } else if (Is(key, "breaknow")) {
        SendGameBreak();
    } else if (Is(key, "score")) {
        SendScoreBroadcast(value.ToInt());
    } else if (Is(key, "gamemode")) {
        SendGameReady(value);
    } else if (Is(key, "gameover")) {
        // The score goes first, because SendGameEnd closes the session and can put the game into
        // the host pause.
        SendScoreSubmit(StateInt("score"));
        SendGameEnd();
    } else if (Is(key, "restartbutton")) {
        CheckPortalRestart();
    }
    return false;
}

TString TMsnZylomHandler::GetState(const TString& key, const TString& value)
{
    // Later checks override earlier ones, so "aol" wins over "msn" and "msn" over "zylom"; with
    // none set the caller's value comes back.
    if (Is(key, "systemmode")) {
        TString answer = value;
        if (IsZylomPortalMode())
            answer = "zylom";
        if (IsMsnPortalMode())
            answer = "msn";
        if (mAolHost)
            answer = "aol";
        return answer;
    }
    if (Is(key, "restartbutton"))
        return TString::Format("%d", IsCommercialIntervalOver() ? 1 : 0);
    return value;
}

bool TMsnZylomHandler::QueryRestartMode()
{
    // Asking consumes the request: a second call returns false until the host asks again.
    return TakeRestartRequest();
}

bool TMsnZylomHandler::QueryJumpToMenu()
{
    return TakeJumpToMenuRequest();
}

bool TMsnZylomHandler::QueryMuteGame()
{
    return IsPortalMuted();
}

bool TMsnZylomHandler::QueryPause()
{
    return IsHostPaused();
}

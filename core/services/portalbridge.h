#pragma once
// The bridge to a game portal that runs the game inside its own page or
// client program ("-wnd=" with "-msn" or "-zylom"). The game reports
// loading, readiness, scores, breaks and the end of a game as short texts
// sent to the host; the host pauses and resumes the game, mutes it and asks
// it to restart or to return to its menu. One state for the process; the
// game reaches it through the portal game-state handler. Outside portal
// mode (neither flag set) every operation does nothing and every query
// answers false or 0. Main thread only.
#include "core/platform/string.h"

// Start-up: each adds a portal game-state handler; the first two also set
// their portal flag. The switches are read before the game-state store
// exists, so the handlers wait until the store is made and then join it
// first (AddPendingPortalHandlers).
void InstallMsnPortalHandler();
void InstallZylomPortalHandler();
void InstallAolPortalHandler();
void AddPendingPortalHandlers();
bool IsMsnPortalMode();
bool IsZylomPortalMode();
// Back to the state at start; the platform's teardown calls it.
void ResetPortalBridge();

// Messages to the host.
void SendScoreSubmit(int score);
void SendGameEnd();
// At most one in 5 seconds, and only while a session runs.
void SendScoreBroadcast(int score);
void SendGameBreak();
void SendGameReady(const TString& mode);
void SendLoadBroadcast(int percent);
void SendSessionReady();
void SetPortalGamePaused(bool paused);
// Offers the host a restart once the commercial interval is over and a
// level's score went out (Zylom hosts only).
void CheckPortalRestart();
// Sends the text whole, in records of 8 bytes, then holds the game paused
// until the host resumes it when asked to (never for Zylom hosts).
void SendPortalMessage(const TString& text, bool pauseAfter);

void SetPortalLevel(int level, int sublevel);
void SetPortalGameMute(bool mute);
// Seconds of session time after which a restart is offered; -1 for never.
void SetCommercialInterval(int seconds);
bool IsCommercialIntervalOver();

// Answers for the game-state store. The two requests are taken once.
bool TakeJumpToMenuRequest();
bool TakeRestartRequest();
bool IsHostPaused();
bool IsPortalMuted();
// Milliseconds the host has held the game paused, the pause under way
// included; the platform takes them off its time.
unsigned GetPortalPausedMilliseconds();

// A message kind the host posted (1 to 10).
void OnHostMessage(int kind);

void EnterHostPause();
void LeaveHostPause();
// Silences the sound while the host or the player holds the game, or while
// no session runs (except for Zylom hosts), and gives it back after.
void UpdatePortalMute();

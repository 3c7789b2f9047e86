#pragma once
// The game's side of the social-network dialogs. The dialogs' scripts call
// five global functions to pause and resume the game, ask for the score to
// post, ask for a medal's handle and make sure a player profile exists; the
// name entry and the medal popup reach the dialogs through the two entry
// points below.
struct lua_State;

// Registers the five "Facebook_Callback_" functions in the script state.
void RegisterFacebookCallbacks(lua_State* state);

void Facebook_Callback_ExitPause();
void Facebook_Callback_EnterPause();
// Hands the current profile's score to the script's "Facebook_SetScoreData".
void Facebook_Callback_RequestScoreData();
// The handle of the medal chosen by SetFacebookMedalIndex; empty outside
// the handle table.
const char* Facebook_Callback_GetMedalName();
// True when a player profile exists; otherwise opens the name entry.
bool Facebook_Callback_CheckUsers();

// Finishes a login that waited for the player to make a profile.
void RunCompleteFacebookLoginScript();
void SetFacebookMedalIndex(int index);

// A social-network dialog holds the game.
bool IsFacebookPauseActive();

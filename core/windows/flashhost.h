#pragma once
// A movie from the asset folder played by the system's movie control over
// the game's main window. Before it plays, its text variables can be filled
// from the string tables, so that movies are translated with the game.
#include "core/platform/string.h"

#include <memory>

class TMovieControl;

class TFlashHost {
public:
    explicit TFlashHost(const TString& movieName);
    ~TFlashHost();
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;

    // Opens the control and loads the movie. Translating needs a newer
    // control and fills the movie's texts before it starts; a popup takes
    // the player's clicks itself. False when the movie cannot play; the
    // game is then as it was.
    bool Open(bool loop, bool translate, bool popup);
    bool IsPlaying();
    void SetVariable(const TString& name, const TString& value);
    // The movie's value of the variable; the default when there is no
    // movie, the call fails or the movie does not know the variable.
    TString GetVariable(const TString& name, const TString& defaultValue);
    // Takes the movie down and gives the game back what it took; nothing
    // when no movie is up.
    void Close();

private:
    bool LoadMovie(bool loop, bool translate);
    // The movie's text variables, then every "FLASH_" string-table entry.
    bool Translate();
    bool CallMethod(const char* name, const TString* first, const TString* second, TString* result);
    // The control's major version.
    int GetFlashVersion();

    TString mMovieName;
    std::unique_ptr<TMovieControl> mControl;
    bool mCursorShown = true;
    bool mPopup = false;
    int mWidth = 0;
    int mHeight = 0;
};

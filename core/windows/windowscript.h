#pragma once
// The window script: the interpreter state that runs the window scripts,
// and the movie its scripts may play over the game.
#include "core/platform/string.h"

#include <memory>

class TFlashHost;

class TWindowScript {
public:
    TWindowScript();
    virtual ~TWindowScript();
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    // The movie. Starting opens a new one in place of any before; false
    // when the name is empty or the movie cannot play.
    bool StartMovie(const TString& file, bool translate, bool allowInput);
    // True while an opened movie exists.
    bool IsMovieReady() const;
    bool IsMoviePlaying();
    // The movie's variable while a movie plays, else the default.
    TString GetMovieVariable(const TString& name, const TString& defaultValue);
    // False when no movie plays.
    bool SetMovieVariable(const TString& name, const TString& value);
    // Stops and deletes the movie, if any.
    void CloseMovie();

private:
    std::unique_ptr<TFlashHost> mMovie;
};

#include "core/windows/windowscript.h"

#include "core/windows/flashhost.h"

TWindowScript::TWindowScript() = default;

TWindowScript::~TWindowScript() = default;

bool TWindowScript::StartMovie(const TString& file, bool translate, bool allowInput)
{
    if (file.IsEmpty())
        return false;
    CloseMovie();
    auto movie = std::make_unique<TFlashHost>(file);
    if (!movie->Open(false, translate, allowInput))
        return false;
    mMovie = std::move(movie);
    return true;
}

bool TWindowScript::IsMovieReady() const
{
    return mMovie != nullptr;
}

bool TWindowScript::IsMoviePlaying()
{
    return mMovie && mMovie->IsPlaying();
}

TString TWindowScript::GetMovieVariable(const TString& name, const TString& defaultValue)
{
    if (!IsMoviePlaying())
        return defaultValue;
    return mMovie->GetVariable(name, defaultValue);
}

bool TWindowScript::SetMovieVariable(const TString& name, const TString& value)
{
    if (!IsMoviePlaying())
        return false;
    mMovie->SetVariable(name, value);
    return true;
}

void TWindowScript::CloseMovie()
{
    mMovie.reset();
}

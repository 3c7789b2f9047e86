// What the engine knows of the play statistics.
#include "game/engine/metrics.h"

#include "core/platform/gamestate.h"

namespace engine {

// Forwards the reading and writing of play state to the platform's game state, which is fetched
// once on construction. Without one, writes are dropped and GetState answers an empty string.
// Events, updates, saving and loading have no effect here.
CMetrics::CMetrics() : mGameState(TGameState::Instance())
{
}

bool CMetrics::Save(CSerializableBuffer&)
{
    return true;
}

bool CMetrics::Load(CSerializableBuffer&)
{
    return true;
}

void CMetrics::OnEvent(const tutorials::CCustomEvent&)
{
}

void CMetrics::Update()
{
}

void CMetrics::SetState(const TString& key, const TString& text)
{
    if (mGameState)
        mGameState->SetState(key, text);
}

void CMetrics::SetIntState(const TString& key, int value)
{
    if (mGameState)
        mGameState->SetIntState(key, value);
}

TString CMetrics::GetState(const TString& key)
{
    return mGameState ? mGameState->GetState(key) : TString();
}

} // namespace engine

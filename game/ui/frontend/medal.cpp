// One medal of the medal cabinet.
#include "game/ui/frontend/medal.h"

#include "game/engine/gameengine.h"

namespace ui {

// Gives a medal the framework button's set-up and mouse test, asks for the info box while that
// test succeeds, and builds a medal's text from its description label and parameter.
void CMedal::PostCreate(TWindowStyle& description)
{
    TButton::PostCreate(description);
    SetEnabled(true);
}

bool CMedal::OnMouseMove(TPoint point)
{
    TPoint framework = point;
    if (!TButton::OnMouseMove(framework))
        return false;
    GetWindowManager().ShowMedalInfo(this);
    return true;
}

TString GetMedalText(CWindow& window, int32_t medal)
{
    // The text is empty when there is no core or the index is outside 0 to 24.
    const core::CCore* core = engine::CGameEngine::GetCore();
    if (!core || medal < 0 || medal >= CMedal::kMedalCount)
        return TString();
    TString text = window.LookupString(core->mMedals.GetDescription(medal));
    text.Replace("*", engine::CGameEngine::FormatNumber(core->mMedals.GetParameter(medal)));
    return text;
}

} // namespace ui

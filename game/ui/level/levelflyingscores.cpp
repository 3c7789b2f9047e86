// When a won level closes, each finished building's points rise from it under
// the score label, wait, and glide on the map to the middle of the view where
// the result panel counts them.
#include "game/ui/level/levelflyingscores.h"

#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelstructure.h"

namespace ui {

namespace {

// Where the result panel gathers the points, relative to the view.
constexpr float kTargetX = 400.0f;
constexpr float kTargetY = 390.0f;
// How far the label stands above the number.
constexpr float kLabelAbove = 30.0f;

} // namespace

void CLevelFlyingScores::PostCreate(TWindowStyle& description)
{
    CLevelFlyingTokens::PostCreate(description);
    mSkipped = false;
}

void CLevelFlyingScores::Draw()
{
    mLabel = LookupString("IDS_LEVEL_SCORE");
    CLevelFlyingTokens::Draw();
}

uint32_t CLevelFlyingScores::GetFontId() const
{
    return core::MakeId("FNTS");
}

void CLevelFlyingScores::LaunchScore(CLevelStructure* structure)
{
    const engine::CStructure* building = structure ? structure->GetStructure() : nullptr;
    if (!building)
        return;
    const int32_t points = building->GetPoints();
    Launch(structure, points, engine::CGameEngine::FormatNumber(points));
}

void CLevelFlyingScores::Skip()
{
    mSkipped = true;
}

void CLevelFlyingScores::Aim(TToken& token)
{
    // The target is taken on the map where the view stands at launch.
    const TVec2 view = GetViewOrigin();
    token.mTargetX = view.x + kTargetX;
    token.mTargetY = view.y + kTargetY;
}

void CLevelFlyingScores::OnRisen(TToken& token)
{
    token.mX = token.mRiseX;
    token.mY = token.mRiseY;
}

bool CLevelFlyingScores::Fly(TToken& token)
{
    token.mT += GetDelta();
    if (token.mT > 1.0f)
        return false;
    token.mX = token.mRiseX + (token.mTargetX - token.mRiseX) * token.mT;
    token.mY = token.mRiseY + (token.mTargetY - token.mRiseY) * token.mT;
    return true;
}

void CLevelFlyingScores::DrawToken(const TToken& token, TPoint own, TVec2 view)
{
    const float x = token.mX - view.x - static_cast<float>(own.x);
    const float y = token.mY - view.y - static_cast<float>(own.y);
    const float alpha = token.mPhase == kRising ? token.mT : token.mPhase == kWaiting ? 1.0f : 1.0f - token.mT;
    GetDigits().Draw(x, y - kLabelAbove, mLabel, alpha, 1.0f, true);
    GetDigits().Draw(x, y, token.mText, alpha, 1.0f, true);
}

} // namespace ui

/*
 * Animates one token per launched building through three phases of one second each: it rises and
 * fades in, waits, then glides to a gathering point while fading out. LaunchScore takes a token
 * from a fixed pool and lists it in mActive, OnTimer moves the listed tokens and frees finished
 * ones, and Draw paints them. Positions are kept in map pixels and turned into window pixels only
 * when drawn.
 */
#include "game/ui/levelflyingscores.h"

#include "core/graphics/renderer.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/structure.h"
#include "game/ui/levelflyingtokens.h"
#include "game/ui/levelstructure.h"

#include <algorithm>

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
    CWindow::PostCreate(description);
    mLastTime = mNow = engine::GetGameEngine().GetClock().GetGameTime();
    mDelta = 0.0f;
    // The list holds pointers into mTokens, so it is emptied together with the in-use flags;
    // otherwise a free token could still be listed.
    mActive.clear();
    mSkipped = false;
    for (TToken& token : mTokens)
        token.mInUse = false;
    mDigits.SetFont(engine::GetGameEngine().GetAssets().GetFont(core::MakeId("FNTS")));
    SetTimer(16, true, false, false);
}

void CLevelFlyingScores::LaunchScore(CLevelStructure* structure)
{
    const engine::CStructure* building = structure ? structure->GetStructure() : nullptr;
    if (!building)
        return;
    const auto free = std::find_if(mTokens.begin(), mTokens.end(), [](const TToken& token) { return !token.mInUse; });
    if (free == mTokens.end())
        return;
    TToken& token = *free;
    // A reused token still holds its last flight, so phase and time go back to rising at 0 before
    // it is filled.
    token = TToken();
    token.mInUse = true;
    token.mValue = building->GetPoints();
    token.mText = engine::CGameEngine::FormatNumber(token.mValue);
    const TPoint anchor = structure->GetScreenCentre();
    const TVec2 view = GetViewOrigin();
    token.mStartX = token.mX = static_cast<float>(anchor.x) + view.x;
    token.mStartY = token.mY = static_cast<float>(anchor.y) + view.y;
    token.mRiseX = token.mStartX;
    token.mRiseY = token.mStartY - CLevelFlyingTokens::kRise;
    // The target is fixed at launch: with the view at x 1000 it is 1400 in map pixels, and Draw
    // takes the current view off again.
    token.mTargetX = view.x + kTargetX;
    token.mTargetY = view.y + kTargetY;
    mActive.push_back(&token);
}

void CLevelFlyingScores::Skip()
{
    mSkipped = true;
}

bool CLevelFlyingScores::OnTimer()
{
    // The clock is read even after Skip, so mDelta covers just the time between two timer calls.
    mNow = engine::GetGameEngine().GetClock().GetGameTime();
    mDelta = mNow - mLastTime;
    mLastTime = mNow;
    if (mSkipped)
        return true;
    for (auto it = mActive.begin(); it != mActive.end();) {
        TToken& token = **it;
        token.mT += mDelta;
        if (token.mPhase == kRising) {
            if (token.mT >= 1.0f) {
                token.mPhase = kWaiting;
                token.mT = 0.0f;
                token.mX = token.mRiseX;
                token.mY = token.mRiseY;
            } else {
                token.mX = token.mStartX + (token.mRiseX - token.mStartX) * token.mT;
                token.mY = token.mStartY + (token.mRiseY - token.mStartY) * token.mT;
            }
        } else if (token.mPhase == kWaiting) {
            if (token.mT >= 1.0f) {
                token.mPhase = kGliding;
                token.mT = 0.0f;
            }
        } else if (token.mT > 1.0f) {
            token.mInUse = false;
            // erase returns the next element, so the step at the loop's end must be passed over.
            it = mActive.erase(it);
            continue;
        } else {
            token.mX = token.mRiseX + (token.mTargetX - token.mRiseX) * token.mT;
            token.mY = token.mRiseY + (token.mTargetY - token.mRiseY) * token.mT;
        }
        ++it;
    }
    return true;
}

void CLevelFlyingScores::Draw()
{
    if (mSkipped || mActive.empty())
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const TString label = LookupString("IDS_LEVEL_SCORE");
    TPoint own{0, 0};
    ClientToScreen(own);
    const TVec2 view = GetViewOrigin();
    for (const TToken* token : mActive) {
        const float x = token->mX - view.x - static_cast<float>(own.x);
        const float y = token->mY - view.y - static_cast<float>(own.y);
        // Rising at mT 0.25 gives alpha 0.25, gliding at 0.25 gives 0.75. OnTimer frees a gliding
        // token past 1, so alpha doesn't drop below 0.
        const float alpha = token->mPhase == kRising ? token->mT : token->mPhase == kWaiting ? 1.0f : 1.0f - token->mT;
        mDigits.Draw(x, y - kLabelAbove, label, alpha, 1.0f, true);
        mDigits.Draw(x, y, token->mText, alpha, 1.0f, true);
    }
}

} // namespace ui

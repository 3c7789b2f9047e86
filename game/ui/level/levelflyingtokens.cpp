// The common design of the flying numbers.
#include "game/ui/level/levelflyingtokens.h"

#include "core/graphics/renderer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/budget.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Seconds a token takes to rise and to wait.
constexpr float kPhaseRate = 1.0f;
// Initial flight speed (of the flight parameter, per second) and how fast
// it grows.
constexpr float kStartSpeed = 100.0f;
// Divided by the horizontal distance to the target, this gives the first speed of the flight: a
// token 200 pixels to the side of its counter starts at 50 / 200 = 0.25 of the way per second.
// Near and far tokens thus both set out at about 50 pixels a second sideways.
constexpr float kFlightSpan = 50.0f;
constexpr float kAcceleration = 5.0f;
// The pop at the counter lasts 1/25 s and grows the number by a quarter.
constexpr float kPopRate = 25.0f;
constexpr float kPopGrowth = 0.25f;

} // namespace

CBudget* GetLevelBudget()
{
    return WindowCast<CBudget>(GetWindowManager().GetCached(CWindowManager::Slot::Budget));
}

TVec2 GetViewOrigin()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return TVec2();
    return TVec2(static_cast<float>(level->mViewLeft), static_cast<float>(level->mViewTop));
}

void CLevelFlyingTokens::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mDelta = 0.0f;
    // Launch looks for room by the flags alone, while updating and drawing walk the list, so both
    // are emptied together. A flag left set would keep its record from being used again.
    mActive.clear();
    for (TToken& token : mTokens)
        token.mInUse = false;
    mDigits.SetFont(engine::GetGameEngine().GetAssets().GetFont(GetFontId()));
    StartFrameTimer(*this);
}

CLevelFlyingTokens::TToken* CLevelFlyingTokens::Launch(CLevelStructure* structure, int32_t value,
                                                      const TString& text)
{
    return structure ? Launch(structure->GetScreenCentre(), value, text) : nullptr;
}

CLevelFlyingTokens::TToken* CLevelFlyingTokens::Launch(TPoint anchor, int32_t value, const TString& text)
{
    // The search ends at the capacity of this kind of token, which has to stay within kPoolSize or
    // it would run past the array.
    const auto free = std::find_if(mTokens.begin(), mTokens.begin() + GetCapacity(),
                                   [](const TToken& token) { return !token.mInUse; });
    if (free == mTokens.begin() + GetCapacity())
        return nullptr;
    TToken& token = *free;
    // A used record still holds its last phase, time and arrival flag; the fresh value puts it
    // back to the start of the rise.
    token = TToken();
    token.mInUse = true;
    token.mValue = value;
    token.mText = text;
    token.mSpeed = kStartSpeed;
    const TVec2 view = GetViewOrigin();
    // The anchor is a screen point and becomes a map point here: anchor (300, 200) with the view
    // at (1000, 400) starts at (1300, 600) and rises to (1300, 550).
    token.mStartX = token.mX = static_cast<float>(anchor.x) + view.x;
    token.mStartY = token.mY = static_cast<float>(anchor.y) + view.y;
    token.mRiseX = token.mStartX;
    token.mRiseY = token.mStartY - kRise;
    Aim(token);
    mActive.push_back(&token);
    // The record keeps its address in the pool, so the caller may still adjust it, as the scores
    // do with the rise point.
    return &token;
}

void CLevelFlyingTokens::Aim(TToken& token)
{
    CBudget* budget = GetLevelBudget();
    if (!budget)
        return;
    OnLaunched(*budget, token.mValue);
    // The target is read once, at launch; the token does not follow the counter afterwards.
    // Without a budget bar it stays at (0, 0).
    const TPoint target = GetTarget(*budget);
    token.mTargetX = static_cast<float>(target.x);
    token.mTargetY = static_cast<float>(target.y);
}

bool CLevelFlyingTokens::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    if (IsHeld())
        return true;
    for (auto it = mActive.begin(); it != mActive.end();) {
        TToken& token = **it;
        if (Advance(token)) {
            ++it;
        } else {
            // Releasing takes both steps: the flag lets Launch reuse the record, the erase drops
            // the pointer to it.
            token.mInUse = false;
            it = mActive.erase(it);
        }
    }
    return true;
}

bool CLevelFlyingTokens::Advance(TToken& token)
{
    switch (token.mPhase) {
    case kRising:
        token.mT += kPhaseRate * mDelta;
        if (token.mT >= 1.0f) {
            token.mPhase = kWaiting;
            // Time beyond the full second is dropped, not carried into the wait.
            token.mT = 0.0f;
            OnRisen(token);
        } else {
            token.mX = token.mStartX + (token.mRiseX - token.mStartX) * token.mT;
            token.mY = token.mStartY + (token.mRiseY - token.mStartY) * token.mT;
        }
        return true;
    case kWaiting:
        // This comes before the time check, so even a wait that a single long frame ends is
        // reported once.
        OnWaiting();
        token.mT += kPhaseRate * mDelta;
        if (token.mT >= 1.0f) {
            token.mPhase = kFlying;
            token.mT = 0.0f;
            BeginFlight(token);
        }
        return true;
    default:
        return Fly(token);
    }
}

bool CLevelFlyingTokens::Fly(TToken& token)
{
    switch (token.mPhase) {
    case kFlying:
        if (token.mArriveNow) {
            token.mS = 0.0f;
        } else {
            token.mSpeed += kAcceleration * mDelta;
            // mS is the part of the way still to go, from 1 at the rise point down to 0 at the
            // target.
            token.mS -= token.mSpeed * mDelta;
        }
        if (token.mS < 0.0f || token.mArriveNow) {
            // An overshoot below 0 is cut off, so the lines below put the token exactly on its
            // target.
            token.mS = 0.0f;
            token.mPhase = kArriving;
            token.mT = 0.0f;
        }
        token.mX = token.mDx * token.mS + token.mTargetX;
        // At mS = 1 the bracket is 0 and y is the rise point; at mS = 0 it is -1 and y is mRiseY -
        // mDy, the target. Halfway across, at 0.5, three quarters of the height are already
        // covered.
        token.mY = (token.mS * token.mS - 1.0f) * token.mDy + token.mRiseY;
        return true;
    default:
        // A pop that ended last frame lets the counter catch up.
        if (token.mT == 1.0f) {
            if (CBudget* budget = GetLevelBudget())
                OnArrived(*budget, token.mValue);
            return false;
        }
        // The cap yields exactly 1.0, which the equality test above relies on. At 60 frames a
        // second mT goes 0.42, 0.83, 1.0, and the update after that reports the arrival.
        token.mT = std::min(token.mT + kPopRate * mDelta, 1.0f);
        return true;
    }
}

void CLevelFlyingTokens::BeginFlight(TToken& token)
{
    // From here on the token lives on the screen.
    const TVec2 view = GetViewOrigin();
    token.mRiseX -= view.x;
    token.mRiseY -= view.y;
    token.mDx = token.mRiseX - token.mTargetX;
    token.mDy = token.mRiseY - token.mTargetY;
    token.mS = 1.0f;
    token.mArriveNow = token.mDx == 0.0f;
    // mDx is negative for a counter to the right, hence the absolute value; a zero span is caught
    // first because it would divide by zero.
    token.mSpeed = token.mArriveNow ? 0.0f : std::fabs(kFlightSpan / token.mDx);
}

void CLevelFlyingTokens::Draw()
{
    if (mActive.empty() || IsHeld())
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TPoint own{0, 0};
    ClientToScreen(own);
    const TVec2 view = GetViewOrigin();
    for (const TToken* token : mActive)
        DrawToken(*token, own, view);
}

void CLevelFlyingTokens::DrawToken(const TToken& token, TPoint own, TVec2 view)
{
    float x = token.mX - static_cast<float>(own.x);
    float y = token.mY - static_cast<float>(own.y);
    float alpha = 1.0f;
    float scale = 1.0f;
    switch (token.mPhase) {
    case kRising:
        alpha = scale = token.mT;
        [[fallthrough]];
    case kWaiting:
        // Rising and waiting points are map pixels, so they scroll with the building; Fly writes
        // screen pixels, which need no view.
        x -= view.x;
        y -= view.y;
        break;
    case kArriving:
        alpha = token.mT;
        scale = 1.0f + token.mT * kPopGrowth;
        break;
    default:
        break;
    }
    // A number rising by an edge of the screen is moved in, to be read
    // whole; the counters it flies to stand well inside.
    int width = 0;
    int height = 0;
    mDigits.Measure(token.mText, width, height);
    const float before = scale * static_cast<float>(width / 2);
    const float after = scale * static_cast<float>(width) - before;
    // The number reaches `before` to the left of x and `after` to the right: 20 and 21 for a
    // 41-pixel text at full size. The left limit is applied last, so it wins when the number is
    // wider than the view.
    x = std::max(std::min(x, static_cast<float>(engine::CLevel::kViewWidth - own.x) - after),
                 before - static_cast<float>(own.x));
    mDigits.Draw(x, y, token.mText, alpha, scale, true);
}

} // namespace ui

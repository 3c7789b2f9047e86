// One person near a completed building.
#include "game/ui/level/levelpeople.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmappeople.h"
#include "game/engine/structure.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflyingtokens.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

// Shows a figure at random places beside a building, fading it in and out. Init ties it to the
// building and the map entity, picks a figure and sizes the window; ChooseSpot rolls a place and
// hands it to the entity. OnTimer tests that place with CheckSpot, then turns the stay, the rain
// and the state of the level into mAlpha, which Draw paints with. The entity's mState links them:
// CheckSpot writes it, and OnTimer and Draw go no further when it is 0.
const std::array<CLevelPeople::TWalker, CLevelPeople::kWalkerKinds> CLevelPeople::kWalkers = {{
    {-10, 187, 60, 30}, {-10, 180, 75, 30}, {12, 174, 80, 30}, {-5, 175, 80, 40},
    {-10, 50, 50, 30},  {-5, 55, 80, 30},   {18, 67, 40, 30},  {30, 63, 60, 30},
    {25, 70, 75, 30},   {20, 85, 40, 30},   {40, 58, 50, 30},  {20, 53, 60, 30},
    {20, 65, 60, 30},   {25, 73, 40, 30},   {-5, 90, 100, 30}, {10, 55, 55, 30},
}};

namespace {

// The window reaches beyond the building's picture by these, and people
// stand within the band of the picture's height plus this.
constexpr int kExtraWidth = 300;
constexpr int kExtraHeight = 180;
constexpr int kBandExtra = 60;
constexpr int kSpotBelow = 30;
// The window's bottom edge ends up this far, 90, below the middle of the building's front edge.
constexpr int kWindowBelow = 60 + 30;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

} // namespace

void CLevelPeople::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
}

void CLevelPeople::Init(CLevelStructure* structure, engine::CLevelMapPeople* entity)
{
    mClock.Start(GameTime());
    mAnimTime = 0.0f;
    mAlpha = 0.0f;
    mFadeSpeed = 2.0f;
    mSpotChosen = mResortPending = false;
    mRetryWait = 0.0f;
    mRainGrace = mAfterRain = -1.0f;
    mStructure = structure;
    mEntity = entity;
    const engine::CStructure* site = structure ? structure->GetStructure() : nullptr;
    if (!site || !entity || site->IsKind(engine::CMapEntity::kObstacle)) {
        DetachWindowAnim();
        Hide();
        return;
    }
    // Both at 0 make ChooseSpot roll a new stay.
    mStayTime = mWalkTime = 0.0f;
    const TRect image = site->GetImageRect();
    const int width = image.mRight - image.mLeft;
    const int height = image.mBottom - image.mTop;
    mBandHeight = height + kBandExtra;
    TRandom& random = Engine().GetRandom();
    // The random number stays below 1, so the kind runs from 0 to 15. File numbers begin at 1: a
    // draw of 0.5 gives kind 8, table row 8 and people_09.anm.
    mKind = static_cast<int32_t>(std::floor(random.RandomReal53() * kWalkerKinds));
    char name[32];
    std::snprintf(name, sizeof name, "ui/anims/people_%.2d.anm", mKind + 1);
    mAnimation = Engine().GetAssets().GetAnimation(name);
    const TWalker& walker = kWalkers[static_cast<size_t>(mKind)];
    mAnchorX = walker.mAnchorX;
    mAnchorY = walker.mAnchorY;
    mSizeX = walker.mSizeX;
    mSizeY = walker.mSizeY;
    const int frames = mAnimation ? mAnimation->GetFrameCount() : 0;
    mFrame = static_cast<int32_t>(std::floor(random.RandomReal53() * frames));
    const TVec2& left = site->mFootprint[engine::CMapEntity::kFrontLeft];
    const TVec2& right = site->mFootprint[engine::CMapEntity::kFrontRight];
    const float frontX = (left.x + right.x) / 2.0f;
    const float frontY = (left.y + right.y) / 2.0f;
    // A picture of 200 by 150 gives a window of 500 by 330 and a band 210 high. Size and place
    // must be set before ChooseSpot, which reads both.
    SetSize(width + kExtraWidth, height + kExtraHeight);
    MoveTo(static_cast<int>(frontX - static_cast<float>(width + kExtraWidth) / 2.0f),
           static_cast<int>(frontY - static_cast<float>(height + kExtraHeight) + kWindowBelow));
    ChooseSpot();
    StartFrameTimer(*this);
    mActive = true;
}

void CLevelPeople::ChooseSpot()
{
    TRandom& random = Engine().GetRandom();
    // A stay is rolled only when the last one is used up; a spot given up because it didn't fit
    // keeps the time that was left. The exact comparison works because the fields are set to 0,
    // not counted down to it.
    if (mStayTime == 0.0f && mWalkTime == 0.0f) {
        mStayTime = 0.0f;
        mWalkTime = static_cast<float>(random.RandomRange(kMinStay, kMaxStay));
    }
    mAnimTime = 0.0f;
    const float x = random.RandomFloat() * static_cast<float>(GetWidth());
    // With height 330 and band 210, a draw of 0 gives 330 - 210 + 30 = 150 and one near 1 gives
    // almost 360. CheckSpot then turns down footprints that reach outside the window.
    const float y = static_cast<float>(GetHeight()) - static_cast<float>(mBandHeight) * (1.0f - random.RandomFloat()) +
                    kSpotBelow;
    if (mEntity && mStructure) {
        // The entity gets the spot with the window's corner added, while the offsets below keep it
        // relative to the window for Draw. Both are cut to whole numbers alike.
        mEntity->Setup(mStructure->GetStructure(), GetRect().mLeft + static_cast<int32_t>(x),
                       GetRect().mTop + static_cast<int32_t>(y), static_cast<float>(mSizeX),
                       static_cast<float>(mSizeY));
    }
    mOffsetX = static_cast<int32_t>(x);
    mOffsetY = static_cast<int32_t>(y);
    mSpotChosen = true;
    mResortPending = true;
}

bool CLevelPeople::CheckSpot()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    // Leaves mState as it was, unlike a failed test further down.
    if (!mEntity || !level)
        return false;
    const TVec2 view = GetViewOrigin();
    TPoint topLeft{static_cast<int>(mEntity->mFootprint[engine::CMapEntity::kFrontLeft].x - view.x),
                   static_cast<int>(mEntity->mFootprint[engine::CMapEntity::kBackLeft].y - view.y)};
    TPoint bottomRight{static_cast<int>(mEntity->mFootprint[engine::CMapEntity::kBackRight].x - view.x),
                       static_cast<int>(mEntity->mFootprint[engine::CMapEntity::kFrontRight].y - view.y)};
    ScreenToClient(topLeft);
    ScreenToClient(bottomRight);
    const bool inside = topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= GetWidth() &&
                        bottomRight.y <= GetHeight();
    // The level is asked only if the footprint lies inside the window; 0 means the place is free.
    const bool fits = inside && level->CheckEntityPosition(mEntity) == 0;
    mEntity->mState = fits ? 1 : 0;
    return fits;
}

bool CLevelPeople::OnTimer()
{
    const engine::CStructure* site = mStructure ? mStructure->GetStructure() : nullptr;
    mDelta = mClock.Elapsed(GameTime());
    mAnimTime += mDelta;
    const int frames = mAnimation ? mAnimation->GetFrameCount() : 0;
    if (frames > 0)
        mFrame = static_cast<int32_t>(std::floor(mAnimTime / kFrameTime)) % frames;
    mRetryWait = std::max(mRetryWait - mDelta, 0.0f);
    // During a retry wait the rain, stay and fade values stand still as well.
    if (!site || !mEntity || !site->IsComplete() || mRetryWait > 0.0f)
        return true;

    if (!CheckSpot()) {
        ChooseSpot();
        // The wait of up to 15 s keeps a crowded building from rolling a new spot at each tick.
        mRetryWait = static_cast<float>(Engine().GetRandom().RandomReal53()) * kMaxRetryWait;
    } else if (mResortPending) {
        mResortPending = false;
        if (CLevel* view = GetWindowManager().GetLevel())
            view->SortWindows();
        mActive = false;
    }
    if (!mEntity->mState)
        return true;

    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const bool raining = level && level->IsRaining();
    if (raining) {
        // -1 means that no shower is being counted. Rain that returns before the wait after it is
        // over finds both counters set and goes on with what is left of them.
        if (mRainGrace == -1.0f) {
            mRainGrace = kRainGrace;
            mAfterRain = kAfterRain;
        }
        mRainGrace = std::max(mRainGrace - mDelta, 0.0f);
    } else if (mAfterRain != -1.0f) {
        mAfterRain = std::max(mAfterRain - mDelta, 0.0f);
    }
    // A shower shorter than the grace leaves the grace above 0: the end of
    // the wait after it is enough, or people would stay away for good.
    if (!raining && mAfterRain == 0.0f)
        mRainGrace = mAfterRain = -1.0f;

    // From 0 this drops below 0 and is put back, so it is mWalkTime that runs down from the rolled
    // 10 to 60 s.
    mStayTime -= mDelta;
    if (mStayTime < 0.0f) {
        mStayTime = 0.0f;
        mWalkTime -= mDelta;
    }

    const CLevel* view = GetWindowManager().GetLevel();
    const bool fadeOut = (level && level->IsSkunkPresent()) || mStayTime > 0.0f || mWalkTime < 0.0f || !view ||
                         view->IsPlacing() || (raining && mRainGrace <= 0.0f) || (!raining && mAfterRain >= 0.0f);
    // At 2 per second a full fade takes half a second.
    mAlpha = std::clamp(mAlpha + (fadeOut ? -2.0f : mFadeSpeed) * mDelta, 0.0f, 1.0f);

    // Back at 0, the next tick takes it below 0 again, so the fade-out goes on until alpha is 0.
    // Only then does ChooseSpot run, and finding both times at 0 it rolls a new stay.
    if (mWalkTime < 0.0f) {
        mWalkTime = 0.0f;
        if (mAlpha <= 0.0f)
            ChooseSpot();
    }
    return true;
}

bool CLevelPeople::IsShown() const
{
    const engine::CStructure* site = mStructure ? mStructure->GetStructure() : nullptr;
    // Alpha plays no part, so a fully faded person still counts as shown.
    return mEntity && mEntity->mState && site && site->IsComplete();
}

void CLevelPeople::Draw()
{
    if (!IsShown() || !mAnimation)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    mAnimation->SetCurrentFrame(mFrame);
    int x = 0;
    int y = 0;
    mAnimation->GetFrameRegistration(mFrame, x, y);
    TDrawParams params(TVec2(), mAlpha, 1.0f, TDrawParams::kUsePivot);
    // Puts the frame point at registration plus anchor on the chosen spot. With registration 0, 0,
    // anchor -10, 187 and spot 200, 250 the pivot is -210, -63.
    params.mPivot = TVec2(static_cast<float>(x + mAnchorX - mOffsetX), static_cast<float>(y + mAnchorY - mOffsetY));
    params.mBlendMode = TRenderer::kBlendNormal;
    mAnimation->Draw(params);
}

} // namespace ui

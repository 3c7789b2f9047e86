/*
 * Plays a short show over a building when its construction phase reaches mNextStep. PostCreate
 * gathers the child windows and textures, and Init, which needs them, ties the window to a
 * structure and places it. From then on OnTimer starts the show, moves the label and both rockets
 * by the time passed since the last tick, and ends it once the label has faded and both rockets
 * are done. The label and the climb follow mT, which runs from 0 to 1 with a hold at 0.5, while
 * Draw paints the rockets of a completed building.
 */
#include "game/ui/levelstructurefireworks.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/structure.h"
#include "game/ui/levelstructure.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kSoundCompleted = core::MakeId("BACM");
// The label starts 40 pixels below its bitmap's place and ends 40 above.
constexpr float kLabelTravel = 40.0f;
// Where the rockets sit on their first-stage bitmaps.
constexpr float kBlueHomeX = 10.0f;
constexpr float kRedHomeX = 50.0f;
constexpr float kHomeY = 60.0f;
// The window stands this far above the site's front edge.
constexpr int kAboveFront = 300;
// Random burst points, in the window.
constexpr int kBurstLeft = 175;
constexpr int kBurstRight = 275;
constexpr int kBurstTop = 140;
constexpr int kBurstBottom = 200;

} // namespace

void CLevelStructureFireworks::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CGameEngine& engine = engine::GetGameEngine();
    mLastTime = mNow = engine.GetClock().GetGameTime();
    mPlaying = false;
    mNextStep = 1;
    mStepText = WindowCast<TText>(FindChild("Text_Step_Completed", -1), &TText::Create);
    mBuildingText = WindowCast<TText>(FindChild("Text_Building_Completed", -1), &TText::Create);
    mStepBitmap = WindowCast<TImage>(FindChild("Bitmap_Step_Completed", -1), &TImage::Create);
    mBuildingBitmap = WindowCast<TImage>(FindChild("Bitmap_Building_Completed", -1), &TImage::Create);
    mBlueFirstStage = WindowCast<TImage>(FindChild("Bitmap_Firework_Blue_FirstStage", -1), &TImage::Create);
    mRedFirstStage = WindowCast<TImage>(FindChild("Bitmap_Firework_Red_FirstStage", -1), &TImage::Create);
    if (mStepBitmap) {
        // A bitmap whose top is 100 gives a path from 140 up to 60, passing its own place when mT
        // is 0.5.
        mLabelX = static_cast<float>(mStepBitmap->GetRect().mLeft);
        mLabelStartY = static_cast<float>(mStepBitmap->GetRect().mTop) + kLabelTravel;
        mLabelEndY = static_cast<float>(mStepBitmap->GetRect().mTop) - kLabelTravel;
    }
    mHold = kHoldTime;
    mBurstTime = kBurstTime;
    TRocket& blue = mRockets[0];
    TRocket& red = mRockets[1];
    blue.mBurst = engine.GetAssets().GetAnimation("ui/anims/firework_blue_end.anm");
    red.mBurst = engine.GetAssets().GetAnimation("ui/anims/firework_red_end.anm");
    blue.mClimbX = 20.0f;
    blue.mClimbY = -320.0f;
    red.mClimbX = -30.0f;
    red.mClimbY = -300.0f;
    blue.mFirstStage = mBlueFirstStage ? mBlueFirstStage->GetTexture() : nullptr;
    red.mFirstStage = mRedFirstStage ? mRedFirstStage->GetTexture() : nullptr;
    // The first-stage windows serve only as the source of texture and start position; Draw paints
    // the moving rockets itself.
    SetWindowVisible(mBlueFirstStage, false);
    SetWindowVisible(mRedFirstStage, false);
    SetTimer(16, true, false, false);
}

void CLevelStructureFireworks::Init(CLevelStructure* structure)
{
    mStructure = structure;
    const engine::CStructure* entity = structure ? structure->GetStructure() : nullptr;
    if (!entity)
        return;
    const TVec2& p1 = entity->mFootprint[engine::CMapEntity::kFrontLeft];
    const TVec2& p3 = entity->mFootprint[engine::CMapEntity::kFrontRight];
    // Centres the window on the middle of the front edge, 5 pixels to the right: corners at x 100
    // and 300 with a width of 450 give 200 - 225 + 5 = -20.
    MoveTo(static_cast<int>(p1.x + (p3.x - p1.x) / 2.0f) - GetWidth() / 2 + 5,
           static_cast<int>(p1.y + (p3.y - p1.y) / 2.0f) - kAboveFront);
    if (mBlueFirstStage) {
        mRockets[0].mHomeX = static_cast<float>(mBlueFirstStage->GetRect().mLeft) + kBlueHomeX;
        mRockets[0].mHomeY = static_cast<float>(mBlueFirstStage->GetRect().mTop) + kHomeY;
    }
    if (mRedFirstStage) {
        mRockets[1].mHomeX = static_cast<float>(mRedFirstStage->GetRect().mLeft) + kRedHomeX;
        mRockets[1].mHomeY = static_cast<float>(mRedFirstStage->GetRect().mTop) + kHomeY;
    }
}

void CLevelStructureFireworks::StartShow(bool completed)
{
    Show();
    mT = 0.0f;
    mBurstTime = kBurstTime;
    mHold = kHoldTime;
    mPlaying = true;
    // Frame 0 also makes a rocket live again after the -1 of the last show. Step shows run the
    // rockets too, though Draw paints them only for a completed building.
    for (TRocket& rocket : mRockets) {
        rocket.mBurstFrame = 0;
        rocket.mBurstTime = 0.0f;
        rocket.mX = rocket.mHomeX;
        rocket.mY = rocket.mHomeY;
    }
    mCompletedShow = completed;
    SetWindowVisible(mStepBitmap, !completed);
    SetWindowVisible(mBuildingBitmap, completed);
    if (completed)
        engine::GetGameEngine().PlaySound(kSoundCompleted, false);
}

bool CLevelStructureFireworks::OnTimer()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    if (!entity)
        return true;
    mNow = engine::GetGameEngine().GetClock().GetGameTime();
    mDelta = mNow - mLastTime;
    mLastTime = mNow;
    // The time is already updated here, so a show that starts after a long wait doesn't begin with
    // a large mDelta.
    if (entity->GetPhaseIndex() < mNextStep)
        return true;
    if (!mPlaying)
        StartShow(entity->IsComplete());

    mT += mSpeed * mDelta;
    mBurstTime -= mDelta;
    // Holds mT at 0.5 until mHold is used up: about 0.5 seconds up, 1.5 held and 0.5 down, so 2.5
    // in all at mSpeed 1.
    if (mT >= 0.5f && mHold > 0.0f) {
        mT = 0.5f;
        mHold -= mDelta;
    }
    mT = std::min(mT, 1.0f);
    mLabelAlpha = 2.0f * mT;
    // Folds the upper half back: mT 0.25 and 0.75 both give 0.5, and the hold at 0.5 gives full
    // alpha.
    if (mLabelAlpha > 1.0f)
        mLabelAlpha = 2.0f - mLabelAlpha;
    TText* text = mCompletedShow ? mBuildingText : mStepText;
    TImage* bitmap = mCompletedShow ? mBuildingBitmap : mStepBitmap;
    if (text)
        text->SetAlpha(mLabelAlpha);
    if (bitmap) {
        bitmap->SetAlpha(mLabelAlpha);
        bitmap->MoveTo(static_cast<int>(mLabelX), static_cast<int>(mLabelStartY + (mLabelEndY - mLabelStartY) * mT));
    }
    for (TRocket& rocket : mRockets)
        AdvanceRocket(rocket);
    // A burst may outlast the label, so both are awaited. The next show then needs a phase beyond
    // the one reached by now.
    if (mT >= 1.0f && mRockets[0].mBurstFrame == -1 && mRockets[1].mBurstFrame == -1) {
        mPlaying = false;
        mNextStep = entity->GetPhaseIndex() + 1;
        Hide();
    }
    return true;
}

void CLevelStructureFireworks::AdvanceRocket(TRocket& rocket)
{
    if (rocket.mBurstFrame == -1)
        return;
    // Climbing for about 0.5 seconds at -320 per second lifts the blue rocket some 160 pixels.
    if (mT < 0.5f) {
        rocket.mX += rocket.mClimbX * mDelta;
        rocket.mY += rocket.mClimbY * mDelta;
        return;
    }
    rocket.mBurstTime += mDelta;
    rocket.mBurstFrame = static_cast<int32_t>(rocket.mBurstTime / kBurstFrameTime);
    const int frames = rocket.mBurst ? rocket.mBurst->GetFrameCount() : 0;
    if (rocket.mBurstTime < static_cast<float>(frames) * kBurstFrameTime)
        return;
    // This mBurstTime is the show's countdown, which also runs during the climb; the rocket's own
    // counts up. With 10 frames a burst takes 0.8 seconds: the first ends at about 1.3, a second
    // starts and ends at 2.1, past 1.5, so the rocket is done.
    if (mBurstTime < 0.0f) {
        rocket.mBurstFrame = -1;
        return;
    }
    TRandom& random = engine::GetGameEngine().GetRandom();
    rocket.mBurstTime = 0.0f;
    rocket.mBurstFrame = 0;
    rocket.mX = static_cast<float>(random.RandomRange(kBurstLeft, kBurstRight));
    rocket.mY = static_cast<float>(random.RandomRange(kBurstTop, kBurstBottom));
}

void CLevelStructureFireworks::Draw()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    if (!entity || !entity->IsComplete())
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    for (const TRocket& rocket : mRockets) {
        if (rocket.mBurstFrame == -1)
            continue;
        if (mT < 0.5f) {
            if (rocket.mFirstStage)
                rocket.mFirstStage->DrawAt(rocket.mX, rocket.mY);
            continue;
        }
        // An animation without frames leaves the index at 0, which this test catches as out of
        // range.
        if (!rocket.mBurst || rocket.mBurstFrame >= rocket.mBurst->GetFrameCount())
            continue;
        rocket.mBurst->SetCurrentFrame(rocket.mBurstFrame);
        int x = 0;
        int y = 0;
        rocket.mBurst->GetFrameRegistration(rocket.mBurstFrame, x, y);
        const TRect extent = rocket.mBurst->GetBoundingExtent();
        TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        // The draw position is zero, so the rocket's place enters through the pivot with its sign
        // turned: mX 200, x 0 and an extent 100 wide give -150.
        params.mPivot = TVec2(static_cast<float>(x) - rocket.mX + static_cast<float>(extent.mRight - extent.mLeft) / 2.0f,
                              static_cast<float>(y) - rocket.mY + static_cast<float>(extent.mBottom - extent.mTop) / 2.0f);
        params.mBlendMode = TRenderer::kBlendNormal;
        rocket.mBurst->Draw(params);
    }
}

} // namespace ui

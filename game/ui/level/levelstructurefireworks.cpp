// Celebrates a site's progress.
#include "game/ui/level/levelstructurefireworks.h"

#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelstructure.h"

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
// Random burst points, in the window, both ends included.
constexpr TRect kBurstArea{175, 140, 275, 200};

// Passed to the rockets' Step as a plain function, so their burst points are drawn from the game's
// own random generator.
int GameRandomRange(int a, int b)
{
    return engine::GetGameEngine().GetRandom().RandomRange(a, b);
}

} // namespace

// Gathers what the shows need and leaves the display idle. Init must come later, because it reads
// the rectangles of the first-stage images bound here.
void CLevelStructureFireworks::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CGameEngine& engine = engine::GetGameEngine();
    mClock.Start(GameTime());
    mPlaying = false;
    mNextStep = 1;
    mStepText = WindowCast<TText>(FindChild("Text_Step_Completed", -1), &TText::Create);
    mBuildingText = WindowCast<TText>(FindChild("Text_Building_Completed", -1), &TText::Create);
    mStepBitmap = WindowCast<TImage>(FindChild("Bitmap_Step_Completed", -1), &TImage::Create);
    mBuildingBitmap = WindowCast<TImage>(FindChild("Bitmap_Building_Completed", -1), &TImage::Create);
    mBlueFirstStage = WindowCast<TImage>(FindChild("Bitmap_Firework_Blue_FirstStage", -1), &TImage::Create);
    mRedFirstStage = WindowCast<TImage>(FindChild("Bitmap_Firework_Red_FirstStage", -1), &TImage::Create);
    // The label's home is read here because OnTimer moves the bitmap during a show. With its top
    // at 100, the label starts at 140, holds at 100 halfway through and ends at 60.
    if (mStepBitmap) {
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
    // The first-stage images lend their textures to the rockets and their rectangles to Init. The
    // windows themselves are hidden, since Draw paints the rockets.
    blue.mFirstStage = mBlueFirstStage ? mBlueFirstStage->GetTexture() : nullptr;
    red.mFirstStage = mRedFirstStage ? mRedFirstStage->GetTexture() : nullptr;
    SetWindowVisible(mBlueFirstStage, false);
    SetWindowVisible(mRedFirstStage, false);
    StartFrameTimer(*this);
}

// Centres the window on the middle of the site's front edge. With corners at x 200 and 300 and a
// window 400 wide, the left side goes to 250 - 200 + 5 = 55. Without a site the rockets keep their
// old start points, and OnTimer does nothing either.
void CLevelStructureFireworks::Init(CLevelStructure* structure)
{
    mStructure = structure;
    const engine::CStructure* entity = structure ? structure->GetStructure() : nullptr;
    if (!entity)
        return;
    const TVec2& p1 = entity->mFootprint[engine::CMapEntity::kFrontLeft];
    const TVec2& p3 = entity->mFootprint[engine::CMapEntity::kFrontRight];
    MoveTo(static_cast<int>(p1.x + (p3.x - p1.x) / 2.0f) - GetWidth() / 2 + 5,
           static_cast<int>(p1.y + (p3.y - p1.y) / 2.0f) - kAboveFront);
    if (mBlueFirstStage) {
        mRockets[0].mStartX = static_cast<float>(mBlueFirstStage->GetRect().mLeft) + kBlueHomeX;
        mRockets[0].mStartY = static_cast<float>(mBlueFirstStage->GetRect().mTop) + kHomeY;
    }
    if (mRedFirstStage) {
        mRockets[1].mStartX = static_cast<float>(mRedFirstStage->GetRect().mLeft) + kRedHomeX;
        mRockets[1].mStartY = static_cast<float>(mRedFirstStage->GetRect().mTop) + kHomeY;
    }
}

// Resets the timers and rockets for a new run. The kind of show is stored in mCompletedShow, so
// OnTimer goes on animating the label that was chosen at the start.
void CLevelStructureFireworks::StartShow(bool completed)
{
    Show();
    mT = 0.0f;
    mBurstTime = kBurstTime;
    mHold = kHoldTime;
    mPlaying = true;
    for (TRocket& rocket : mRockets)
        rocket.Launch();
    mCompletedShow = completed;
    SetWindowVisible(mStepBitmap, !completed);
    SetWindowVisible(mBuildingBitmap, completed);
    SetWindowVisible(mStepText, !completed);
    SetWindowVisible(mBuildingText, completed);
    // The badge says what the site gained: one more step of its count, or
    // the whole building.
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    if (mStepText && entity && !completed) {
        TString text = LookupString("IDS_LEVEL_STEP_COMPLETED");
        // Each call fills one star, so the order matters: the first star takes the phases done and
        // the second the total, as in 2 and 5.
        text.Replace("*", engine::CGameEngine::FormatNumber(entity->GetPhaseIndex()));
        text.Replace("*", engine::CGameEngine::FormatNumber(entity->GetPhaseCount()));
        mStepText->SetLabel(text);
    }
    if (mBuildingText && completed)
        mBuildingText->SetLabel(LookupString("IDS_LEVEL_BUILDING_COMPLETED"));
    if (completed)
        engine::GetGameEngine().PlaySound(kSoundCompleted, false);
}

// Waits until the site's phase index reaches mNextStep, then plays one show from start to end. The
// label and the rockets share the progress mT, while mHold and mBurstTime count down in seconds.
bool CLevelStructureFireworks::OnTimer()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    if (!entity)
        return true;
    // The clock is read before the step check so that it keeps running while idle; otherwise the
    // first frame of a show would get the whole wait as its delta.
    mDelta = mClock.Elapsed(GameTime());
    if (entity->GetPhaseIndex() < mNextStep)
        return true;
    if (!mPlaying)
        StartShow(entity->IsComplete());

    mT += mSpeed * mDelta;
    mBurstTime -= mDelta;
    // At speed 1 the label rises for half a second, stands at 0.5 until the 1.5 seconds of mHold
    // are used up, then takes another half second to reach 1: about 2.5 seconds in all.
    if (mT >= 0.5f && mHold > 0.0f) {
        mT = 0.5f;
        mHold -= mDelta;
    }
    mT = std::min(mT, 1.0f);
    // The alpha climbs to 1 at the halfway point and falls back: progress 0.25 gives 0.5, 0.5
    // gives 1, 0.75 gives 1.5 and so 0.5 again.
    mLabelAlpha = 2.0f * mT;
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
        rocket.Step(mT < 0.5f, mDelta, mBurstTime >= 0.0f, kBurstArea, GameRandomRange);
    // The show ends when the label is gone and neither rocket has a burst frame left. This holds
    // for a step's show too, although its rockets are not drawn.
    if (mT >= 1.0f && mRockets[0].mBurstFrame == -1 && mRockets[1].mBurstFrame == -1) {
        mPlaying = false;
        // Counted from the current index, not from the step that began the show: if the index went
        // from 1 to 2 meanwhile, the next show waits for 3.
        mNextStep = entity->GetPhaseIndex() + 1;
        Hide();
    }
    return true;
}

void CLevelStructureFireworks::Draw()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    // The rockets are stepped in both kinds of show but painted only for a completed site; the
    // labels are child windows and need no drawing here.
    if (!entity || !entity->IsComplete())
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    for (const TRocket& rocket : mRockets)
        rocket.Draw(mT < 0.5f, 1.0f, TRenderer::kBlendNormal);
}

} // namespace ui

// The fireworks over a part just built on the estate map.
#include "game/ui/between/metastructurefireworks.h"

#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/windows/image.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kLaunchSound = core::MakeId("LVLU");
// The rockets wait two seconds, then climb for half a second, hold their
// bursts for 1.5 s and keep bursting while 2.5 s of the show remain.
constexpr float kStartPhase = -2.0f;
constexpr float kHoldTime = 1.5f;
constexpr float kBurstTime = 2.5f;
// Where the rockets burst again, in the window, both ends included.
constexpr TRect kBurstArea{190, 140, 280, 200};

// An integer from a to b, both included, from the platform's generator:
// a 53-bit real made of two of its outputs.
int PlatformRandomRange(int a, int b)
{
    TApplication* application = TApplication::Instance();
    if (!application)
        return a;
    const uint32_t high = application->Random() >> 5;
    const uint32_t low = application->Random() >> 6;
    const double real = (static_cast<double>(high) * 67108864.0 + static_cast<double>(low)) / 9007199254740992.0;
    return a + static_cast<int>(real * (static_cast<double>(b) - a + 1.0));
}

bool IsGameHeld()
{
    const CWindowManager& manager = GetWindowManager();
    return manager.IsShown(CWindowManager::Slot::Quit) || manager.IsShown(CWindowManager::Slot::Paused);
}

} // namespace

void CMetaStructureFireworks::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    engine::CGameEngine& engine = engine::GetGameEngine();
    mClock.Start(InterfaceTime());
    mTarget = nullptr;
    mBlueFirstStage = FindChild("Bitmap_Firework_Blue_FirstStage", -1);
    mRedFirstStage = FindChild("Bitmap_Firework_Red_FirstStage", -1);
    SetWindowVisible(mBlueFirstStage, false);
    SetWindowVisible(mRedFirstStage, false);
    auto texture = [](TWindow* window) {
        auto* image = WindowCast<TImage>(window, &TImage::Create);
        return image ? image->GetTexture() : nullptr;
    };
    mRockets[0].mFirstStage = texture(mBlueFirstStage);
    mRockets[1].mFirstStage = texture(mRedFirstStage);
    mRockets[0].mBurst = engine.GetAssets().GetAnimation("ui/anims/firework_blue_end.anm");
    mRockets[1].mBurst = engine.GetAssets().GetAnimation("ui/anims/firework_red_end.anm");
    // Blue drifts right, red left, both upwards, in pixels per second.
    mRockets[0].mClimbX = 10.0f / 5.0f;
    mRockets[0].mClimbY = -320.0f / 3.0f;
    mRockets[1].mClimbX = -15.0f / 5.0f;
    mRockets[1].mClimbY = -300.0f / 3.0f;
    mHold = kHoldTime;
    for (TRocket& rocket : mRockets)
        rocket.mBurstFrame = -1;
}

void CMetaStructureFireworks::Start(TWindow* part)
{
    if (!part)
        return;
    mTarget = part;
    const TRect rect = part->GetRect();
    MoveTo(rect.mLeft + (rect.mRight - rect.mLeft) / 2 - GetWidth() / 2 + 5,
           rect.mTop + (rect.mBottom - rect.mTop) / 2 - 120);
    const TWindow* stages[] = {mBlueFirstStage, mRedFirstStage};
    for (size_t i = 0; i < mRockets.size(); ++i) {
        if (stages[i]) {
            mRockets[i].mStartX = static_cast<float>(stages[i]->GetRect().mLeft + 20);
            mRockets[i].mStartY = static_cast<float>(stages[i]->GetRect().mTop);
        }
    }
    Show();
    mClock.Start(InterfaceTime());
    mLaunchSound = true;
    mRunning = false;
    StartFrameTimer(*this);
}

bool CMetaStructureFireworks::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!mTarget || !IsVisible() || IsGameHeld())
        return true;
    if (!mRunning) {
        Show();
        mPhase = kStartPhase;
        mRemaining = kBurstTime;
        mRunning = true;
        mHold = kHoldTime;
        for (TRocket& rocket : mRockets)
            rocket.Launch();
    }
    mPhase += mPhaseRate * mDelta;
    if (mPhase < 0.0f)
        return true;
    if (mLaunchSound) {
        mLaunchSound = false;
        engine::GetGameEngine().PlaySound(kLaunchSound, false);
    }
    mRemaining -= mDelta;
    if (mPhase >= 0.5f && mHold > 0.0f) {
        mPhase = 0.5f;
        mHold -= mDelta;
    }
    mPhase = std::min(mPhase, 1.0f);
    for (TRocket& rocket : mRockets)
        rocket.Step(mPhase < 0.5f, mDelta, mRemaining >= 0.0f, kBurstArea, PlatformRandomRange);
    if (mPhase >= 1.0f && mRockets[0].mBurstFrame == -1 && mRockets[1].mBurstFrame == -1) {
        mTarget = nullptr;
        mRunning = false;
        CWindow::Hide();
    }
    return true;
}

void CMetaStructureFireworks::Draw()
{
    if (mPhase < 0.0f || !mRunning)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // The bursts show at half size.
    for (const TRocket& rocket : mRockets)
        rocket.Draw(mPhase < 0.5f, 0.5f);
}

} // namespace ui

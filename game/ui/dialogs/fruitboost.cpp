// The fruit boost indicator.
#include "game/ui/dialogs/fruitboost.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/core/core.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/workermanager.h"
#include "game/ui/widgets/screencover.h"

namespace ui {

namespace {

// Zero when no game data is loaded; OnTimer tests for that before dividing.
float BonusDuration()
{
    const core::CCore* data = engine::CGameEngine::GetCore();
    return data ? data->mBonusDuration : 0.0f;
}

bool IsBoostRunning()
{
    const engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    return workers && workers->mBoostActive;
}

} // namespace

CFruitBoost::CFruitBoost()
{
    // Paired with Detach in the destructor, so the engine does not notify a destroyed window.
    engine::GetGameEngine().Attach(this);
}

CFruitBoost::~CFruitBoost()
{
    engine::GetGameEngine().Detach(this);
}

void CFruitBoost::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // The base version hides at once, while this class's own Hide only starts the fade.
    CWindow::Hide();
    mBar = FindChild("Bitmap_FruitBoost_Bar", -1);
    // The full width is kept because OnTimer resizes the bar itself and needs an unchanging
    // reference.
    mBarWidth = mBar ? static_cast<float>(mBar->GetWidth()) : 0.0f;
    mBasket = engine::GetGameEngine().GetAssets().GetAnimation("ui/anims/fruit_basket.anm");
    mFade = 0.0f;
    mFadeRate = -3.0f;
}

float CFruitBoost::GetTime() const
{
    const engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    // Time left counts only while the boost is active; otherwise the result is zero.
    return workers && workers->mBoostActive ? workers->mBoostTimeLeft : 0.0f;
}

void CFruitBoost::Notify(const engine::CGameEngineChanges& changes)
{
    if (!(changes.mFlags & engine::CGameEngineChanges::kWorkerBoost))
        return;
    Show();
    StartFrameTimer(*this);
}

void CFruitBoost::Show()
{
    StartFadeIn(mFade, mFadeRate, 3.0f);
    mClock.Start(GameTime());
    CWindow::Show();
    // Runs one step at once, so the bar and basket match the boost before the first timer tick.
    OnTimer();
}

void CFruitBoost::Hide()
{
    // The window stays visible until OnTimer sees the fade end and calls OnFadedOut.
    StartFadeOut(mFade, mFadeRate, 3.0f);
}

void CFruitBoost::OnFadedOut()
{
    CWindow::Hide();
}

bool CFruitBoost::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    if (StepFade(mFade, mFadeRate, mDelta))
        OnFadedOut();
    const float duration = BonusDuration();
    // With 5 of 20 seconds left this is 0.25, so a bar 200 pixels wide shrinks to 50.
    const float left = duration > 0.0f ? GetTime() / duration : 0.0f;
    if (mBar)
        mBar->SetSize(static_cast<int>(left * mBarWidth), mBar->GetHeight());
    if (mBasket) {
        // The basket runs opposite to the bar: 0.25 left of 8 frames gives frame 6.
        const int frame = static_cast<int>(static_cast<float>(mBasket->GetFrameCount()) * (1.0f - left));
        // With nothing left the result equals the frame count, one past the end, so the previous
        // frame stays.
        if (frame >= 0 && frame < mBasket->GetFrameCount())
            mBasketFrame = frame;
    }
    if (!IsBoostRunning())
        Hide();
    SetSubtreeAlpha(mFade);
    return true;
}

void CFruitBoost::Draw()
{
    if (!mBasket)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begins a 2D pass only if none is running; false tells the scope that this call did not begin
    // one.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    mBasket->SetCurrentFrame(mBasketFrame);
    // The basket's picture fills the window from its top-left.
    TDrawParams params(TVec2(), mFade, 1.0f, TDrawParams::kUsePivot);
    mBasket->Draw(params);
}

} // namespace ui

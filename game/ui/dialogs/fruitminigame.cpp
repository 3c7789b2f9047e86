// The fruit game over the level.
#include "game/ui/dialogs/fruitminigame.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/windows/text.h"
#include "game/core/core.h"
#include "game/core/corecontainer.h"
#include "game/core/fruittree.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

// Runs one round of catching fruit, driven by the frame timer. SetTree has to come before Show: it
// picks the art, hangs the fruit and zeroes the count, while Show starts the countdown, the fade
// and the sounds. OnTimer then carries the round through play, result and fade-out; mResultLeft
// tells play from result, and the sign of mFadeRate tells opening from closing. Once the fade
// drops below zero, OnFinished returns the gardeners and starts the boost. PostDraw paints from
// the slots and fruit arrays that OnTimer has advanced.
constexpr uint32_t kGardeners = core::MakeId("GARD");
constexpr uint32_t kSoundTune = core::MakeId("TFMS");
constexpr uint32_t kSoundRustle = core::MakeId("TFMR");
constexpr uint32_t kSoundCatch = core::MakeId("TFMC");
constexpr float kFrameTime = 0.12f;
constexpr int kBasketLeft = 180;
constexpr int kBasketRight = 440;
constexpr float kBasketY = 300.0f;
constexpr float kTreeY = 109.0f;
constexpr float kCloudSpeed = 20.0f;
// Fruits lower than this below the first background are out of sight.
constexpr float kFruitVisibleDepth = 310.0f;

// The order must match the slot enum in the header: the two gardeners, then the four trees from
// kFirstTree on, then the fruit. The last entry is only a starting value, as SetTree replaces it
// with the fruit of the tree's type.
constexpr const char* kSlotAnimations[CFruitMiniGame::kSlotCount] = {
    "ui/anims/fruit_worker_tree.anm", "ui/anims/fruit_worker_basket.anm", "ui/anims/fruit_tree1.anm",
    "ui/anims/fruit_tree2.anm",       "ui/anims/fruit_tree3.anm",         "ui/anims/fruit_tree4.anm",
    "ui/anims/fruit_falling.anm",
};
// By tree type: the fruit it drops.
constexpr const char* kFruitAnimations[4] = {
    "ui/anims/fruit_falling.anm", "ui/anims/fruit_falling2.anm", "ui/anims/fruit_falling3.anm",
    "ui/anims/fruit_falling4.anm",
};
// Where each fruit hangs, from the first background's top-left.
constexpr TVec2 kFruitPlaces[CFruitMiniGame::kFruitCount] = {
    {190, 20}, {240, 70}, {340, 25}, {280, 80}, {360, 85}, {265, 100}, {325, 75}, {270, 45}, {200, 85}, {400, 40},
};
// By tree type: where the tree is drawn across.
constexpr float kTreeX[4] = {195.0f, 197.0f, 170.0f, 218.0f};

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// Gives callers a reference in either case, so none of them tests for null. The fallback is a
// static, which keeps the reference valid after the return.
const core::CCore& Data()
{
    if (const core::CCore* data = engine::CGameEngine::GetCore())
        return *data;
    // Empty game data is a large object: it is made only when there is no
    // engine to ask.
    static const core::CCore kNone;
    return kNone;
}

// A random number in [0, 1) from the engine's generator.
float Random()
{
    return static_cast<float>(static_cast<double>(Engine().GetRandom().Next()) * (1.0 / 4294967296.0));
}

// Never below 1, even without an animation, because callers use the result as the divisor of a
// remainder.
int FrameCount(const std::shared_ptr<TAnimatedTexture>& animation)
{
    return animation ? std::max(animation->GetFrameCount(), 1) : 1;
}

// A text of the string table with its first "*" replaced by the count.
TString CountText(CWindow& window, const char* label, int32_t count)
{
    TString text = window.LookupString(label);
    text.Replace("*", engine::CGameEngine::FormatNumber(count));
    return text;
}

} // namespace

// Static, so the frame times live outside any one window; PostCreate sets every slot back to its
// defaults.
std::array<CFruitMiniGame::TSlot, CFruitMiniGame::kSlotCount> CFruitMiniGame::sSlots;

void CFruitMiniGame::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    static const char* const kBackgrounds[] = {"Bitmap_Background_01", "Bitmap_Background_02",
                                               "Bitmap_Background_03", "Bitmap_Background_04"};
    for (size_t i = 0; i < mBackgrounds.size(); ++i) {
        mBackgrounds[i] = FindChild(kBackgrounds[i], -1);
        SetWindowVisible(mBackgrounds[i], false);
    }
    mClouds[0] = FindChild("Bitmap_Background_Clouds_A", -1);
    mClouds[1] = FindChild("Bitmap_Background_Clouds_B", -1);
    mTimeText = WindowCast<TText>(FindChild("Text_Time", -1), &TText::Create);
    mCollectedText = WindowCast<TText>(FindChild("Text_Collected", -1), &TText::Create);
    mResult = FindChild("Bitmap_Result", -1);
    mResultText = WindowCast<TText>(FindChild("Text_Result", -1), &TText::Create);
    mBoostText = WindowCast<TText>(FindChild("Text_Boost", -1), &TText::Create);
    SetWindowVisible(mResult, false);
    mResultLeft = -1.0f;
    mCloudsOffset = 0.0f;
    engine::CAssetManager& assets = Engine().GetAssets();
    for (int i = 0; i < kSlotCount; ++i) {
        TSlot& slot = sSlots[static_cast<size_t>(i)];
        slot = TSlot();
        slot.mAnimation = assets.GetAnimation(kSlotAnimations[i]);
    }
    mFade = 0.0f;
    mFadeRate = -3.0f;
    // The base version is called by name because this class's Hide only begins a fade-out, and
    // with mFadeRate already negative it would return without hiding anything.
    CWindow::Hide();
}

// Falls back to type 1 when there is no tree, entity or definition, or when the type lies outside
// 1 to 4. Callers index four-element tables with the result minus 1 and rely on that range.
int CFruitMiniGame::TreeType() const
{
    const engine::CLevelMapFruitTree* entity = mTree ? mTree->GetEntity() : nullptr;
    const core::CFruitTree* definition = entity ? entity->GetDefinition() : nullptr;
    const int type = definition ? definition->mType : 1;
    return type >= 1 && type <= 4 ? type : 1;
}

// The fruit animation is set before the layout, since Layout spreads the sway over that
// animation's frame count. The fall timer starts at a full interval, so the first fruit drops only
// after that wait. The time left and the result are not touched here; Show resets them.
void CFruitMiniGame::SetTree(TWindow* tree)
{
    mTree = WindowCast<CLevelFruitTree>(tree);
    const int type = TreeType();
    sSlots[kFruit].mAnimation = Engine().GetAssets().GetAnimation(kFruitAnimations[type - 1]);
    mBackground = mBackgrounds[static_cast<size_t>(type - 1)];
    switch (type) {
    case 2:
        LayoutTree2();
        break;
    case 3:
        LayoutTree3();
        break;
    case 4:
        LayoutTree4();
        break;
    default:
        LayoutTree1();
        break;
    }
    mCollected = 0;
    mFallTimer = Data().mFruitTimeBetweenFalls;
    mTreeGardener = TVec2(390.0f, 272.0f);
    mBasket = TVec2(200.0f, kBasketY);
    SetWindowVisible(mBackground, true);
}

void CFruitMiniGame::LayoutTree1()
{
    Layout();
}

void CFruitMiniGame::LayoutTree2()
{
    Layout();
}

void CFruitMiniGame::LayoutTree3()
{
    Layout();
}

void CFruitMiniGame::LayoutTree4()
{
    Layout();
}

// Puts all ten fruits back on the tree and clears their falling and caught marks. Each gets a
// random point in the sway cycle: with 10 frames of 0.12 seconds, somewhere within 1.2 seconds.
// The closing UpdateFruit with no time elapsed turns those times into frame numbers, so the first
// draw already shows them.
void CFruitMiniGame::Layout()
{
    TVec2 origin;
    if (const TWindow* first = mBackgrounds[0])
        origin = TVec2(static_cast<float>(first->GetRect().mLeft), static_cast<float>(first->GetRect().mTop));
    const int frames = FrameCount(sSlots[kFruit].mAnimation);
    for (int i = 0; i < kFruitCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        mFruit[at] = TVec2(origin.x + kFruitPlaces[i].x, origin.y + kFruitPlaces[i].y);
        mFalling[at] = false;
        mCaught[at] = false;
        // The hanging fruits sway out of step.
        mFruitTime[at] = Random() * static_cast<float>(frames) * kFrameTime;
    }
    UpdateFruit(0.0f);
}

// The index must be 0 to kFruitCount - 1; it is not checked. The caught mark stays as it was, so a
// fruit caught earlier remains out of play until Layout clears it.
void CFruitMiniGame::SetFruit(int index, const TVec2& position, bool falling)
{
    const size_t at = static_cast<size_t>(index);
    mFruit[at] = position;
    mFalling[at] = falling;
}

void CFruitMiniGame::Show()
{
    // The countdown and result are reset only when StartFadeIn returns true; otherwise a repeated
    // Show leaves a running round's time alone.
    if (StartFadeIn(mFade, mFadeRate, 3.0f)) {
        mTimeLeft = Data().mMinigameDuration;
        mResultLeft = -1.0f;
        SetWindowVisible(mResult, false);
        StartFrameTimer(*this);
    }
    mClock.Start(GameTime());
    Open();
    // Runs one step at once, so the window has its alpha, cloud positions and texts before the
    // first timer tick.
    OnTimer();
    Engine().PlaySound(kSoundTune, true);
    Engine().PlaySound(kSoundRustle, true);
}

void CFruitMiniGame::Hide()
{
    // Already closing: without this test the repeated calls from OnTimer, made while the level is
    // over or the result has run out, would set the fade back to 1 each time and it would never
    // end.
    if (mFadeRate <= 0.0f)
        return;
    // The fade-out starts from full even if the fade-in was still under way, and at a rate of 3
    // per second takes about a third of a second.
    mFade = 1.0f;
    mFadeRate = -3.0f;
    Engine().StopSound(kSoundTune);
    Engine().StopSound(kSoundRustle);
}

bool CFruitMiniGame::OnTimer()
{
    // The clock is stepped before the visibility test, so time spent hidden is used up and does
    // not arrive later as one large step.
    mDelta = mClock.Step(GameTime());
    if (!IsVisible())
        return true;
    if (engine::CLevel* level = engine::CGameEngine::GetLevel(); level && level->IsOver())
        Hide();
    mFade = std::min(mFade + mFadeRate * mDelta, 1.0f);
    // The test is strictly below zero, because the first step after opening may still stand at
    // exactly 0 and must not end the game.
    if (mFade < 0.0f) {
        mFade = 0.0f;
        OnFinished();
        return true;
    }

    // The two cloud pictures scroll left as a pair, the second placed one width of the first to
    // its right. With a width of 800 and an offset of -790 the second stands at 10; an offset of
    // -800.5 wraps to -0.5, which avoids a jump when both pictures look alike.
    if (TWindow* first = mClouds[0]) {
        mCloudsOffset -= kCloudSpeed * mDelta;
        if (mCloudsOffset <= -static_cast<float>(first->GetWidth()))
            mCloudsOffset += static_cast<float>(first->GetWidth());
        first->MoveTo(static_cast<int>(mCloudsOffset), first->GetRect().mTop);
        if (TWindow* second = mClouds[1])
            second->MoveTo(first->GetRect().mRight + static_cast<int>(mCloudsOffset) - first->GetRect().mLeft,
                           second->GetRect().mTop);
    }

    // During the result only its timer and the fade run. The timer is held at 0 when it runs out,
    // not below, so IsShowingResult stays true and the result remains on screen throughout the
    // fade-out.
    if (IsShowingResult()) {
        mResultLeft -= mDelta;
        if (mResultLeft < 0.0f) {
            mResultLeft = 0.0f;
            Hide();
        }
        SetSubtreeAlpha(mFade);
        return true;
    }
    mTimeLeft -= mDelta;
    if (mTimeLeft < 0.0f) {
        mTimeLeft = 0.0f;
        ShowResult();
    }
    AnimateSlot(kFirstTree + TreeType() - 1);
    AnimateSlot(kTreeGardener);
    AnimateSlot(kBasketGardener);

    CWindowManager& manager = GetWindowManager();
    // The basket stays put while the pause or quit window is showing. Otherwise it follows the
    // cursor, converted to this window's own coordinates and held between 180 and 440.
    if (!IsWindowVisible(manager.GetCached(Slot::Paused)) && !IsWindowVisible(manager.GetCached(Slot::Quit))) {
        const float x = static_cast<float>(GetCursor().mX - GetScreenRect().mLeft);
        mBasket.x = std::clamp(x, static_cast<float>(kBasketLeft), static_cast<float>(kBasketRight));
    }
    // ShowResult may have run a few lines above in this same step. Fruit must then stand still, or
    // a late catch would raise the count beyond the one written in the result.
    if (!IsShowingResult())
        UpdateFruit(mDelta);

    if (mTimeText)
        mTimeText->SetLabel(CountText(*this, "IDS_FRUITMINIGAME_TIME", static_cast<int32_t>(mTimeLeft)));
    if (mCollectedText)
        mCollectedText->SetLabel(CountText(*this, "IDS_FRUITMINIGAME_COLLECTED", mCollected));
    SetSubtreeAlpha(mFade);
    return true;
}

// Setting mResultLeft to zero or more is what switches OnTimer and PostDraw over to the result.
// The seconds use the same formula as OnFinished, so the two must change together: a bonus
// duration of 60 with 7 fruits gives 60 * 7 / 10 = 42.
void CFruitMiniGame::ShowResult()
{
    const core::CCore& data = Data();
    mResultLeft = kResultTime;
    if (mResultText)
        mResultText->SetLabel(CountText(*this, "IDS_FRUITMINIGAME_RESULT", mCollected));
    if (mBoostText) {
        // The boost as OnFinished starts it: the extra work in percent,
        // then its seconds.
        const auto percent = static_cast<int32_t>(std::lround(data.mProductivityExtra * 100.0f));
        const auto seconds = static_cast<int32_t>(data.mBonusDuration * static_cast<float>(mCollected) / 10.0f);
        TString boost = LookupString(mCollected > 0 ? "IDS_FRUITMINIGAME_BOOST" : "IDS_FRUITMINIGAME_NO_BOOST");
        // The order matters: the percent takes the first "*", which leaves the next one for the
        // seconds.
        boost.Replace("*", engine::CGameEngine::FormatNumber(percent));
        boost.Replace("*", engine::CGameEngine::FormatNumber(seconds));
        mBoostText->SetLabel(boost);
    }
    SetWindowVisible(mResult, true);
}

void CFruitMiniGame::UpdateFruit(float delta)
{
    const core::CCore& data = Data();
    mFallTimer -= delta;
    // One fruit is released each time the timer runs out. The search starts at a random fruit and
    // wraps round to the first one still hanging: from 7 it tries 7, 8, 9, 0 and so on. Once all
    // have fallen it finds none and changes nothing.
    if (mFallTimer < 0.0f) {
        mFallTimer = data.mFruitTimeBetweenFalls;
        const int start = static_cast<int>(Random() * static_cast<float>(kFruitCount));
        for (int step = 0; step < kFruitCount; ++step) {
            const size_t at = static_cast<size_t>((start + step) % kFruitCount);
            if (!mFalling[at]) {
                mFalling[at] = true;
                break;
            }
        }
    }

    // The catching area is a small box inside the basket picture, not the whole picture. For a
    // basket at (200, 300) it spans 260 to 290 across and 318 to 338 down.
    const int catchLeft = static_cast<int>(mBasket.x + 60.0f);
    const int catchRight = static_cast<int>(mBasket.x + 90.0f);
    const int catchTop = static_cast<int>(mBasket.y + 18.0f);
    const int catchBottom = static_cast<int>(mBasket.y + 38.0f);
    const int frames = FrameCount(sSlots[kFruit].mAnimation);
    const float cycle = kFrameTime * static_cast<float>(frames);
    for (size_t i = 0; i < mFruit.size(); ++i) {
        TVec2& fruit = mFruit[i];
        if (mFalling[i])
            fruit.y += delta * data.mFruitSpeed;
        const int left = static_cast<int>(fruit.x + 6.0f);
        const int right = static_cast<int>(fruit.x + 20.0f);
        const int top = static_cast<int>(fruit.y + 9.0f);
        const int bottom = static_cast<int>(fruit.y + 21.0f);
        // The boxes overlap when neither lies wholly past the other, and touching edges count.
        // With the basket at (200, 300), a fruit at x 250 is first caught at y 297, where its
        // bottom edge reaches 318. A caught fruit goes on moving but is neither counted again nor
        // drawn.
        if (!mCaught[i] && left <= catchRight && catchLeft <= right && top <= catchBottom && catchTop <= bottom) {
            mCaught[i] = true;
            ++mCollected;
            Engine().PlaySound(kSoundCatch, false);
        }
        // A falling fruit keeps frame 0; only the hanging ones sway.
        if (mFalling[i]) {
            mFruitFrame[i] = 0;
        } else {
            mFruitTime[i] += delta;
            // The remainder covers the step in which the time has passed the cycle but is not yet
            // wrapped: with 10 frames, 1.25 seconds gives 10, which becomes frame 0.
            mFruitFrame[i] = static_cast<int32_t>(mFruitTime[i] / kFrameTime) % frames;
            if (mFruitTime[i] > cycle)
                mFruitTime[i] -= cycle;
        }
    }
}

// Uses mDelta, so OnTimer must have stepped the clock first. One cycle at most is taken off per
// call, and the rest of the time is kept so the pace does not drift.
bool CFruitMiniGame::AnimateSlot(int index)
{
    TSlot& slot = sSlots[static_cast<size_t>(index)];
    const int frames = FrameCount(slot.mAnimation);
    slot.mTime += mDelta;
    slot.mFrame = static_cast<int32_t>(slot.mTime / slot.mFrameTime) % frames;
    const float cycle = slot.mFrameTime * static_cast<float>(frames);
    if (slot.mTime <= cycle)
        return false;
    slot.mTime -= cycle;
    return true;
}

// Reached from OnTimer when the fade has run out. The window is hidden and its timer detached
// before the workers return and the event goes out. The boost is started even if the tree has no
// entity. mCollected keeps its value until the next SetTree, so a receiver of the event can still
// read it.
void CFruitMiniGame::OnFinished()
{
    CWindow::Hide();
    DetachWindowAnim();
    engine::CLevelMapFruitTree* entity = mTree ? mTree->GetEntity() : nullptr;
    if (entity) {
        Engine().ReleaseWorkersFromEntity(kGardeners, entity, static_cast<int32_t>(entity->GetWorkers().size()));
    }
    const core::CCore& data = Data();
    if (engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager())
        workers->StartProductivityBoost(data.mBonusDuration * static_cast<float>(mCollected) / 10.0f,
                                        data.mProductivityExtra);
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventFruitGameEnded, this));
}

// Paints nothing; the tree, gardeners and fruit are drawn in PostDraw.
void CFruitMiniGame::Draw()
{
}

void CFruitMiniGame::PostDraw()
{
    CWindow::PostDraw();
    // The result stands alone over the meadow.
    if (IsShowingResult())
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only if the renderer is not in 2D already; in that case the scope is
    // handed false.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const int type = TreeType();
    // The order of the calls sets the layers: the tree at the back, then the gardeners, and the
    // fruit in front.
    DrawSlot(kFirstTree + type - 1, static_cast<int>(kTreeX[type - 1]), static_cast<int>(kTreeY), mFade, false);
    // The game shows the gardeners sent: the one with the basket, and a
    // second one up in the tree only when the tree took two or more.
    const engine::CLevelMapFruitTree* entity = mTree ? mTree->GetEntity() : nullptr;
    if (entity && entity->GetWorkers().size() >= 2)
        DrawSlot(kTreeGardener, static_cast<int>(mTreeGardener.x), static_cast<int>(mTreeGardener.y), mFade, false);
    DrawSlot(kBasketGardener, static_cast<int>(mBasket.x), static_cast<int>(kBasketY), mFade, false);
    DrawFruit();
}

void CFruitMiniGame::DrawSlot(int index, int x, int y, float alpha, bool mirror)
{
    const TSlot& slot = sSlots[static_cast<size_t>(index)];
    if (!slot.mAnimation)
        return;
    slot.mAnimation->SetCurrentFrame(slot.mFrame);
    int regX = 0;
    int regY = 0;
    slot.mAnimation->GetFrameRegistration(slot.mFrame, regX, regY);
    TDrawParams params(TVec2(), alpha, 1.0f, TDrawParams::kUsePivot | (mirror ? TDrawParams::kMirrorX : 0));
    // The draw position is the origin, so the pivot alone places the frame. With a registration
    // point of (40, 60) and a target of (200, 300) the pivot is (-160, -240), which puts the
    // frame's corner at (160, 240) and its registration point on the target.
    params.mPivot = TVec2(static_cast<float>(regX - x), static_cast<float>(regY - y));
    params.mBlendMode = TRenderer::kBlendNormal;
    slot.mAnimation->Draw(params);
}

void CFruitMiniGame::DrawFruit()
{
    const std::shared_ptr<TAnimatedTexture>& animation = sSlots[kFruit].mAnimation;
    if (!animation)
        return;
    const float limit =
        (mBackgrounds[0] ? static_cast<float>(mBackgrounds[0]->GetRect().mTop) : 0.0f) + kFruitVisibleDepth;
    for (size_t i = 0; i < mFruit.size(); ++i) {
        if (mCaught[i] || mFruit[i].y > limit)
            continue;
        // All fruits share one animation object, so the frame has to be set again before each of
        // them is drawn.
        animation->SetCurrentFrame(mFruitFrame[i]);
        int regX = 0;
        int regY = 0;
        animation->GetFrameRegistration(mFruitFrame[i], regX, regY);
        TDrawParams params(TVec2(), mFade, 1.0f, TDrawParams::kUsePivot);
        params.mPivot = TVec2(static_cast<float>(regX) - mFruit[i].x, static_cast<float>(regY) - mFruit[i].y);
        params.mBlendMode = TRenderer::kBlendNormal;
        animation->Draw(params);
    }
}

} // namespace ui

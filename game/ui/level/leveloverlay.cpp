// The front door to the level's short-lived graphics.
#include "game/ui/level/leveloverlay.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlaylayer.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// The bursts: move rate, frame time, restarts, and how far outside the
// view's left and top edges they may start.
constexpr float kBurstMoveRate = 500.0f;
constexpr float kBurstFrameTime = 0.08f;
constexpr int kBurstRestarts = 1;
constexpr int kBurstMargin = 150;
// Three bursts per 0.04 s at most.
constexpr float kBurstPeriod = 0.04f;
// The reason stays long enough to read its two lines, then fades; it
// stands below and right of the pointer, clear of the hand's picture.
constexpr float kReasonSeconds = 3.0f;
constexpr float kReasonFadeSeconds = 0.3f;
constexpr int kReasonOffsetX = 16;
constexpr int kReasonOffsetY = 20;

} // namespace

// Binds the child windows and the layers once; the other methods work from these pointers and test
// for the ones that were not found.
void CLevelOverlay::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // This clock runs on interface time, and OnTimer has to step it with the same source, or the
    // delta would mix two time scales.
    mClock.Start(InterfaceTime());
    mModalAnimation = false;
    mFireworksOn = false;
    mFireworksEnding = false;
    mUnitsText = WindowCast<TText>(FindChild("Text_Units", -1), &TText::Create);
    mUnitsBitmap = WindowCast<TImage>(FindChild("Bitmap_Units", -1), &TImage::Create);
    // The count stays hidden until SetCarried shows it.
    SetWindowVisible(mUnitsBitmap, false);
    mReasonBitmap = WindowCast<TImage>(FindChild("Bitmap_Reason", -1), &TImage::Create);
    // The text is a child of the reason board, so it can only be looked up once the board is
    // found.
    mReasonText = mReasonBitmap ? WindowCast<TText>(mReasonBitmap->FindChild("Text_Reason", -1), &TText::Create)
                                : nullptr;
    SetWindowVisible(mReasonBitmap, false);
    TWindow* main = GetMainWindow();
    for (int i = 0; i < kLayers; ++i) {
        char name[32];
        // The number is padded to two digits, giving LevelOverlayLayer00 to LevelOverlayLayer04.
        // The layers are looked up from the main window because they are not children of this one.
        std::snprintf(name, sizeof name, "LevelOverlayLayer%.2d", i);
        mLayers[static_cast<size_t>(i)] = WindowCast<CLevelOverlaylayer>(main ? main->FindChild(name, -1) : nullptr);
    }
    engine::CAssetManager& assets = engine::GetGameEngine().GetAssets();
    // LaunchBursts picks between these two by index, so its range of picks has to match the size
    // of the array.
    mBurstAnims[0] = assets.GetAnimation("ui/anims/firework_blue_end.anm");
    mBurstAnims[1] = assets.GetAnimation("ui/anims/firework_red_end.anm");
    StartFrameTimer(*this);
}

// Gives null both for an index out of range and for a layer that was not found, so each forwarding
// method needs just one test.
CLevelOverlaylayer* CLevelOverlay::GetLayer(int layer) const
{
    return layer >= 0 && layer < kLayers ? mLayers[static_cast<size_t>(layer)] : nullptr;
}

void CLevelOverlay::AddAnimation(int layer, std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                                 TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                                 float frameTime, int restarts, bool screenSpace, int kind,
                                 IOverlayGraphicProvider* provider)
{
    // The animation is moved on to the layer; without a layer the request is dropped and this
    // reference is released on return.
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->AddAnimation(std::move(animation), start, end, colour0, colour1, mirror, flag, moveRate, frameTime,
                             restarts, screenSpace, kind, provider);
}

void CLevelOverlay::AddAnimation(int layer, std::shared_ptr<TAnimatedTexture> animation, TVec2 start, TVec2 end,
                                 TColor colour0, TColor colour1, bool mirror, bool flag, float moveRate,
                                 float frameTime, int restarts, bool screenSpace)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->AddAnimation(std::move(animation), start, end, colour0, colour1, mirror, flag, moveRate, frameTime,
                             restarts, screenSpace);
}

void CLevelOverlay::AddImage(int layer, std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                             TColor colour1, float moveRate, int kind, IOverlayGraphicProvider* provider)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->AddImage(std::move(image), start, end, colour0, colour1, moveRate, kind, provider);
}

void CLevelOverlay::AddImage(int layer, std::shared_ptr<TTexture> image, TVec2 start, TVec2 end, TColor colour0,
                             TColor colour1, float moveRate)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->AddImage(std::move(image), start, end, colour0, colour1, moveRate);
}

void CLevelOverlay::AddText(int layer, uint32_t fontId, const TString& text, TVec2 start, TVec2 end,
                            TColor colour0, TColor colour1, float moveRate)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->AddText(fontId, text, start, end, colour0, colour1, moveRate);
}

// The flag is set even when the top layer is missing, and Draw then leaves out the carried picture
// until StopModalAnimation clears it.
void CLevelOverlay::PlayModalAnimation(std::shared_ptr<TAnimatedTexture> animation, int x, int y,
                                       TWindow* referenceWindow, int)
{
    if (CLevelOverlaylayer* target = GetLayer(kTopLayer))
        target->PlaySingleAnimation(std::move(animation), x, y, referenceWindow);
    mModalAnimation = true;
    if (mCarriedImage)
        SetWindowVisible(mUnitsBitmap, false);
}

void CLevelOverlay::StopModalAnimation()
{
    if (CLevelOverlaylayer* target = GetLayer(kTopLayer))
        target->StopSingleAnimation();
    mModalAnimation = false;
    // The count comes back only if something is still carried, since ClearCarried may have run
    // during the animation.
    if (mCarriedImage)
        SetWindowVisible(mUnitsBitmap, true);
}

void CLevelOverlay::ShowAppealMessage(int layer, int appeal, TPoint point, TColor colour)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->ShowAppealMessage(appeal, point, colour);
}

void CLevelOverlay::HideAppealMessage(int layer)
{
    if (CLevelOverlaylayer* target = GetLayer(layer))
        target->HideAppealMessage();
}

// A non-null mCarriedImage is what marks the hand as carrying: Draw and the modal animation both
// test it. Calling this again replaces the picture and the count.
void CLevelOverlay::SetCarried(std::shared_ptr<TTexture> image, int count)
{
    mCarriedImage = std::move(image);
    if (mUnitsText) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        mUnitsText->SetLabel(text);
    }
    SetWindowVisible(mUnitsBitmap, true);
}

void CLevelOverlay::ClearCarried()
{
    mCarriedImage.reset();
    SetWindowVisible(mUnitsBitmap, false);
}

void CLevelOverlay::ShowReason(const TString& label)
{
    if (!mReasonBitmap)
        return;
    // Left of the pointer by the right edge, above it by the bottom edge.
    const CCursor& cursor = GetCursor();
    const int width = mReasonBitmap->GetWidth();
    const int height = mReasonBitmap->GetHeight();
    int x = cursor.mX + kReasonOffsetX;
    int y = cursor.mY + kReasonOffsetY;
    // Each axis flips on its own. In a window 800 wide with a board of 200, a pointer at 700 would
    // put the right edge at 916, so the board moves to 700 - 16 - 200 = 484.
    if (x + width > GetWidth())
        x = cursor.mX - kReasonOffsetX - width;
    if (y + height > GetHeight())
        y = cursor.mY - kReasonOffsetY - height;
    // The label is turned into its text here because ShowNote takes finished text.
    ShowNote(LookupString(label), TPoint{x, y});
}

void CLevelOverlay::ShowNote(const TString& text, TPoint at)
{
    if (!mReasonBitmap)
        return;
    if (mReasonText)
        mReasonText->SetLabel(text);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a board
    // wider than the window then stands at 0. With a width of 800 and a board of 200, a wish for
    // 750 ends at 600.
    const int x = std::clamp(at.x, 0, std::max(GetWidth() - mReasonBitmap->GetWidth(), 0));
    const int y = std::clamp(at.y, 0, std::max(GetHeight() - mReasonBitmap->GetHeight(), 0));
    mReasonBitmap->MoveTo(x, y);
    // An earlier reason may have been caught halfway through its fade, so full alpha is restored
    // before the board is shown again.
    SetWindowAlpha(mReasonBitmap, 1.0f);
    SetWindowVisible(mReasonBitmap, true);
    // A new text replaces the old one and restarts the full display time.
    mReasonUntil = InterfaceTime() + kReasonSeconds;
}

void CLevelOverlay::FadeReason()
{
    if (!IsWindowVisible(mReasonBitmap))
        return;
    // Negative while the reason is still due to stay, so neither branch below applies. At 0.15 s
    // past the limit the alpha is 0.5, and from 0.3 s on the board is hidden.
    const float fading = InterfaceTime() - mReasonUntil;
    if (fading >= kReasonFadeSeconds)
        SetWindowVisible(mReasonBitmap, false);
    else if (fading > 0.0f)
        SetWindowAlpha(mReasonBitmap, 1.0f - fading / kReasonFadeSeconds);
}

void CLevelOverlay::StartFireworks()
{
    mFireworksOn = true;
}

// Only leaves a request: OnTimer acts on it on a tick when the fireworks are on and the
// application is not paused.
void CLevelOverlay::EndFireworks()
{
    mFireworksEnding = true;
}

// The carried count and the reason are updated before the pause test, so they go on following the
// pointer and fading during a pause. The clock is stepped on each tick as well, so paused time
// does not pile up into one large delta for the bursts.
bool CLevelOverlay::OnTimer()
{
    mDelta = mClock.Step(InterfaceTime());
    const CCursor& cursor = GetCursor();
    if (mUnitsBitmap) {
        mUnitsBitmap->MoveTo(cursor.mX - 10, cursor.mY + 28);
        // Near the bottom the count moves above the pointer. With the pointer at 580 and a picture
        // 20 high, the bottom would be 628, past 600, so its top goes to 522 while the left edge
        // stays.
        if (mUnitsBitmap->GetRect().mBottom > 600)
            mUnitsBitmap->MoveTo(mUnitsBitmap->GetRect().mLeft, cursor.mY - 58);
    }
    FadeReason();
    engine::CGameEngine& engine = engine::GetGameEngine();
    if (!mFireworksOn || engine.IsAppPaused())
        return true;
    if (mFireworksEnding) {
        GetWindowManager().OpenLevelFlow(WindowCast<CLevel>(GetParent()));
        // Switching the fireworks off lets the level flow open only once per start; the bursts of
        // this last tick are still launched below.
        mFireworksOn = false;
    }
    LaunchBursts();
    return true;
}

void CLevelOverlay::LaunchBursts()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // The bursts are placed by the level's view, so without a level there is nowhere to put them.
    if (!level)
        return;
    TRandom& random = engine::GetGameEngine().GetRandom();
    const double r = static_cast<double>(random.Next()) * (1.0 / 4294967296.0);
    // The random fraction r is below 1 and the cast drops the remainder, which is not carried over
    // to the next frame. For a delta of 0.04 s, r = 0.5 gives 1.5 and so one burst, while r = 0.9
    // gives 2.7 and so two.
    const int bursts = static_cast<int>(r * 3.0 * mDelta / kBurstPeriod);
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < bursts; ++i) {
        const double across = random.RandomReal53();
        // Yields whole positions from mViewLeft - 150 to mViewRight inclusive. For a view from 0
        // to 800 the factor is 951, the floor gives 0 to 950, and taking off the margin leaves
        // -150 to 800.
        const int x = level->mViewLeft
                      + static_cast<int>(std::floor(across * (level->mViewRight + kBurstMargin - level->mViewLeft + 1)))
                      - kBurstMargin;
        const double down = random.RandomReal53();
        // The same range for the height, with a random number of its own so that the two axes are
        // independent.
        const int y = level->mViewTop
                      + static_cast<int>(std::floor(down * (level->mViewBottom + kBurstMargin - level->mViewTop + 1)))
                      - kBurstMargin;
        // A fraction below 1 times 2 is cut to 0 or 1, the two valid indices of mBurstAnims.
        const int pick = static_cast<int>(random.RandomReal53() * 2.0);
        const TVec2 point(static_cast<float>(x), static_cast<float>(y));
        // Start and end are the same point, so a burst plays where it appears and has no path to
        // travel.
        AddAnimation(kTopLayer, mBurstAnims[static_cast<size_t>(pick)], point, point, white, white, false, false,
                     kBurstMoveRate, kBurstFrameTime, kBurstRestarts, true);
    }
}

void CLevelOverlay::Draw()
{
    if (!mCarriedImage || mModalAnimation)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TPoint pointer{GetCursor().mX, GetCursor().mY};
    // The cursor is in screen coordinates, while the drawing below works in this window's own.
    ScreenToClient(pointer);
    TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
    // The draw position stays at the origin and the pivot carries the whole offset: a pointer at
    // (100, 100) gives (-82, -63), so the picture moves along with the pointer.
    params.mPivot = TVec2(static_cast<float>(18 - pointer.x), static_cast<float>(37 - pointer.y));
    mCarriedImage->Draw(params);
}

} // namespace ui

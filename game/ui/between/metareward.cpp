// The estate reward screen.
#include "game/ui/between/metareward.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/ui/frontend/endcredits.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr uint32_t kEffectSound = core::MakeId("MTRP");
constexpr char kEffectAnimation[] = "ui/anims/metareward_effect.anm";
// Counts from the screen's opening, fade-in included. The new part then gains 0.7 alpha a second,
// so it is opaque after about 2.3 + 1 / 0.7 = 3.7 seconds.
constexpr float kNextPartDelay = 2.3f;
constexpr float kNextPartRate = 0.7f;
// Once this has run out, a sparkle that ends its run is not drawn again; runs already under way
// still play to their end.
constexpr float kEffectTime = 3.5f;
// A sparkle starts 1 to 1.7 seconds after the screen is fully shown, and
// again within 0.7 seconds of its run's end.
constexpr float kFirstDelay = 1.0f;
// The credits climb from 600 to -1880 at 20 units a second, so one pass takes 2480 / 20 = 124
// seconds before they start over.
constexpr float kCreditsStart = 600.0f;
constexpr float kCreditsEnd = -1880.0f;
constexpr float kCreditsSpeed = 20.0f;
// The sparkle's frame is placed by its registration point this far up and
// left of the site.
constexpr float kEffectOffsetX = 118.0f;
constexpr float kEffectOffsetY = 114.0f;

// A window that does not cast to TImage is left as it is.
void SetImageAlpha(TWindow* window, float alpha)
{
    if (auto* image = WindowCast<TImage>(window, &TImage::Create))
        image->SetAlpha(alpha);
}

// A real in [0, 1) from one output of the engine's generator.
float RandomUnit()
{
    return static_cast<float>(static_cast<double>(engine::GetGameEngine().GetRandom().Next()) * 0x1p-32);
}

} // namespace

CMetaReward::~CMetaReward() = default;

// Looks the child windows up by name once and keeps the pointers for the later calls. The fade
// starts at 0 with a negative rate, the state of a screen that has faded out.
void CMetaReward::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mMessage = FindChild("Text_Message", -1);
    mBack = BindButton("Button_MetaStructure");
    mPreviousPart = FindChild("Chateau_Prev_Part", -1);
    mNextPart = FindChild("Chateau_Next_Part", -1);
    mFamily = FindChild("Bitmap_Family", -1);
    mPreview = FindChild("Bitmap_Preview", -1);
    mCloudsA = FindChild("Bitmap_CloudsA", -1);
    mCloudsB = FindChild("Bitmap_CloudsB", -1);
    mSeal = FindChild("Bitmap_RoyalSeal", -1);
    mSealText = FindChild("Text_RoyalSeal", -1);
    mEndPicture = FindChild("Bitmap_Fin", -1);
    mCredits = FindChild("Text_Credits", -1);
    mCloudOffset = 0.0f;
    mFade = 0.0f;
    mFadeRate = -1.0f;
    mNewlyEarned = false;
    mSiteCount = 0;
    mLevel = -1;
    mFirstEffectSound = true;
    // The family picture's window only supplies the texture. It is hidden because DrawFamily
    // paints the texture itself, after the sparkles and under the cover.
    if (auto* family = WindowCast<TImage>(mFamily, &TImage::Create))
        mFamilyTexture = family->GetTexture();
    SetWindowVisible(mFamily, false);
    // The base version is called by name: this class's own Hide would start a fade-out instead of
    // hiding the window.
    CWindow::Hide();
}

// Gives a whole-number offset around 0: a draw of 0 gives -15, and a draw of 0.5 gives 15.5,
// floored to 15, so 0.
float CMetaReward::Jitter()
{
    return std::floor(static_cast<float>(engine::GetGameEngine().GetRandom().RandomReal53() * 31.0)) - 15.0f;
}

// Puts a site back to frame 0 at a freshly jittered place, with up to 0.7 seconds added to the
// given delay. It leaves mFinished alone, so the callers must set or clear that themselves.
void CMetaReward::RestartSite(TEffectSite& site, float delay)
{
    site.mTime = 0.0f;
    site.mFrame = 0;
    site.mJitterX = Jitter();
    site.mJitterY = Jitter();
    site.mDelay = delay + 0.7f * RandomUnit();
}

// Prepares the content of one visit without showing it; Show starts the fade, the clock and the
// credits. The level and the finale flag are kept for Leave, which picks the next screen from
// them.
void CMetaReward::Open(int level, bool gameCompleted, bool newlyEarned, int seals, bool finale)
{
    mLevel = level;
    mGameCompleted = gameCompleted;
    mNewlyEarned = newlyEarned;
    mSeals = seals;
    mFinale = finale;
    mFirstEffectSound = true;
    SetWindowVisible(mMessage, !gameCompleted && !finale);
    // The seal and its text are shown for counts up to 10 only.
    SetWindowVisible(mSeal, seals <= 10);
    SetWindowVisible(mSealText, seals <= 10);
    SetWindowVisible(mEndPicture, finale);
    // The finale's credits show their first line as it opens: another
    // reward screen would show it too.
    SetWindowVisible(mCredits, finale);
    SetWindowVisible(mPreview, !finale);
    // Must come after the seal count has been tested: a finale with 7 seals would otherwise keep
    // the seal visible.
    if (finale) {
        SetWindowVisible(mSeal, false);
        SetWindowVisible(mSealText, false);
    }
    // A newly earned part starts with the old picture opaque and the new one transparent, and
    // OnTimer fades the new one in. Otherwise the new picture stands there from the start.
    if (newlyEarned) {
        SetImageAlpha(mPreviousPart, 1.0f);
        SetImageAlpha(mNextPart, 0.0f);
        SetImageAlpha(mPreview, 0.1f);
        using TLayout = void (CMetaReward::*)();
        // The index is the seal count less one, so the order of the entries matters.
        static constexpr TLayout kLayouts[] = {
            &CMetaReward::SetEffectSites01, &CMetaReward::SetEffectSites02, &CMetaReward::SetEffectSites03,
            &CMetaReward::SetEffectSites04, &CMetaReward::SetEffectSites05, &CMetaReward::SetEffectSites06,
            &CMetaReward::SetEffectSites07, &CMetaReward::SetEffectSites08, &CMetaReward::SetEffectSites09,
            &CMetaReward::SetEffectSites10, &CMetaReward::SetEffectSites11, &CMetaReward::SetEffectSites12,
            &CMetaReward::SetEffectSites13, &CMetaReward::SetEffectSites14, &CMetaReward::SetEffectSites15,
            &CMetaReward::SetEffectSites16, &CMetaReward::SetEffectSites17, &CMetaReward::SetEffectSites18,
            &CMetaReward::SetEffectSites19, &CMetaReward::SetEffectSites20, &CMetaReward::SetEffectSites21,
            &CMetaReward::SetEffectSites22, &CMetaReward::SetEffectSites23, &CMetaReward::SetEffectSites24,
            &CMetaReward::SetEffectSites25, &CMetaReward::SetEffectSites26, &CMetaReward::SetEffectSites27,
            &CMetaReward::SetEffectSites28, &CMetaReward::SetEffectSites29, &CMetaReward::SetEffectSites30,
            &CMetaReward::SetEffectSites31, &CMetaReward::SetEffectSites32, &CMetaReward::SetEffectSites33,
            &CMetaReward::SetEffectSites34, &CMetaReward::SetEffectSites35,
        };
        // A count outside the table falls back to the first layout: 35 picks index 34, while 0 and
        // 36 both pick index 0.
        const bool known = seals >= 1 && seals <= static_cast<int>(std::size(kLayouts));
        const auto layout = kLayouts[known ? static_cast<size_t>(seals - 1) : 0];
        (this->*layout)();
        // Runs after the layout, which sets mSiteCount. The site records are reused from one
        // opening to the next, so a mark left by the last visit has to be cleared or the sparkle
        // would stay hidden.
        for (int i = 0; i < mSiteCount; ++i) {
            mSites[static_cast<size_t>(i)].mFinished = false;
            RestartSite(mSites[static_cast<size_t>(i)], kFirstDelay);
        }
    } else {
        // The sites of an earlier opening may remain here. They do no harm, since both stepping
        // and drawing the effects depend on mNewlyEarned.
        SetImageAlpha(mPreviousPart, 0.0f);
        SetImageAlpha(mNextPart, 1.0f);
        SetImageAlpha(mPreview, 0.1f);
    }
    mNextPartAlpha = 0.0f;
    mNextPartDelay = kNextPartDelay;
    mEffectTimeLeft = kEffectTime;
}

void CMetaReward::Show()
{
    if (StartFadeIn(mFade, mFadeRate, 1.0f)) {
        // OnTimer mixes the two colours by mFade: black at 0, clear at 1. The same pair serves the
        // fade-out, when mFade runs back to 0.
        mCoverFrom = TColor(0.0f, 0.0f, 0.0f, 1.0f);
        mCoverTo = TColor(0.0f, 0.0f, 0.0f, 0.0f);
        mClock.Start(InterfaceTime());
        mCreditsY = kCreditsStart;
    }
    CWindow::Open();
    // Takes one step at once so that the cover has its colour before the first timer call. It has
    // to follow the base Open, because OnTimer returns early while the window is not visible.
    OnTimer();
    GetWindowManager().StartFadeIn(1.0f, false);
    StartFrameTimer(*this);
}

// Only starts the fade-out. The window stays visible until OnTimer sees the fade end and calls
// Leave.
void CMetaReward::Hide()
{
    StartFadeOut(mFade, mFadeRate, 1.0f);
}

void CMetaReward::OnAction(TWindow* button)
{
    if (button && button->GetName() == TString("Button_MetaStructure")) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, false);
    }
}

// Once the screen is fully faded in, a click on it closes it. During a fade the click has no
// effect, but the return value is still true.
bool CMetaReward::OnMouseDown(TPoint)
{
    if (mFade >= 1.0f) {
        Hide();
        GetWindowManager().StartFadeOut(-1.0f, false);
    }
    return true;
}

// Runs when the fade-out has ended. It hides the window through the base class, as this class's
// Hide would begin another fade.
void CMetaReward::Leave()
{
    DetachWindowAnim();
    const int level = mLevel;
    CWindow::Hide();
    CWindowManager& manager = GetWindowManager();
    // The end of the story: the end credits come once before the estate
    // map, which they open in its final state.
    if (auto* credits = WindowCast<CEndCredits>(manager.FindWindowByName("EndCredits")); credits && mFinale) {
        credits->Show();
        return;
    }
    // Also reached in a finale when no EndCredits window is found, so the player still gets to the
    // map.
    manager.OpenProgressMap(level);
}

bool CMetaReward::OnTimer()
{
    // Stepped before the early return, so that time spent under the quit window is used up here
    // and does not reach the fades as one large step.
    mDelta = mClock.Step(InterfaceTime());
    CWindowManager& manager = GetWindowManager();
    if (!IsVisible() || manager.IsShown(CWindowManager::Slot::Quit))
        return true;
    auto* back = WindowCast<CButton>(mBack);
    const bool overBack = back && back->IsUnderMouse();
    manager.SetCursorKind(overBack ? kCursorNormal : kCursorPressed);
    if (StepFade(mFade, mFadeRate, mDelta)) {
        Leave();
        // Undoes the cursor chosen a few lines above, which would otherwise carry over to the next
        // screen.
        manager.SetCursorKind(kCursorNormal);
        return true;
    }
    DriftCloudBands(mCloudOffset, mDelta, mCloudsA, mCloudsB);
    mCover = MixColour(mCoverFrom, mCoverTo, mFade);
    if (mFinale) {
        mCreditsX = 0.0f;
        mCreditsY -= kCreditsSpeed * mDelta;
        if (mCreditsY < kCreditsEnd)
            mCreditsY = kCreditsStart;
        if (mCredits)
            mCredits->MoveTo(static_cast<int>(mCreditsX), static_cast<int>(mCreditsY));
    }
    if (mNewlyEarned) {
        // Clamping to exactly 0 is what makes the equality test below work; the same holds for
        // mEffectTimeLeft, which UpdateEffects compares with 0.
        mNextPartDelay = std::max(mNextPartDelay - mDelta, 0.0f);
        if (mNextPartDelay == 0.0f) {
            mNextPartAlpha = std::min(mNextPartAlpha + kNextPartRate * mDelta, 1.0f);
            SetImageAlpha(mNextPart, mNextPartAlpha);
        }
        mEffectTimeLeft = std::max(mEffectTimeLeft - mDelta, 0.0f);
        // The sparkles wait for the end of the fade-in and go on during the fade-out. The two
        // countdowns above do not wait, so they already run while the screen is fading in.
        if ((mFade == 1.0f && mFadeRate > 0.0f) || (mFade != 0.0f && mFadeRate < 0.0f))
            UpdateEffects(mDelta);
    }
    return true;
}

void CMetaReward::UpdateEffects(float delta)
{
    const std::shared_ptr<TAnimatedTexture> effect = engine::GetGameEngine().GetAssets().GetAnimation(kEffectAnimation);
    // Without the animation the run length is 0: a site then restarts as soon as it runs, and the
    // sound is still played.
    const float runLength = static_cast<float>(effect ? effect->GetFrameCount() : 0) * kEffectFrameTime;
    for (int i = 0; i < mSiteCount; ++i) {
        TEffectSite& site = mSites[static_cast<size_t>(i)];
        // The step that takes the delay below 0 does not advance the run. With 0.01 left and a
        // step of 0.016 the delay becomes -0.006, DrawEffects shows frame 0, and time starts
        // counting at the next step.
        if (site.mDelay > 0.0f) {
            site.mDelay -= delta;
            continue;
        }
        // The first site to start plays the sound for all of them; Open arms it again.
        if (mFirstEffectSound) {
            mFirstEffectSound = false;
            engine::GetGameEngine().PlaySound(kEffectSound, false);
        }
        site.mTime += delta;
        site.mFrame = static_cast<int32_t>(site.mTime / kEffectFrameTime);
        // The restart also brings mFrame back to 0, as the frame just computed may lie past the
        // last one. A finished site keeps being timed, but DrawEffects skips it until the next
        // Open.
        if (site.mTime >= runLength) {
            RestartSite(site, 0.0f);
            if (mEffectTimeLeft == 0.0f)
                site.mFinished = true;
        }
    }
}

// The order sets what covers what: the child windows, the sparkles, the family, and last the
// cover, so that a fade darkens everything below it.
void CMetaReward::PostDraw()
{
    CWindow::PostDraw();
    DrawEffects();
    DrawFamily();
    DrawScreenCover(mCover);
}

void CMetaReward::DrawEffects()
{
    if (!mNewlyEarned)
        return;
    const std::shared_ptr<TAnimatedTexture> effect = engine::GetGameEngine().GetAssets().GetAnimation(kEffectAnimation);
    if (!effect || effect->GetFrameCount() == 0)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only when the renderer is not in 2D already; otherwise the scope is handed
    // false.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    // The glows of all sites are drawn before the first normal sparkle, so no glow brightens a
    // neighbour's sparkle.
    for (bool glow : {true, false}) {
        for (int i = 0; i < mSiteCount; ++i) {
            const TEffectSite& site = mSites[static_cast<size_t>(i)];
            if (site.mDelay > 0.0f || site.mFinished || site.mFrame >= effect->GetFrameCount())
                continue;
            // The sites share one animation object, so its current frame has to be set before each
            // draw.
            effect->SetCurrentFrame(site.mFrame);
            int x = 0;
            int y = 0;
            effect->GetFrameRegistration(site.mFrame, x, y);
            TDrawParams params(TVec2(), glow ? 0.2f : 1.0f, 1.0f, TDrawParams::kUsePivot);
            // The draw position stays at the origin and the pivot carries the place, hence the
            // reversed sign. A site at (250, 290) without jitter puts the frame's registration
            // point at (250 - 118, 290 - 114) = (132, 176).
            params.mPivot = TVec2(static_cast<float>(x) - (site.mX + site.mJitterX - kEffectOffsetX),
                                  static_cast<float>(y) - (site.mY + site.mJitterY - kEffectOffsetY));
            const float tint = glow ? 128.0f / 255.0f : 1.0f;
            params.mColor = TColor(tint, tint, tint, 1.0f);
            params.mBlendMode = glow ? TRenderer::kBlendAdditive : TRenderer::kBlendNormal;
            effect->Draw(params);
        }
    }
}

// Needs a completed game, even in the finale. The negative pivot puts the picture at (280, 255),
// or 30 further left in the finale.
void CMetaReward::DrawFamily()
{
    if (!mGameCompleted || !mFamilyTexture)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
    params.mPivot = TVec2(mFinale ? -250.0f : -280.0f, -255.0f);
    mFamilyTexture->Draw(params);
}

// Replaces the previous layout and writes the places only. Jitter, delay and the finished mark
// keep their old values until Open restarts the sites. Places beyond kMaxSites are dropped
// silently.
void CMetaReward::SetSites(std::initializer_list<std::pair<float, float>> places)
{
    mSiteCount = 0;
    for (const auto& [x, y] : places) {
        if (mSiteCount >= kMaxSites)
            break;
        TEffectSite& site = mSites[static_cast<size_t>(mSiteCount++)];
        site.mX = x;
        site.mY = y;
    }
}

// The number in each layout's name is the seal count that selects it. The coordinates are the
// sparkle's target, before jitter and the effect offset are applied.
void CMetaReward::SetEffectSites01() { SetSites({{250, 290}, {165, 290}, {320, 290}}); }
void CMetaReward::SetEffectSites02() { SetSites({{165, 320}, {165, 370}, {320, 320}, {320, 370}}); }
void CMetaReward::SetEffectSites03() { SetSites({{180, 280}, {335, 280}}); }
void CMetaReward::SetEffectSites04() { SetSites({{180, 250}, {250, 250}, {310, 250}}); }
void CMetaReward::SetEffectSites05() { SetSites({{180, 250}, {310, 250}}); }
void CMetaReward::SetEffectSites06() { SetSites({{190, 235}, {310, 235}}); }
void CMetaReward::SetEffectSites07() { SetSites({{187, 230}, {310, 230}, {200, 445}, {250, 445}, {300, 445}}); }
void CMetaReward::SetEffectSites08() { SetSites({{225, 190}, {275, 190}, {200, 445}, {250, 445}, {300, 445}}); }
void CMetaReward::SetEffectSites09()
{
    SetSites({{95, 300}, {95, 400}, {145, 300}, {145, 400}, {95, 300}, {345, 400}, {395, 300}, {395, 400}});
}
// The order within a layout only decides which sparkle is drawn over another where they overlap,
// since each site has its own random delay.
void CMetaReward::SetEffectSites10() { SetSites({{95, 275}, {145, 275}, {405, 275}, {355, 275}}); }
void CMetaReward::SetEffectSites11() { SetSites({{95, 270}, {145, 270}, {405, 270}, {355, 270}}); }
void CMetaReward::SetEffectSites12() { SetSites({{120, 255}, {375, 255}}); }
void CMetaReward::SetEffectSites13() { SetSites({{120, 220}, {155, 245}, {375, 220}, {340, 245}}); }
void CMetaReward::SetEffectSites14() { SetSites({{35, 390}, {470, 390}}); }
void CMetaReward::SetEffectSites15() { SetSites({{120, 210}, {380, 210}}); }
void CMetaReward::SetEffectSites16() { SetSites({{245, 425}, {125, 470}, {245, 470}, {315, 470}}); }
void CMetaReward::SetEffectSites17() { SetSites({{250, 520}, {190, 540}, {310, 540}, {370, 540}, {130, 540}}); }
void CMetaReward::SetEffectSites18() { SetSites({{120, 195}, {375, 195}, {30, 450}, {30, 530}, {90, 530}}); }
void CMetaReward::SetEffectSites19() { SetSites({{440, 450}, {530, 450}, {440, 530}, {530, 530}, {610, 530}}); }
void CMetaReward::SetEffectSites20() { SetSites({{155, 220}, {340, 220}}); }
// Eight places is the most a layout here lists; a kMaxSites below that would cut off the last
// ones.
void CMetaReward::SetEffectSites21()
{
    SetSites({{85, 405}, {125, 405}, {175, 405}, {225, 405}, {275, 405}, {325, 405}, {375, 405}, {425, 405}});
}
void CMetaReward::SetEffectSites22() { SetSites({{70, 270}, {70, 320}, {70, 370}, {425, 270}, {425, 320}, {425, 370}}); }
void CMetaReward::SetEffectSites23() { SetSites({{70, 255}, {425, 255}}); }
void CMetaReward::SetEffectSites24() { SetSites({{70, 235}, {425, 235}}); }
void CMetaReward::SetEffectSites25() { SetSites({{165, 475}, {215, 475}, {270, 475}, {330, 475}}); }
void CMetaReward::SetEffectSites26() { SetSites({{155, 395}, {337, 395}}); }
void CMetaReward::SetEffectSites27() { SetSites({{145, 560}, {375, 560}}); }
void CMetaReward::SetEffectSites28() { SetSites({{230, 420}, {275, 420}}); }
void CMetaReward::SetEffectSites29()
{
    SetSites({{135, 425}, {90, 460}, {115, 530}, {360, 425}, {410, 460}, {385, 530}});
}
void CMetaReward::SetEffectSites30() { SetSites({{195, 280}, {245, 280}, {295, 280}}); }
void CMetaReward::SetEffectSites31() { SetSites({{610, 390}, {645, 390}}); }
void CMetaReward::SetEffectSites32() { SetSites({{610, 380}, {645, 380}}); }
void CMetaReward::SetEffectSites33() { SetSites({{610, 350}, {645, 350}}); }
void CMetaReward::SetEffectSites34() { SetSites({{110, 425}, {80, 480}, {385, 425}, {415, 480}}); }
// The last entry of the table in Open. A further layout needs an entry there too, or its seal
// count would get the first layout.
void CMetaReward::SetEffectSites35()
{
    SetSites({{665, 435}, {690, 410}, {690, 460}, {735, 410}, {735, 465}, {785, 465}});
}

} // namespace ui

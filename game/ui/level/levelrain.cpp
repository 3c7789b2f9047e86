// The rain over the level.
#include "game/ui/level/levelrain.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/level/levelfilter.h"
#include "game/ui/level/leveloverlay.h"

#include <cmath>

namespace ui {

namespace {

// Intensity per second while the rain begins and ends: about 6.7 s.
constexpr float kIntensityRate = 0.15f;
// The drops fall until they pass this line below the view.
constexpr float kDropEnd = 800.0f;
// New drops are counted per frame of this length.
constexpr float kSpawnFrame = 0.016f;
const uint32_t kRainStart = core::MakeId("RNIN");
const uint32_t kRainMiddle = core::MakeId("RNMD");
const uint32_t kRainEnd = core::MakeId("RNEN");
constexpr char kBeginsLabel[] = "IDS_RAIN_BEGINS";
// The note's board, centred under the top strip.
constexpr TPoint kNoteAt{300, 96};

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

engine::CLevelRain* Rain()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? &level->mRain : nullptr;
}

} // namespace

// ------------------------------------------------------------------ audio

void CLevelRain::CRainAudio::Start()
{
    // The flag goes up before anything is queued, because OnSoundFinished repeats the middle sound
    // only while it is set. Dropping the old instance next means the check after PlaySound cannot
    // pass on the sound of an earlier rain.
    mPlaying = true;
    mInstance.reset();
    Engine().PlaySound(kRainStart, false, &mInstance);
    if (mInstance)
        mInstance->Enqueue(this, Engine().GetAssets().FindSound(kRainMiddle));
}

// Nothing is cut off here. Lowering mPlaying first keeps OnSoundFinished from queueing another
// middle part behind the end sound. Without an instance, or without a stream on it, there is
// nothing to queue behind and only the flag changes.
void CLevelRain::CRainAudio::Stop()
{
    mPlaying = false;
    if (mInstance && mInstance->GetStream())
        mInstance->Enqueue(this, Engine().GetAssets().FindSound(kRainEnd));
}

void CLevelRain::CRainAudio::OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                                             const std::shared_ptr<TSound>&)
{
    if (mPlaying && instance)
        instance->Enqueue(this, Engine().GetAssets().FindSound(kRainMiddle));
}

// ----------------------------------------------------------------- window

CLevelRain::CLevelRain()
{
    Engine().Attach(this);
}

CLevelRain::~CLevelRain()
{
    Engine().Detach(this);
}

void CLevelRain::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    TWindow* drop = FindChild("Bitmap_Raindrop", -1);
    // The child window serves only as the source of the drop's texture. It stays hidden because
    // Draw paints the drops itself, one per record in use.
    SetWindowVisible(drop, false);
    if (const TImage* image = WindowCast<TImage>(drop, &TImage::Create))
        mDrop = image->GetTexture();
    SetSize(800, 600);
    // Both tints share one colour and differ only in alpha, so mixing them changes only how dark
    // the view gets: from 0 up to 40/255, about 0.16.
    mTintDry = TColor(21.0f / 255.0f, 25.0f / 255.0f, 29.0f / 255.0f, 0.0f);
    mTintWet = TColor(21.0f / 255.0f, 25.0f / 255.0f, 29.0f / 255.0f, 40.0f / 255.0f);
    mTint = mTintDry;
    const engine::CLevelRain* rain = Rain();
    // Either value above zero counts as rain. At the very start the intensity is still 0 and only
    // the rate is positive; while the rain ends the rate is negative and only the intensity is
    // positive.
    mRaining = rain && (rain->mViewValue1 > 0.0f || rain->mViewValue2 > 0.0f);
    StartFrameTimer(*this);
}

void CLevelRain::Notify(const engine::CGameEngineChanges& changes)
{
    using Changes = engine::CGameEngineChanges;
    engine::CLevelRain* rain = Rain();
    if ((changes.mFlags & Changes::kRainBegan) && rain) {
        Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventRainBegins, nullptr));
        // Only the starting intensity and its rate are written here, into the engine's record.
        // Step applies the rate on each frame, so the drops and the tint build up from nothing.
        rain->mViewValue1 = 0.0f;
        rain->mViewValue2 = kIntensityRate;
        mAudio.Start();
        mRaining = true;
        // The drops thicken slowly and workers slow at once: the player is
        // told so where the eye rests, under the top strip.
        if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay())
            overlay->ShowNote(LookupString(kBeginsLabel), kNoteAt);
    }
    if ((changes.mFlags & Changes::kRainStopped) && rain) {
        // mRaining stays set: the drops and the tint must go on while the intensity runs down from
        // 1, and Step clears the flag once it falls below zero.
        rain->mViewValue1 = 1.0f;
        rain->mViewValue2 = -kIntensityRate;
        mAudio.Stop();
    }
    if (changes.mFlags & (Changes::kLevelWon | Changes::kLevelLost))
        mAudio.Stop();
}

// With the weight range 0.6 to 0.8, a random 0.5 gives s = 0 and so 0.6; a random 0.75 gives s =
// 0.5, s * s = 0.25 and so 0.65. Only numbers near 0 or 1 come close to 0.8.
float CLevelRain::Pick(const TRange& range)
{
    const float s = 2.0f * mRandom.RandomFloat() - 1.0f;
    return range.mFrom + (range.mTo - range.mFrom) * s * s;
}

int CLevelRain::CountDrops() const
{
    const engine::CLevelRain* rain = Rain();
    int count = 0;
    if (rain) {
        for (const engine::CLevelRain::TDrop& drop : rain->mDrops)
            count += drop.mInUse;
    }
    return count;
}

bool CLevelRain::OnTimer()
{
    // The clock is stepped in dry weather too. Otherwise the first step of a new rain would span
    // the whole dry spell and throw the intensity and the drops far ahead.
    const float step = mClock.Step(GameTime());
    if (mRaining)
        Step(step);
    return true;
}

void CLevelRain::Step(float step)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    CoverScreen(*this);
    engine::CLevelRain& rain = level->mRain;
    // A reference into the engine's record, so the change and the clamping below are stored there
    // and are what Draw reads later.
    float& intensity = rain.mViewValue1;
    intensity += rain.mViewValue2 * step;
    if (intensity > 1.0f) {
        intensity = 1.0f;
    } else if (intensity < 0.0f) {
        // The test is strictly below zero, so a rain that has just begun at exactly 0 is not taken
        // for one that has ended.
        intensity = 0.0f;
        mRaining = false;
    }
    const float strength = intensity * intensity;
    mTint = MixColour(mTintDry, mTintWet, strength);
    // Squaring the intensity makes the rain thicken slowly at first. At intensity 0.5 the strength
    // is 0.25, and a 16 ms frame gives 0.25 * 5 = 1.25, cut to 1 new drop; below a strength of 0.2
    // such a frame adds none.
    int spawn = static_cast<int>(strength * mDropsPerFrame * step / kSpawnFrame);
    // One pass both fills free records and moves the falling drops. A new drop is first moved on
    // the next frame, and new drops for which no record is free are simply not made.
    for (engine::CLevelRain::TDrop& drop : rain.mDrops) {
        if (!drop.mInUse) {
            if (spawn <= 0)
                continue;
            --spawn;
            // One weight ties the drop's looks together: a heavier drop is faster, longer and more
            // opaque. The speed comes to 1200 * weight, so 720 to 960 pixels per second.
            const float weight = Pick(mWeight);
            const float speed = Pick(mSpeed) * weight;
            const float length = Pick(mLength);
            drop.mInUse = true;
            // Drops drift to the right as they fall, so the range begins left of the view. At the
            // smallest angle, 15 degrees, a drop moves about 160 pixels sideways over 600 of
            // height, and the left side would otherwise stay dry.
            drop.mX = static_cast<float>(mRandom.RandomRange(mSpawnLeft, mSpawnRight));
            drop.mY = 0.0f;
            drop.mLengthScale = length * weight * speed / 1200.0f;
            drop.mAlpha = weight * Pick(mAlpha) / 255.0f;
            drop.mAngle = Pick(mAngle);
            // The angle is measured from the vertical, hence the sine for the sideways speed and
            // the cosine for the fall.
            drop.mVelocityX = speed * std::sin(drop.mAngle);
            drop.mVelocityY = speed * std::cos(drop.mAngle);
            continue;
        }
        drop.mX += drop.mVelocityX * step;
        drop.mY += drop.mVelocityY * step;
        drop.mInUse = drop.mY < kDropEnd;
    }
}

void CLevelRain::Draw()
{
    const engine::CLevelRain* rain = Rain();
    if (!mRaining || !rain)
        return;
    TRenderer* renderer = TRenderer::Instance();
    if (mDrop) {
        T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
        const float intensity = rain->mViewValue1;
        TDrawParams params(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        // The pivot is the middle of the picture's lower edge, so a drop's position is that of its
        // tip and the stretched length trails behind it.
        params.mPivot = TVec2(static_cast<float>(mDrop->GetWidth()) / 2.0f, static_cast<float>(mDrop->GetHeight()));
        params.mBlendMode = 0;
        for (const engine::CLevelRain::TDrop& drop : rain->mDrops) {
            if (!drop.mInUse)
                continue;
            params.mTransform = TMat3();
            // The stretch comes before the turn so that it runs along the drop's own length. The
            // position is written straight into the matrix last and is neither scaled nor turned.
            params.mTransform.ScaleXY(1.0f, drop.mLengthScale);
            params.mTransform.Rotate(-drop.mAngle);
            params.mTransform.m[2][0] = drop.mX;
            params.mTransform.m[2][1] = drop.mY;
            params.mAlpha = drop.mAlpha * intensity;
            mDrop->Draw(params);
        }
    }
    // TakesFilter overwrites the colour only when it takes the filter in. When it returns false
    // the rain's own tint remains, so its result needs no check here.
    TColor tint = mTint;
    TakesFilter(&tint);
    FillScreenRect(0.0f, 0.0f, 800.0f, 600.0f, tint);
}

bool CLevelRain::TakesFilter(TColor* tints) const
{
    TColor filter;
    // Covers comes last because it also fills in the filter's colour, which is read only once
    // every other condition holds. A null tints makes the call a plain question.
    if (!mRaining || !Rain() || !mFilter || !IsVisibleInTree() || !mFilter->Covers(GetScreenRect(), filter))
        return false;
    if (tints) {
        // The rain's tint laid over the filter's, as one colour.
        const float top = mTint.mAlpha, under = filter.mAlpha * (1.0f - mTint.mAlpha), alpha = top + under;
        // Each colour is weighted by its share of the joint alpha and divided by that alpha again.
        // With a rain alpha of 0.1 over a filter alpha of 0.5, under is 0.45 and the whole 0.55.
        // Two fully transparent tints would divide by zero, hence the test.
        const auto mix = [&](float rain, float below) { return alpha > 0.0f ? (rain * top + below * under) / alpha : 0.0f; };
        *tints = TColor(mix(mTint.mRed, filter.mRed), mix(mTint.mGreen, filter.mGreen), mix(mTint.mBlue, filter.mBlue),
                        alpha);
    }
    return true;
}

} // namespace ui

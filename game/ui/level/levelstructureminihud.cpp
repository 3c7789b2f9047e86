// The small display on a site under work.
#include "game/ui/level/levelstructureminihud.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/asset.h"
#include "game/core/corecontainer.h"
#include "game/core/description.h"
#include "game/core/worker.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/structure.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/shell/windowmanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// Runs a small window over a building site: each frame tick copies the site's state into pictures,
// alphas and frame numbers, and drawing then paints the work animation and the clock from them.
// PostCreate binds the child windows and clears the structure, so Init has to follow it before
// anything shows. OnTimer reloads the step's graphics, picks the work frame, sets the alert and
// demolition marks and starts effects in the level overlay. Effects counted here are handed over
// with a kind, and OnOverlayItemDone takes them off the count again. Draw and GetClockRect share
// the half sizes that Init stores.
constexpr const char* kClockAnimation = "ui/anims/clock.anm";
constexpr const char* kSmokeAnimation = "ui/anims/smoke.anm";
// Ids that LoadStepAnimations looks for in a worker type's animation table. A table may lack some
// of them.
constexpr uint32_t kSparkleId = core::MakeId("ATLL");
constexpr uint32_t kDustId = core::MakeId("ADST");
constexpr uint32_t kWorkId = core::MakeId("AWRK");
// A worker type's small picture, beside the count of workers on the site.
constexpr uint32_t kTradeImageId = core::MakeId("IMGA");
// Where the work animation's registration point stands from the centre.
constexpr int kWorkLeft = 52;
constexpr int kWorkUp = 60;
// How far right of the centre the clock stands while work shows, and while
// a demolition runs.
constexpr int kClockShiftWorking = 25;
constexpr int kClockShiftDemolishing = 20;
constexpr float kEffectMoveRate = 500.0f;
constexpr float kEffectFrameTime = 0.1f;
constexpr int kMinSparkleRestarts = 5;
constexpr int kMaxSparkleRestarts = 10;
// Smoke lands up to 40 pixels before and 12 beyond a footprint point.
constexpr int kSmokeSpread = 53;
constexpr int kSmokeBack = 40;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

TImage* BindImage(TWindow* parent, const char* name)
{
    return WindowCast<TImage>(parent->FindChild(name, -1), &TImage::Create);
}

// The point moved so that the animation's frame union is centred on it.
TVec2 Centred(const TVec2& point, const std::shared_ptr<TAnimatedTexture>& animation)
{
    // The halves are integer divisions, so a union 45 wide moves the point by 22 and a whole-pixel
    // point stays on whole pixels.
    const TRect extent = animation->GetBoundingExtent();
    return TVec2(point.x - static_cast<float>((extent.mRight - extent.mLeft) / 2),
                 point.y - static_cast<float>((extent.mBottom - extent.mTop) / 2));
}

} // namespace

// Doubling the time makes each half second one unit; even units rise and odd ones fall. At 0.25 s
// t is 0.5, giving 0.5; at 0.5 s t is 1, an odd unit with fraction 0, giving 1; at 0.75 s it is
// back to 0.5. The time must not be negative, because the cast truncates towards zero and the
// fraction would turn negative.
float BlinkAt(float now)
{
    const float t = 2.0f * now;
    const int whole = static_cast<int>(t);
    const float fraction = t - static_cast<float>(whole);
    return whole % 2 == 0 ? fraction : 1.0f - fraction;
}

CLevelStructureMiniHud::CLevelStructureMiniHud() = default;

CLevelStructureMiniHud::~CLevelStructureMiniHud() = default;

// Leaves the window bound but idle: the structure is null, the count hidden and the marks
// transparent. The frame timer already runs, yet OnTimer returns early until Init supplies a
// structure. A child that was not found stays null, which is why later uses of the pictures test
// the pointer.
void CLevelStructureMiniHud::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mNow = GameTime();
    mClock.Start(mNow);
    mLiveSparkles = mLivePuffs = mBlockSparkles = 0;
    mStructure = nullptr;
    mUnitsText = WindowCast<TText>(FindChild("Text_Units", -1), &TText::Create);
    mUnitsBitmap = BindImage(this, "Bitmap_Units");
    SetWindowVisible(mUnitsText, false);
    SetWindowVisible(mUnitsBitmap, false);
    mUnitsShown = false;
    mAlertBitmap = BindImage(this, "Bitmap_Alert");
    mDemolishBitmap = BindImage(this, "Bitmap_Demolish");
    mAlertAlpha = mDemolishAlpha = 0.0f;
    for (TImage* image : {mAlertBitmap, mDemolishBitmap}) {
        if (image)
            image->SetAlpha(0.0f);
    }
    mClockAnim = Engine().GetAssets().GetAnimation(kClockAnimation);
    const char* damage[] = {"Bitmap_Damage_A", "Bitmap_Damage_B", "Bitmap_Damage_C", "Bitmap_Damage_D"};
    for (size_t i = 0; i < mDamageBitmaps.size(); ++i) {
        mDamageBitmaps[i] = BindImage(this, damage[i]);
        if (mDamageBitmaps[i])
            mDamageBitmaps[i]->SetAlpha(0.0f);
    }
    mAlpha = 0.0f;
    mFadeSpeed = -3.0f;
    StartFrameTimer(*this);
}

// Centres the window on the site. The middle is taken between two opposite footprint corners, so
// corners at x 100 and 300 give 200. Without a structure, or with one that has no entity, it
// returns before moving, and the stored half sizes and centre keep their former values.
void CLevelStructureMiniHud::Init(CLevelStructure* structure)
{
    mWorkTime = 0.0f;
    mStructure = structure;
    mWorkFrame = 0;
    mWorkCycle = kWorkCycle;
    const engine::CStructure* entity = structure ? structure->GetStructure() : nullptr;
    if (!entity)
        return;
    const TVec2& back = entity->mFootprint[engine::CMapEntity::kBackLeft];
    const TVec2& front = entity->mFootprint[engine::CMapEntity::kFrontRight];
    const TVec2 middle((back.x + front.x) / 2.0f, (back.y + front.y) / 2.0f);
    mHalfWidth = GetWidth() / 2;
    mHalfHeight = GetHeight() / 2;
    MoveTo(static_cast<int>(middle.x) - mHalfWidth, static_cast<int>(middle.y) - mHalfHeight);
    OnTimer();
    // Taken from the window's actual rectangle rather than from the footprint's middle, so that
    // GetCentre agrees with where the window ended up.
    mCentreX = GetRect().mLeft + mHalfWidth;
    mCentreY = GetRect().mTop + mHalfHeight;
}

// Reverses the detaching and hiding that OnTimer does on a completed site. The entity must no
// longer report itself complete by now, or the OnTimer call here would hide the window again at
// once.
void CLevelStructureMiniHud::Reactivate()
{
    StartFrameTimer(*this);
    Show();
    OnTimer();
}

// The kind is the one passed to AddAnimation. Each sparkle or puff has to be reported exactly
// once: SpawnSmoke compares the puff count with its limit, so a missed report would hold a place
// for good.
void CLevelStructureMiniHud::OnOverlayItemDone(int kind)
{
    if (kind == kSparkle)
        --mLiveSparkles;
    else if (kind == kSmoke)
        --mLivePuffs;
    else if (kind == kBlocker)
        mBlockSparkles = 0;
}

bool CLevelStructureMiniHud::IsDemolishing() const
{
    // The cast gives null both for a missing structure and for an entity of another type, and
    // either counts as not demolishing.
    const auto* building =
        dynamic_cast<const engine::CLevelMapStructure*>(mStructure ? mStructure->GetStructure() : nullptr);
    return building && building->IsDemolishing();
}

// Uses mStructure and its entity unchecked; OnTimer and Draw test both before they call it.
float CLevelStructureMiniHud::Progress(bool demolishing) const
{
    const engine::CStructure* entity = mStructure->GetStructure();
    return demolishing ? entity->GetDemolitionProgress() : entity->GetProgress();
}

// Called on every tick of a site with phase resources, so the graphics follow the site from one
// step to the next. When no entry has a worker with an animation table, the animations loaded
// earlier stay.
void CLevelStructureMiniHud::LoadStepAnimations()
{
    // The step's graphics come with the first worker type its phase needs
    // that has an animation table.
    const core::CCostContainer* resources = mStructure->GetStructure()->GetPhaseResources();
    if (!resources)
        return;
    ShowTrade(*resources);
    for (const core::CCost& entry : *resources) {
        if (!entry.mWorker || entry.mWorker->mAnimations.GetCount() == 0)
            continue;
        engine::CAssetManager& assets = Engine().GetAssets();
        const auto find = [&entry](uint32_t id) -> const core::CAnimation* {
            for (const core::CAnimation& animation : entry.mWorker->mAnimations) {
                if (animation.mId == id)
                    return &animation;
            }
            return nullptr;
        };
        const core::CAnimation* sparkle = find(kSparkleId);
        const core::CAnimation* dust = find(kDustId);
        const core::CAnimation* work = find(kWorkId);
        mSparkleAnim = assets.GetAnimation(sparkle ? sparkle->mFileName : "");
        // Dust is optional: a null here makes SpawnSparkle start the sparkle alone.
        mDustAnim = dust ? assets.GetAnimation(dust->mFileName) : nullptr;
        mWorkAnim = assets.GetAnimation(work ? work->mFileName : "");
        return;
    }
}

// The first entry with a worker decides, even if it has no animation table, so the picture may
// show another worker type than the one LoadStepAnimations takes its graphics from. If that worker
// has no matching image, the picture stays as it was.
void CLevelStructureMiniHud::ShowTrade(const core::CCostContainer& resources)
{
    // The count of workers on the site stands beside a worker of the trade
    // the step needs first, in its clothes, rather than always a builder.
    for (const core::CCost& entry : resources) {
        if (!entry.mWorker)
            continue;
        for (const core::CImage& image : entry.mWorker->mImages) {
            if (image.mId == kTradeImageId && mUnitsBitmap)
                mUnitsBitmap->SetImage(Engine().GetAssets().GetTexture(image.mFileName), 1.0f);
        }
        return;
    }
}

bool CLevelStructureMiniHud::OnTimer()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    mNow = GameTime();
    mDelta = mClock.Elapsed(mNow);
    if (!entity)
        return true;
    // Hiding does not end the tick; the lines below still refresh the state.
    if (entity->IsComplete()) {
        DetachWindowAnim();
        Hide();
    }
    mAlpha = std::clamp(mAlpha + mFadeSpeed * mDelta, 0.0f, 1.0f);
    if (!entity->GetPhaseResources())
        return true;

    LoadStepAnimations();
    const bool missing = entity->HasMissingWorkers() || entity->HasMaterialsToPay();
    // While anything is missing the work animation is held at its first frame, and it starts from
    // there once the site is supplied.
    if (missing) {
        mWorkFrame = 0;
        mWorkTime = 0.0f;
    } else if (mWorkAnim && mWorkAnim->GetFrameCount() > 0) {
        // The cycle length is fixed, so more frames mean shorter ones: 13 frames in 1.3 s last 0.1
        // s each. A work time of 1.35 s passes the end, drops by one cycle to 0.05 s and gives
        // frame 0, keeping the remainder so the pace stays even.
        const float frames = static_cast<float>(mWorkAnim->GetFrameCount());
        mWorkTime += mDelta;
        mWorkFrameTime = mWorkCycle / frames;
        if (frames * mWorkFrameTime <= mWorkTime)
            mWorkTime -= mWorkCycle;
        mWorkFrame = static_cast<int32_t>(mWorkTime / mWorkFrameTime);
    }

    const float alpha = mStructure->GetAlpha();
    if (mUnitsBitmap)
        mUnitsBitmap->SetAlpha(alpha);
    if (mUnitsText)
        mUnitsText->SetAlpha(alpha);

    // The count also shows with no workers once there is progress, so an interrupted step displays
    // 0 instead of losing its count. ClockShift reads mUnitsShown, so the clock moves aside along
    // with it.
    const bool demolishing = IsDemolishing();
    const int workers = static_cast<int>(entity->GetWorkers().size());
    // A site that builds itself takes no one: a count of its workers would
    // ask for some.
    mUnitsShown = (workers > 0 || Progress(demolishing) != 0.0f) && !mStructure->BuildsItself();
    SetWindowVisible(mUnitsText, mUnitsShown);
    SetWindowVisible(mUnitsBitmap, mUnitsShown);
    if (mUnitsShown && mUnitsText) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", workers);
        mUnitsText->SetLabel(text);
    }
    // On an inactive site the two marks keep their last alpha and no new effects start.
    if (!entity->IsActive())
        return true;

    // The demolition mark lasts only until the first progress. The alert's blink is scaled by the
    // site's alpha, so at 0.25 s past a whole second and alpha 0.8 it draws at 0.4.
    mDemolishAlpha = demolishing && entity->GetDemolitionProgress() == 0.0f ? alpha : 0.0f;
    mAlertAlpha = missing ? alpha * BlinkAt(mNow) : 0.0f;
    if (mDemolishBitmap)
        mDemolishBitmap->SetAlpha(mDemolishAlpha);
    if (mAlertBitmap)
        mAlertBitmap->SetAlpha(mAlertAlpha);

    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    // No level counts as a finished one, which stops new effects.
    const bool over = !level || level->IsOver();
    if (!over && !missing && !demolishing && mNextSparkleTime <= mNow && mBlockSparkles == 0)
        SpawnSparkle();
    if (!over && demolishing && workers > 0)
        SpawnSmoke();
    return true;
}

void CLevelStructureMiniHud::SpawnSparkle()
{
    CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
    const engine::CStructure* entity = mStructure->GetStructure();
    // Set before the checks below, so an attempt without an overlay or animation also waits the
    // full interval: one at 12 s puts the next at 15 s.
    mNextSparkleTime = mNow + kSparkleInterval;
    if (!overlay || !mSparkleAnim)
        return;
    const TVec2 random = entity->GetRandomPoint();
    // Cut to whole pixels once, then used for both sparkle and dust, so the two are centred on the
    // same spot.
    const TVec2 point(std::trunc(random.x), std::trunc(random.y));
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const TVec2 sparkle = Centred(point, mSparkleAnim);
    const int restarts = Engine().GetRandom().RandomRange(kMinSparkleRestarts, kMaxSparkleRestarts);
    overlay->AddAnimation(kEffectLayer, mSparkleAnim, sparkle, sparkle, white, white, false, false, kEffectMoveRate,
                          kEffectFrameTime, restarts, false, kSparkle, this);
    ++mLiveSparkles;
    if (mDustAnim) {
        // Dust ends unreported, so it is not counted against the smoke.
        const TVec2 dust = Centred(point, mDustAnim);
        overlay->AddAnimation(kEffectLayer, mDustAnim, dust, dust, white, white, false, false, kEffectMoveRate,
                              kEffectFrameTime, 0, false);
    }
}

// Called on each tick of a manned demolition, it adds at most one puff per call until the limit is
// reached. The limit grows with the footprint: a site of 2 by 3 allows 2 * (3 + 1) = 8 live puffs.
void CLevelStructureMiniHud::SpawnSmoke()
{
    const engine::CStructure* entity = mStructure->GetStructure();
    TRandom& random = Engine().GetRandom();
    // Gives 0 to 3 restarts. It is drawn before the limit test, so a call that adds no puff still
    // takes a number from the engine's shared generator.
    const int restarts = static_cast<int>(std::floor(random.RandomReal53() * 4.0));
    const float limit = entity->GetSizeX() * (entity->GetSizeY() + 1.0f);
    if (static_cast<float>(mLivePuffs) >= limit)
        return;
    CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay();
    std::shared_ptr<TAnimatedTexture> smoke = Engine().GetAssets().GetAnimation(kSmokeAnimation);
    if (!overlay || !smoke)
        return;
    TVec2 point = Centred(entity->GetRandomPoint(), smoke);
    point.x += static_cast<float>(static_cast<int>(std::floor(random.RandomReal53() * kSmokeSpread)) - kSmokeBack);
    point.y += static_cast<float>(static_cast<int>(std::floor(random.RandomReal53() * kSmokeSpread)) - kSmokeBack);
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    overlay->AddAnimation(kEffectLayer, smoke, point, point, white, white, false, false, kEffectMoveRate,
                          kEffectFrameTime, restarts, false, kSmoke, this);
    ++mLivePuffs;
}

void CLevelStructureMiniHud::Draw()
{
    const engine::CStructure* entity = mStructure ? mStructure->GetStructure() : nullptr;
    if (!entity)
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Draw may be entered with 2D already begun; Begin2d is called only when it is not, and the
    // scope is told whether this call opened it.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const float alpha = mStructure->GetAlpha();
    const bool demolishing = IsDemolishing();
    const int workers = static_cast<int>(entity->GetWorkers().size());
    // Unlike the count, this does not ask BuildsItself, so a site that builds itself still shows
    // its work animation once it has progress.
    if ((workers > 0 || Progress(demolishing) != 0.0f) && mWorkAnim) {
        mWorkAnim->SetCurrentFrame(mWorkFrame);
        int x = 0;
        int y = 0;
        mWorkAnim->GetFrameRegistration(mWorkFrame, x, y);
        TDrawParams params(TVec2(), alpha, 1.0f, TDrawParams::kUsePivot);
        // The pivot is the picture point that falls on the window's corner, so a negative one
        // pushes the picture right and down. With a half width of 80 and a registration x of 10 it
        // is 10 - 80 + 52 = -18, which puts the registration point at 28, that is 52 left of the
        // centre.
        params.mPivot = TVec2(static_cast<float>(x - mHalfWidth + kWorkLeft), static_cast<float>(y - mHalfHeight + kWorkUp));
        params.mBlendMode = TRenderer::kBlendNormal;
        mWorkAnim->Draw(params);
    }
    const TRect face = GetClockRect();
    // GetClockRect returns an empty rectangle when the clock animation is null or has no frames,
    // so this test also guards the uses of mClockAnim below.
    if (face.mRight <= face.mLeft)
        return;
    const int frames = mClockAnim->GetFrameCount();
    // With 20 frames, progress 0.5 picks frame 10. Full progress would give 20, one past the end,
    // and the clamp brings it to 19.
    const int frame = std::clamp(static_cast<int>(static_cast<float>(frames) * Progress(demolishing)), 0, frames - 1);
    mClockAnim->SetCurrentFrame(frame);
    // The point at half the frames' union lies on the centre moved right by
    // the shift, at the clock picture's own size.
    const TRect extent = mClockAnim->GetBoundingExtent();
    TDrawParams params(TVec2(), alpha, 1.0f, TDrawParams::kUsePivot);
    // This is the negated corner of GetClockRect: a clock 41 wide, a half width of 50 and a shift
    // of 25 give a pivot of 20 - 50 - 25 = -55 and a left edge of 55. Change both together, or the
    // reported rectangle no longer matches the drawn clock.
    params.mPivot = TVec2(static_cast<float>((extent.mRight - extent.mLeft) / 2 - mHalfWidth - ClockShift()),
                          static_cast<float>((extent.mBottom - extent.mTop) / 2 - mHalfHeight));
    params.mBlendMode = TRenderer::kBlendNormal;
    mClockAnim->Draw(params);
}

// Demolition is tested first, so its shift applies whether or not the count is shown. Otherwise
// the clock stands in the centre until the count appears.
int CLevelStructureMiniHud::ClockShift() const
{
    if (IsDemolishing())
        return kClockShiftDemolishing;
    return mUnitsShown ? kClockShiftWorking : 0;
}

// The right and bottom edges add the full size to the corner instead of half to the centre, so an
// odd width such as 41 is not cut to 40.
TRect CLevelStructureMiniHud::GetClockRect() const
{
    if (!mClockAnim || mClockAnim->GetFrameCount() == 0)
        return TRect{};
    const TRect extent = mClockAnim->GetBoundingExtent();
    const int width = extent.mRight - extent.mLeft;
    const int height = extent.mBottom - extent.mTop;
    const int left = mHalfWidth + ClockShift() - width / 2;
    const int top = mHalfHeight - height / 2;
    return TRect{left, top, left + width, top + height};
}

} // namespace ui

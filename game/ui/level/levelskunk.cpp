// The skunk on the level map.
#include "game/ui/level/levelskunk.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "game/core/corecontainer.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/level.h"
#include "game/engine/levelmapskunk.h"
#include "game/engine/levelskunk.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Plays the skunk on the map and the broom that drives it off. A notice of its arrival resets the
// window, picks a spot and shows it; OnTimer then carries the states from absent to walking, to
// hit, and on to jumping and walking again or back to absent. A press only starts the broom's
// swing and notes whether it was aimed well; OnTimer settles the strike when the swing ends and
// tells mHazard. Positions are kept in map pixels as mSpot plus mSkunkOffset, and the view's
// origin is subtracted for drawing and hit tests.
constexpr const char* kAnimationFiles[] = {"ui/anims/skunk_walk.anm", "ui/anims/skunk_broom.anm",
                                           "ui/anims/skunk_hitted.anm", "ui/anims/skunk_jump.anm"};
// Seconds per frame. This table, the file names and the offsets are read with the same index, so
// the order must agree in all three.
constexpr float kFrameTimes[] = {0.09f, 0.016f, 0.09f, 0.09f};
constexpr TPoint kOffsets[] = {{75, 96}, {43, 32}, {75, 96}, {75, 96}};
constexpr TPoint kLeftPoint{39, 33};
constexpr TPoint kRightPoint{102, 40};
// Shares its x of 39 with kLeftPoint, because FlipStandingPoint tells the left side from the right
// by x alone.
constexpr TPoint kLeftLanding{39, 39};
// The skunk's and the broom's boxes for a strike.
constexpr int kSkunkWidth = 50;
constexpr int kSkunkHeight = 40;
constexpr int kBroomSize = 40;
// Where the skunk may appear, in map pixels.
constexpr int kSpotLeft = 20;
// With the left edge at 20, the x chosen runs from 20 to about 539; in the same way y runs from 70
// to about 399.
constexpr int kSpotWidth = 520;
constexpr int kSpotTop = 70;
constexpr int kSpotHeight = 330;
// A player who aimed at the skunk before it jumped presses there a moment
// after it lands.
constexpr float kLeftSpotSeconds = 1.0f;
// The jump leaves the ground at this frame.
constexpr int kTakeOffFrame = 3;
const uint32_t kSmell = core::MakeId("SKKR");
const uint32_t kSwing = core::MakeId("SKKW");
const uint32_t kStrike = core::MakeId("SKKH");
constexpr char kMissedLabel[] = "IDS_SKUNK_MISSED";

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

TPoint ViewOrigin()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? TPoint{level->mViewLeft, level->mViewTop} : TPoint{0, 0};
}

TPoint Add(TPoint a, TPoint b)
{
    return TPoint{a.x + b.x, a.y + b.y};
}

TPoint Subtract(TPoint a, TPoint b)
{
    return TPoint{a.x - b.x, a.y - b.y};
}

} // namespace

CLevelSkunk::CLevelSkunk()
{
    Engine().Attach(this);
}

CLevelSkunk::~CLevelSkunk()
{
    Engine().Detach(this);
}

void CLevelSkunk::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    for (int i = 0; i < kAnimationCount; ++i) {
        TAnimation& animation = mAnimations[static_cast<size_t>(i)];
        animation.mTexture = Engine().GetAssets().GetAnimation(kAnimationFiles[i]);
        animation.mFrameTime = kFrameTimes[i];
        animation.mOffset = kOffsets[i];
    }
    mLost = false;
    mFacingRight = true;
    mBroomShown = false;
    mState = kAbsent;
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    // The hazard is part of the engine's level and is only pointed to here, so the pointer is good
    // only as long as that level.
    mHazard = level ? &level->mSkunk : nullptr;
    mEntity = level ? level->mMap.CreateSkunk() : nullptr;
    mAlpha = 0.0f;
    // A negative speed marks the window as faded out or fading. Show turns the fade round only
    // when it finds it so.
    mFadeSpeed = -2.0f;
    mBlink = 1.0f;
    MoveTo(0, 0);
    SetSize(800, 600);
    mStanding = mPrevious = mSkunkOffset = kLeftPoint;
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    // A level whose data rules the skunk out never starts the timer, so none of the work in
    // OnTimer is done there.
    if (data && data->mSkunk.mProbability != 0 && data->mSkunk.mMaxOccurrences != 0)
        StartFrameTimer(*this);
    CWindow::Hide();
}

void CLevelSkunk::Init(engine::CLevelSkunk* hazard, engine::CLevelMapSkunk* entity)
{
    mHazard = hazard;
    mEntity = entity;
    StartFrameTimer(*this);
}

engine::CLevelSkunk* CLevelSkunk::GetHazard()
{
    return mHazard;
}

engine::CLevelMapSkunk* CLevelSkunk::GetEntity()
{
    return mEntity;
}

void CLevelSkunk::Notify(const engine::CGameEngineChanges& changes)
{
    using Changes = engine::CGameEngineChanges;
    if (changes.mFlags & Changes::kSkunkArrived) {
        mState = kAbsent;
        // A press or a strike left over from the last visit would otherwise be settled against the
        // new skunk.
        mClicked = false;
        mStrikes = false;
        mLeftFor = 0.0f;
        for (int i = 0; i < kAnimationCount; ++i) {
            TAnimation& animation = mAnimations[static_cast<size_t>(i)];
            animation.mTime = 0.0f;
            animation.mFrame = 0;
            animation.mFrameTime = kFrameTimes[i];
        }
        ChooseSpot();
        mStanding = mPrevious = Engine().GetRandom().RandomFloat() <= 0.5f ? kLeftPoint : kRightPoint;
        mSkunkOffset = mStanding;
        Show();
    }
    if (changes.mFlags & Changes::kAppealLost) {
        if (CLevel* view = GetWindowManager().GetLevel()) {
            if (auto* appeals = WindowCast<CLevelFlyingAppeals>(view->GetFlyingAppeals())) {
                TPoint point;
                GetScreenPoint(point);
                // The loss is reported as a positive amount and launched as a negative one, from
                // the place where the skunk is drawn.
                appeals->LaunchAppeal(point, -changes.mAppealLost);
            }
        }
    }
}

void CLevelSkunk::Show()
{
    // The clock starts afresh so that the time since its last step does not count as one long
    // first step. At 2 per second the fade in takes half a second.
    mClock.Start(GameTime());
    if (mFadeSpeed < 0.0f)
        mFadeSpeed = 2.0f;
    CWindow::Show();
}

// Only turns the fade round and leaves the window visible, so the skunk can fade out while its
// last animation still plays.
void CLevelSkunk::Hide()
{
    if (mFadeSpeed > 0.0f)
        mFadeSpeed = -2.0f;
}

bool CLevelSkunk::OnMouseDown(TPoint)
{
    if (!IsWindowVisible(this) || !mBroomShown)
        return false;
    // The press decides the strike, where the player aimed it: the swing
    // only plays it out, and a press during a swing still counts.
    const CCursor& cursor = GetCursor();
    // Once a press in this swing has hit, a later miss cannot undo it. Only the skunk's present
    // place counts here: a press on the spot it has just left swings the broom but does not
    // strike.
    mStrikes = mStrikes || (mState == kWalking && IsOverSkunk(TPoint{cursor.mX, cursor.mY}, mSkunkOffset));
    // A further press during a swing neither restarts it nor plays the sound again.
    if (!mClicked) {
        mClicked = true;
        Engine().PlaySound(kSwing, false);
    }
    return false;
}

// The point belongs to the animation's current frame, so the result changes as the animation
// advances. Without a texture it is 0, 0.
TPoint CLevelSkunk::Registration(int index) const
{
    const TAnimation& animation = mAnimations[static_cast<size_t>(index)];
    TPoint point{0, 0};
    if (animation.mTexture)
        animation.mTexture->GetFrameRegistration(animation.mFrame, point.x, point.y);
    return point;
}

void CLevelSkunk::GetScreenPoint(TPoint& point)
{
    // The state doubles as the index of its animation; a value outside the table falls back to the
    // walk.
    const int index = mState >= kAbsent && mState < kAnimationCount ? mState : kWalk;
    const TAnimation& animation = mAnimations[static_cast<size_t>(index)];
    point = Subtract(Subtract(Subtract(Add(mSpot, mSkunkOffset), ViewOrigin()), animation.mOffset), Registration(index));
}

// Returns true on the step in which the animation passes its end. With 8 frames of 0.09 s the
// cycle is 0.72 s: a time of 0.70 and a step of 0.05 make 0.75, so the frame wraps to 0, 0.03 s is
// carried over and the result is true.
bool CLevelSkunk::AdvanceAnimation(int index)
{
    TAnimation& animation = mAnimations[static_cast<size_t>(index)];
    const int frames = animation.mTexture ? animation.mTexture->GetFrameCount() : 1;
    // At least one frame is assumed, so the remainder above never divides by zero even without a
    // texture.
    const int count = frames > 0 ? frames : 1;
    animation.mTime += mStep;
    animation.mFrame = static_cast<int>(animation.mTime / animation.mFrameTime) % count;
    const float cycle = animation.mFrameTime * static_cast<float>(count);
    if (animation.mTime <= cycle)
        return false;
    animation.mTime -= cycle;
    return true;
}

void CLevelSkunk::RestartAnimation(int index)
{
    mAnimations[static_cast<size_t>(index)].mTime = 0.0f;
    mAnimations[static_cast<size_t>(index)].mFrame = 0;
}

void CLevelSkunk::DrawAnimation(int index, int x, int y, float alphaFactor, bool mirror)
{
    const TAnimation& animation = mAnimations[static_cast<size_t>(index)];
    if (!animation.mTexture)
        return;
    animation.mTexture->SetCurrentFrame(animation.mFrame);
    const TPoint registration = Registration(index);
    TDrawParams params(TVec2(), mAlpha * alphaFactor, 1.0f,
                       TDrawParams::kUsePivot | (mirror ? TDrawParams::kMirrorX : 0));
    // The picture is drawn at the origin and placed by its pivot alone. For x = 300, a
    // registration of 10 and an offset of 75 the pivot is -215, which puts the left edge at 300 -
    // 10 - 75 = 215, the same sum that GetScreenPoint makes.
    params.mPivot = TVec2(static_cast<float>(registration.x + animation.mOffset.x - x),
                          static_cast<float>(registration.y + animation.mOffset.y - y));
    animation.mTexture->Draw(params);
}

bool CLevelSkunk::ContainsPoint(TPoint point, bool)
{
    // The window covers the whole view, so it claims only the points where the broom would touch
    // the skunk. Clicks elsewhere are not taken for its own.
    return IsAimedAt(point);
}

bool CLevelSkunk::IsAimedAt(TPoint point)
{
    // For a second after a strike the spot the skunk left still counts as aimed at, so the broom
    // stays out for a press that comes slightly late.
    return IsOverSkunk(point, mSkunkOffset) || (mLeftFor > 0.0f && IsOverSkunk(point, mLeftOffset));
}

bool CLevelSkunk::IsOverSkunk(TPoint point, TPoint offset)
{
    const TAnimation& walk = mAnimations[kWalk];
    const TAnimation& broom = mAnimations[kBroom];
    const TPoint skunk =
        Subtract(Subtract(Subtract(Add(mSpot, offset), ViewOrigin()), walk.mOffset), Registration(kWalk));
    const TPoint sweep = Subtract(Subtract(point, broom.mOffset), Registration(kBroom));
    // Two boxes overlap when each begins before the other ends, on both axes; touching edges do
    // not count. With the skunk at x = 100 and 50 wide, the 40 wide broom hits from 61 to 149.
    return skunk.x < sweep.x + kBroomSize && sweep.x < skunk.x + kSkunkWidth && skunk.y < sweep.y + kBroomSize
           && sweep.y < skunk.y + kSkunkHeight;
}

void CLevelSkunk::UpdateCursor()
{
    const CCursor& cursor = GetCursor();
    // A swing under way keeps the broom shown after the pointer has left the skunk. Construction
    // mode, a loaded cursor or an absent skunk puts it away even then.
    const bool shown = (IsAimedAt(TPoint{cursor.mX, cursor.mY}) || mClicked)
                       && !Engine().GetUiState().mConstructionMode && !cursor.mAttachment.IsCarrying() && mHazard
                       && mHazard->IsPresent();
    // The system pointer is switched only when the state changes, not on every frame.
    if (shown == mBroomShown)
        return;
    mBroomShown = shown;
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(!shown);
}

void CLevelSkunk::FlipStandingPoint()
{
    // The old point is kept because the hit and the jump are still drawn from it, while mStanding
    // already names the landing.
    mPrevious = mStanding;
    mStanding = mStanding.x == kLeftPoint.x ? kRightPoint : kLeftLanding;
}

void CLevelSkunk::UpdatePosition()
{
    switch (mState) {
    case kWalking:
        mSkunkOffset = mStanding;
        mFacingRight = true;
        break;
    case kHitState:
        mSkunkOffset = Add(mPrevious, mHitOffset);
        mFacingRight = true;
        break;
    case kJumping: {
        const TAnimation& jump = mAnimations[kJump];
        const TPoint from = Add(mPrevious, mHitOffset);
        const int frames = jump.mTexture ? jump.mTexture->GetFrameCount() : 0;
        if (jump.mFrame < kTakeOffFrame || frames <= kTakeOffFrame) {
            mSkunkOffset = from;
        } else {
            // Both sides leave out the 3 frames before take-off. With 11 frames, frame 3 gives 0,
            // frame 7 gives 360 / 720 = 0.5 and frame 10 gives 0.875; the last bit is closed when
            // the walking state puts the skunk on mStanding.
            const float t = static_cast<float>(jump.mFrame * 90 - 270) / static_cast<float>(frames * 90 - 270);
            mSkunkOffset = TPoint{from.x + static_cast<int>(static_cast<float>(mStanding.x - from.x) * t),
                                  from.y + static_cast<int>(static_cast<float>(mStanding.y - from.y) * t)};
        }
        // A jump to the right gives false here, and Draw then mirrors the frames. Walking and
        // being hit are drawn unmirrored.
        mFacingRight = mPrevious.x > mStanding.x;
        break;
    }
    default:
        break;
    }
}

void CLevelSkunk::CheckSpot()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!mHazard)
        return;
    if (mSpot.x < 0 || !mEntity || !level)
        mHazard->mArmed = false;
    else
        mHazard->mArmed = !level->mMap.TestWalkerPosition(*mEntity, mSpot);
}

void CLevelSkunk::ChooseSpot()
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!mHazard || !mEntity || !level)
        return;
    TRandom& random = Engine().GetRandom();
    const float r1 = random.RandomFloat();
    const float r2 = random.RandomFloat();
    mSpot = TPoint{kSpotLeft + static_cast<int>(std::floor(kSpotWidth * r1)),
                   kSpotTop + static_cast<int>(std::floor(kSpotHeight * r2))};
    // The entity gets its place and size before the test, which is made with that entity.
    mEntity->Setup(mHazard, mSpot.x, mSpot.y, engine::CLevelMapSkunk::kWidth, engine::CLevelMapSkunk::kDepth);
    if (!level->mMap.TestWalkerPosition(*mEntity, mSpot)) {
        mHazard->mArmed = true;
        return;
    }
    // Each call makes a single try. After a failure the entity is parked at kNoSpot and the hazard
    // stays disarmed, so OnTimer calls again on the next step until a spot is found.
    mSpot = TPoint{kNoSpot, kNoSpot};
    mEntity->Setup(mHazard, kNoSpot, kNoSpot, engine::CLevelMapSkunk::kWidth, engine::CLevelMapSkunk::kDepth);
    mLost = true;
    mHazard->mArmed = false;
}

bool CLevelSkunk::OnTimer()
{
    const float now = GameTime();
    mStep = mClock.Step(now);
    mDelay -= mStep;
    if (mDelay > 0.0f)
        return true;
    mDelay = 0.0f;
    if (!mHazard)
        return true;
    // Until a spot is found nothing else runs: no fade, no animation and no change of state.
    if (!mHazard->mArmed) {
        ChooseSpot();
        return true;
    }
    CheckSpot();
    mAlpha = std::min(std::max(mAlpha + mFadeSpeed * mStep, 0.0f), 1.0f);
    CoverScreen(*this);
    const bool present = mHazard->IsPresent();
    if (mState == kAbsent && present) {
        mState = kWalking;
        Engine().PlaySound(kSmell, true);
    }
    if (mState == kWalking) {
        AdvanceAnimation(kWalk);
        mLeftFor = std::max(mLeftFor - mStep, 0.0f);
    }
    if (mState == kJumping && AdvanceAnimation(kJump)) {
        TAnimation& jump = mAnimations[kJump];
        const int frames = jump.mTexture ? jump.mTexture->GetFrameCount() : 1;
        jump.mFrame = frames > 0 ? frames - 1 : 0;
        mState = kWalking;
    }
    if (mState == kHitState) {
        // The strike just made was the last one needed, so the fade out begins while the hit
        // animation is still playing.
        if (!mHazard->IsPresent())
            Hide();
        if (AdvanceAnimation(kHit)) {
            if (mHazard->IsPresent()) {
                // The hazard is still present after the hit, so the skunk jumps to its other
                // standing point instead of leaving.
                mState = kJumping;
                RestartAnimation(kHit);
                RestartAnimation(kJump);
            } else {
                mState = kAbsent;
                Engine().StopSound(kSmell);
                mSpot = TPoint{kNoSpot, kNoSpot};
                if (mEntity)
                    mEntity->Setup(mHazard, kNoSpot, kNoSpot, engine::CLevelMapSkunk::kWidth,
                                   engine::CLevelMapSkunk::kDepth);
                mLost = true;
                mHazard->mArmed = false;
            }
        }
    }
    // From here on everything concerns a skunk that is present. One already driven off keeps its
    // last place and blink while it fades.
    if (!mHazard->IsPresent())
        return true;
    UpdatePosition();
    mBlink = 1.0f;
    if (mState == kJumping || mState == kHitState) {
        const float t = 6.0f * now;
        const float f = t - std::floor(t);
        // The brightness rises from 0 to 1 over one unit of t and falls back over the next, three
        // times a second. At 0.05 s t is 0.3 and the blink 0.3; at 0.25 s t is 1.5, an odd unit,
        // and the blink is 1 - 0.5.
        mBlink = static_cast<int>(t) % 2 == 0 ? f : 1.0f - f;
    }
    if (mClicked && AdvanceAnimation(kBroom)) {
        RestartAnimation(kBroom);
        // The strike takes effect only when the swing has played to its end and the skunk is still
        // walking. In every other case the player is told that it missed.
        if (mStrikes && mState == kWalking) {
            mState = kHitState;
            mHazard->Shoo();
            Engine().PlaySound(kStrike, false);
            // Taken before the animations restart, while the walk still stands on its present
            // frame. Adding the difference of the two registrations cancels the hit's own, so the
            // picture does not jump when the animation changes.
            mHitOffset = Subtract(Registration(kHit), Registration(kWalk));
            // Saved before UpdatePosition below moves the offset on; IsAimedAt needs the place as
            // the player last saw it.
            mLeftOffset = mSkunkOffset;
            mLeftFor = kLeftSpotSeconds;
            FlipStandingPoint();
            for (int index : {kWalk, kHit, kJump})
                RestartAnimation(index);
            // Called again because the state has just changed; otherwise this frame would draw the
            // hit at the walk's offset.
            UpdatePosition();
        } else if (CLevelOverlay* overlay = GetWindowManager().GetLevelOverlay()) {
            overlay->ShowReason(kMissedLabel);
        }
        mClicked = false;
        mStrikes = false;
    }
    UpdateCursor();
    return true;
}

void CLevelSkunk::Draw()
{
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const TPoint at = Subtract(Add(mSpot, mSkunkOffset), ViewOrigin());
    const bool mirror = !mFacingRight;
    switch (mState) {
    case kAbsent: {
        TAnimation& hit = mAnimations[kHit];
        const int frames = hit.mTexture ? hit.mTexture->GetFrameCount() : 0;
        // An absent skunk is drawn with the last frame of the hit, so what fades out is the pose
        // in which that animation ended.
        hit.mFrame = frames > 0 ? frames - 1 : 0;
        DrawAnimation(kHit, at.x, at.y, mBlink, mirror);
        break;
    }
    case kWalking:
        DrawAnimation(kWalk, at.x, at.y, mBlink, mirror);
        break;
    case kJumping:
        DrawAnimation(kJump, at.x, at.y, mBlink, mirror);
        break;
    default:
        DrawAnimation(kHit, at.x, at.y, mBlink, mirror);
        break;
    }
    // Drawn last so that the broom lies over the skunk. It follows the pointer in screen pixels
    // and does not blink.
    if (mBroomShown) {
        const CCursor& cursor = GetCursor();
        DrawAnimation(kBroom, cursor.mX, cursor.mY, 1.0f, false);
    }
}

} // namespace ui

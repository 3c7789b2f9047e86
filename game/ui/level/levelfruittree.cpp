// A fruit tree on the level map.
#include "game/ui/level/levelfruittree.h"

#include "core/graphics/animatedsprite.h"
#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"
#include "game/core/corecontainer.h"
#include "game/core/fruittree.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kGardeners = core::MakeId("GARD");
constexpr uint32_t kSoundOver = core::MakeId("WOVR");
constexpr uint32_t kSoundAccepted = core::MakeId("WASG");
// Why the tree does not take the workers dropped on it.
constexpr char kReasonNoFruit[] = "IDS_HAND_NO_FRUIT";
constexpr char kReasonBoostRunning[] = "IDS_HAND_BOOST_RUNNING";
constexpr char kReasonGardenersOnly[] = "IDS_HAND_GARDENERS_ONLY";
constexpr char kReasonNoWork[] = "IDS_HAND_NO_WORK";
// Pixels added on each side of the picture, so that the enlarged glow has room around the tree.
constexpr int kMargin = 5;
constexpr TColor kGlow(1.0f, 130.0f / 255.0f, 0.0f, 1.0f);

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

bool IsBoostRunning()
{
    // Without a worker manager no boost counts as running.
    const engine::CWorkerManager* workers = engine::CGameEngine::GetWorkerManager();
    return workers && workers->mBoostActive;
}


void Post(tutorials::EGameEvent code, TWindow* window)
{
    Engine().DispatchEvent(tutorials::CCustomEvent(code, window));
}

} // namespace

CLevelFruitTree::CLevelFruitTree() = default;

CLevelFruitTree::~CLevelFruitTree() = default;

void CLevelFruitTree::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mFruitAlpha = 1.0f;
    mFruitAlphaRate = 3.0f;
    mHighlighted = mSparkling = false;
    mSparkleAnimation = Engine().GetAssets().GetAnimation("ui/anims/fruit_sparkles.anm");
    mSparkleTime = 0.0f;
    mSparkleFrame = 0;
    // Starting as ripe makes the first update of an unripe tree count as a change, so its fruit,
    // fully shown at creation, fades out instead of staying.
    mRipeBefore = true;
    mSparkleFrameTime = 0.09f;
    mClock.Start(GameTime());
    AddInputListener(kListenMouseMove);
    StartFrameTimer(*this);
}

void CLevelFruitTree::SetEntity(engine::CLevelMapFruitTree* entity)
{
    mEntity = entity;
    // Set for a null entity too; the picture, size and place then stay as they were.
    mHasEntity = true;
    if (!entity)
        return;
    const core::CFruitTree* definition = entity->GetDefinition();
    // Without a definition there is no animation, and Draw then shows nothing.
    mTreeAnimation = definition ? Engine().GetAssets().GetAnimation(definition->mStep.mAnimation.mFileName) : nullptr;
    if (mTreeAnimation)
        mTreeAnimation->SetCurrentFrame(0);
    // Draw works on the animation directly; the sprite is what ContainsPoint tests against.
    mSprite = TAnimatedSprite::Create(0);
    mSprite->SetTexture(mTreeAnimation);
    mSprite->SetCurrentFrame(0);

    const TRect rect = entity->GetImageRect();
    const int width = rect.mRight - rect.mLeft;
    const int height = rect.mBottom - rect.mTop;
    // A picture without width or height keeps its size rather than
    // dividing by zero.
    mScale = TVec2(width > 0 ? static_cast<float>(width + 2 * kMargin) / static_cast<float>(width) : 1.0f,
                   height > 0 ? static_cast<float>(height + 2 * kMargin) / static_cast<float>(height) : 1.0f);
    const TPoint position = entity->GetPosition();
    // The window starts 5 pixels left of and above the picture's place on the map, which makes up
    // for Draw putting the tree 5 pixels inside it.
    MoveTo(position.x + rect.mLeft - entity->GetRegX() - kMargin, position.y + rect.mTop - entity->GetRegY() - kMargin);
    // A picture 100 pixels wide has the scale 110 / 100 = 1.1 and gets a window 111 wide. The
    // extra pixel keeps the cut to a whole number from losing part of the margin.
    SetSize(static_cast<int>(static_cast<float>(width) * mScale.x + 1.0f),
            static_cast<int>(static_cast<float>(height) * mScale.y + 1.0f));
}

TPoint CLevelFruitTree::GetCentre()
{
    TPoint centre{GetWidth() / 2, GetHeight() / 2};
    ClientToScreen(centre);
    return centre;
}

bool CLevelFruitTree::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    if (mSparkling && mSparkleAnimation) {
        // At least one frame, as the count is a divisor below.
        const int frames = std::max(mSparkleAnimation->GetFrameCount(), 1);
        mSparkleTime += mDelta;
        // The time may pass the end of the loop before it is reset: with 10 frames, 0.95 s / 0.09
        // s gives 10, which the remainder turns into frame 0.
        mSparkleFrame = static_cast<int32_t>(mSparkleTime / mSparkleFrameTime) % frames;
        if (mSparkleTime > mSparkleFrameTime * static_cast<float>(frames)) {
            mSparkling = false;
            mSparkleTime = 0.0f;
        }
    }
    // The fade turns round just when ripeness changes; in between the rate stays and the clamp
    // below holds the fruit fully shown or hidden. At 3 per second a fade takes a third of a
    // second.
    const bool ripe = mEntity && mEntity->IsRipe();
    if (mRipeBefore && !ripe)
        mFruitAlphaRate = -3.0f;
    else if (!mRipeBefore && ripe)
        mFruitAlphaRate = 3.0f;
    // This follows the ripeness of the previous update and overrides the flag cleared above, so
    // the sparkles repeat as long as the tree is ripe and go out one update after it stops being
    // so.
    mSparkling = mRipeBefore;
    mRipeBefore = ripe;
    mFruitAlpha = std::clamp(mFruitAlpha + mFruitAlphaRate * mDelta, 0.0f, 1.0f);
    return true;
}

void CLevelFruitTree::Draw()
{
    if (!mTreeAnimation)
        return;
    TRenderer* renderer = TRenderer::Instance();
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    const float margin = static_cast<float>(kMargin);
    mTreeAnimation->SetCurrentFrame(0);
    if (mHighlighted) {
        // The glow is drawn first, from the window's corner and enlarged by mScale, so it shows as
        // a rim of about 5 pixels around the tree drawn over it.
        TDrawParams glow(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        glow.mTransform.m[0][0] = mScale.x;
        glow.mTransform.m[1][1] = mScale.y;
        glow.mPivot = TVec2();
        glow.mColor = kGlow;
        glow.mBlendMode = TRenderer::kBlendAdditive;
        mTreeAnimation->Draw(glow);
    }
    // The tree stands in the window's 5-pixel margin.
    TDrawParams tree(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
    tree.mPivot = TVec2(-margin, -margin);
    tree.mBlendMode = TRenderer::kBlendNormal;
    mTreeAnimation->Draw(tree);
    // Frame 0 is the tree and frame 1 the fruit laid over it with its own alpha; an animation of a
    // single frame has no fruit to fade.
    if (mTreeAnimation->GetFrameCount() > 1) {
        mTreeAnimation->SetCurrentFrame(1);
        TDrawParams fruit(TVec2(), mFruitAlpha, 1.0f, TDrawParams::kUsePivot);
        fruit.mPivot = TVec2(-margin, -margin);
        mTreeAnimation->Draw(fruit);
        mTreeAnimation->SetCurrentFrame(0);
    }
    if (mSparkling && mSparkleAnimation) {
        mSparkleAnimation->SetCurrentFrame(mSparkleFrame);
        int x = 0;
        int y = 0;
        // Each frame has its own registration point. Taking 45 and 50 off it puts that point at
        // (45, 50) in the window, so the frames stay lined up.
        mSparkleAnimation->GetFrameRegistration(mSparkleFrame, x, y);
        TDrawParams sparkle(TVec2(), 1.0f, 1.0f, TDrawParams::kUsePivot);
        sparkle.mPivot = TVec2(static_cast<float>(x - 45), static_cast<float>(y - 50));
        mSparkleAnimation->Draw(sparkle);
    }
}

bool CLevelFruitTree::ContainsPoint(TPoint point, bool precise)
{
    return ContainsSpritePoint(point, precise, mSprite.get(), mScale);
}

bool CLevelFruitTree::OnHoverChanged(bool over)
{
    mHighlighted = over;
    // The sound is for a hand that holds workers; an empty one just lights the tree up.
    if (over && GetCursor().mAttachment.mCount > 0)
        Engine().PlaySound(kSoundOver, false);
    return true;
}

bool CLevelFruitTree::OnMouseDown(TPoint)
{
    return true;
}

bool CLevelFruitTree::OnDragEnter(IWindow*, IWindow*)
{
    return true;
}

bool CLevelFruitTree::OnDragLeave(IWindow*, IWindow*)
{
    return true;
}

bool CLevelFruitTree::OnDrop(IWindow*, IWindow*)
{
    const CCursorWorkerAttachment& hand = GetCursor().mAttachment;
    if (!hand.IsCarrying())
        return false;
    // Gardeners dropped on a ripe tree are not assigned here: the gathering window opens with
    // their number. Any other drop goes to SendWorkers, which tries the assignment or finds the
    // reason to refuse.
    if (mEntity && mEntity->IsRipe() && !IsBoostRunning() && hand.GetTypeCode() == kGardeners) {
        GetWindowManager().OpenGathering(this, hand.mCount);
        return true;
    }
    // A refused drop posts two events: SendWorkers has already sent kEventNoValidTarget with this
    // window, and this one follows without a window.
    if (!SendWorkers(hand.GetTypeCode(), hand.mCount))
        Post(tutorials::kEventDropNotCarriedOut, nullptr);
    return true;
}

bool CLevelFruitTree::SendWorkers(uint32_t type, int count)
{
    const bool ripe = mEntity && mEntity->IsRipe();
    if (ripe && !IsBoostRunning()) {
        const int32_t sent = Engine().AssignWorkersToEntity(type, mEntity, count);
        // One accepted worker is enough for success, even if more were offered.
        if (sent >= 1) {
            const CCursor& cursor = GetCursor();
            // The cursor is on the screen, while the arrival is played at a point in the parent's
            // coordinates; without a parent the screen point is used as it is.
            TPoint point{cursor.mX, cursor.mY};
            if (TWindow* parent = GetParent())
                parent->ScreenToClient(point);
            GetCursor().mAttachment.CancelOnRightButton();
            PlayWorkersArrival(static_cast<float>(point.x), static_cast<float>(point.y));
            Engine().PlaySound(kSoundAccepted, false);
            return true;
        }
        // The entity cannot be null here, since ripe implies it. This event is an extra for a tree
        // that already has workers; the general refusal below follows in either case.
        if (!mEntity->GetWorkers().empty())
            Post(tutorials::kEventWorkersRefused, this);
    }
    // The later checks overrule this choice: missing fruit comes first, then a running boost, then
    // the worker type. Other workers on an unripe tree are told there is no fruit, and gardeners
    // get kReasonNoWork when the tree is ripe, no boost runs and still none was assigned.
    const char* reason = type == kGardeners ? kReasonNoWork : kReasonGardenersOnly;
    if (!ripe)
        reason = kReasonNoFruit;
    else if (IsBoostRunning())
        reason = kReasonBoostRunning;
    GetCursor().mAttachment.HandBack(reason);
    Post(tutorials::kEventNoValidTarget, this);
    return false;
}

} // namespace ui

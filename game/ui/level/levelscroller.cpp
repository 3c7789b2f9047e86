// Moves the 800 x 600 view over a level map larger than the screen.
#include "game/ui/level/levelscroller.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <initializer_list>

namespace ui {

namespace {

// Turns a drag or a glide request into a new view origin for the level. A long press starts the
// drag, and mouse moves add to mForce; on each frame OnTimer takes the real time passed, checks
// for blocking windows and then runs either Glide or Move. Both change mView and pass it through
// SetView, which holds it to the map and hands it to the engine. The force, acceleration and
// velocity carry over from frame to frame, so the view can go on moving after the release.
constexpr int kViewWidth = engine::CLevel::kViewWidth;
constexpr int kViewHeight = engine::CLevel::kViewHeight;
// The framework's arrow-key characters.
constexpr int kKeyArrowUp = 0x80;
constexpr int kKeyArrowDown = 0x81;
constexpr int kKeyArrowLeft = 0x82;
constexpr int kKeyArrowRight = 0x83;

// Without level data the size is 0 by 0, which fails every "larger than the view" test and so
// leaves the scroller hidden and without a timer.
TPoint MapSize()
{
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    return data ? TPoint{data->mMapWidth, data->mMapHeight} : TPoint{0, 0};
}

TVec2 Unit(TVec2 v)
{
    return v.Normalize();
}

const core::CCore& Tuning()
{
    if (const core::CCore* data = engine::CGameEngine::GetCore())
        return *data;
    // Empty game data is a large object: it is made only when there is no
    // engine to ask.
    static const core::CCore none;
    return none;
}

} // namespace

void CLevelScroller::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(InterfaceTime());
    mTarget = nullptr;
    mDragStarted = mEnabled = mDragging = false;
    mKeyLeft = mKeyUp = mKeyRight = mKeyDown = false;
    SetSize(kViewWidth, kViewHeight);
    const TPoint map = MapSize();
    // One side larger than the view is enough to scroll, whereas SetTarget asks for both.
    if (map.x > kViewWidth || map.y > kViewHeight) {
        StartFrameTimer(*this);
        Show();
    } else {
        Hide();
    }
    AddInputListener(kListenMouseMove);
}

void CLevelScroller::SetTarget(TWindow* window)
{
    const TPoint map = MapSize();
    if (map.x > kViewWidth && map.y > kViewHeight) {
        // The window is not owned and Glide reads it on every step, so it must live until it has
        // come into view or another target replaces it.
        mTarget = window;
        mGlideStalled = false;
        // A negative distance means that none has been measured yet, so the first step of a glide
        // can never count as stalled.
        mGlideDistance = -1.0f;
    }
}

void CLevelScroller::AddForce(TVec2 direction, float magnitude)
{
    // Only the direction of the vector matters; its length is replaced by the magnitude. Repeated
    // pushes add up, and the sum is cut to the maximum while keeping its direction.
    TVec2 push = Unit(direction);
    push *= magnitude;
    mForce += push;
    const float maximum = Tuning().mCursorMaxForce;
    if (mForce.Length() > maximum) {
        mForce = Unit(mForce);
        mForce *= maximum;
    }
}

void CLevelScroller::SetView(TVec2 view)
{
    const TPoint map = MapSize();
    // Takes the parts of one axis by reference and clears its motion at the edge. The other axis
    // is untouched, so a slanting push goes on sliding along the border.
    const auto hold = [](float& value, float limit, float& velocity, float& force, float& acceleration) {
        value = limit;
        velocity = force = acceleration = 0.0f;
    };
    if (view.x < 0.0f)
        hold(view.x, 0.0f, mVelocity.x, mForce.x, mAcceleration.x);
    if (view.y < 0.0f)
        hold(view.y, 0.0f, mVelocity.y, mForce.y, mAcceleration.y);
    if (view.x > static_cast<float>(map.x - kViewWidth))
        hold(view.x, static_cast<float>(map.x - kViewWidth), mVelocity.x, mForce.x, mAcceleration.x);
    if (view.y > static_cast<float>(map.y - kViewHeight))
        hold(view.y, static_cast<float>(map.y - kViewHeight), mVelocity.y, mForce.y, mAcceleration.y);
    mView = view;
    // The engine gets whole pixels while mView keeps the fraction. Slow motion of less than a
    // pixel per frame would otherwise be lost each time.
    if (engine::CLevel* level = engine::CGameEngine::GetLevel())
        level->SetViewOrigin(static_cast<int32_t>(view.x), static_cast<int32_t>(view.y));
}

bool CLevelScroller::OnLongPress(TPoint point)
{
    mDragStarted = mDragging = true;
    mGrabPoint = point;
    if (const engine::CLevel* level = engine::CGameEngine::GetLevel()) {
        mViewAtGrab = TRect(level->mViewLeft, level->mViewTop, level->mViewRight, level->mViewBottom);
        // The view is read back from the engine, so the drag starts from where the level really
        // stands and not from the last mView.
        mView = TVec2(static_cast<float>(level->mViewLeft), static_cast<float>(level->mViewTop));
    }
    CCursor& cursor = GetCursor();
    // The cursor's place is turned into the map window's own coordinates for the grab; without
    // that window it stays in screen coordinates.
    TPoint grab{cursor.mX, cursor.mY};
    TWindow* map = GetWindowManager().FindWindowByName("LevelMap");
    if (map)
        map->ScreenToClient(grab);
    cursor.BeginScrollGrab(grab.x, grab.y, map);
    return false;
}

bool CLevelScroller::OnMouseMove(TPoint)
{
    if (mDragging) {
        const CCursor& cursor = GetCursor();
        AddForce(TVec2(static_cast<float>(-cursor.mX), static_cast<float>(-cursor.mY)), Tuning().mCursorForce);
    }
    return false;
}

bool CLevelScroller::OnMouseUp(TPoint)
{
    if (mDragging)
        GetCursor().EndScrollGrab();
    // Calling this with no drag under way does no harm: the cursor's grab is ended only while
    // mDragging is set. OnTimer relies on that when it calls it on every blocked frame.
    mDragging = mDragStarted = false;
    return false;
}

void CLevelScroller::SetKey(int key, bool down)
{
    switch (key) {
    case 'A':
    case kKeyArrowLeft:
        mKeyLeft = down;
        break;
    case 'W':
    case kKeyArrowUp:
        mKeyUp = down;
        break;
    case 'D':
    case kKeyArrowRight:
        mKeyRight = down;
        break;
    case 'S':
    case kKeyArrowDown:
        mKeyDown = down;
        break;
    default:
        break;
    }
}

bool CLevelScroller::OnKeyDown(int key, int modifiers)
{
    CWindow::OnKeyDown(key, modifiers);
    if (mEnabled)
        SetKey(key, true);
    return false;
}

bool CLevelScroller::OnKeyUp(int key)
{
    if (mEnabled)
        SetKey(key, false);
    return false;
}

bool CLevelScroller::IsKeyDown(int index) const
{
    const bool keys[] = {mKeyLeft, mKeyUp, mKeyRight, mKeyDown};
    // The range is tested before the array is read, so an index outside 0 to 3 gives false.
    return index >= 0 && index < 4 && keys[index];
}

bool CLevelScroller::IsUnblocked() const
{
    using Slot = CWindowManager::Slot;
    CWindowManager& manager = GetWindowManager();
    for (Slot slot : {Slot::BuildPanel, Slot::Messagebox, Slot::LevelFlow, Slot::Tutorial, Slot::LevelRequest,
                      Slot::Paused, Slot::Quit}) {
        if (IsWindowVisible(manager.GetCached(slot)))
            return false;
    }
    // The event window is judged by whether it is open, not by whether it is visible like the
    // slots above.
    CWindow* event = WindowCast<CWindow>(manager.GetCached(Slot::LevelEvent));
    return !(event && event->IsOpen());
}

bool CLevelScroller::Glide()
{
    TRect target = mTarget->GetScreenRect();
    // After shrinking, a 100 x 100 window counts as a 60 x 60 one in its middle, so up to 20
    // pixels may still stick out on a side when the glide ends.
    target = TRect(target.mLeft + kGlideMargin, target.mTop + kGlideMargin, target.mRight - kGlideMargin,
                   target.mBottom - kGlideMargin);
    const TRect own = GetScreenRect();
    if (own.Contains(target.mLeft, target.mTop) && own.Contains(target.mRight, target.mTop)
        && own.Contains(target.mLeft, target.mBottom) && own.Contains(target.mRight, target.mBottom)) {
        mTarget = nullptr;
        mGlideStalled = false;
        return false;
    }
    // Both centres in screen pixels: the target's, and the view's (this
    // window covers the view).
    const TVec2 toTarget(static_cast<float>((target.mLeft + target.mRight) / 2 - (own.mLeft + own.mRight) / 2),
                         static_cast<float>((target.mTop + target.mBottom) / 2 - (own.mTop + own.mBottom) / 2));
    TVec2 step = Unit(toTarget);
    // 200 pixels per second make 3.2 pixels in a 16 ms frame, whatever the distance.
    step *= kGlideSpeed * mDelta;
    const TVec2 before = mView;
    mView += step;
    // SetView may hold the view at an edge, so the way really moved is worked out from mView
    // afterwards and not from the step asked for.
    SetView(mView);
    // A view that ends no nearer to the target's centre than it was (held at
    // a map edge, or swinging about the centre of a target too large to come
    // into view) will never bring it in.
    const TVec2 moved(mView.x - before.x, mView.y - before.y);
    const float distance = TVec2(toTarget.x - moved.x, toTarget.y - moved.y).Length();
    mGlideStalled = mGlideDistance >= 0.0f && distance >= mGlideDistance;
    mGlideDistance = distance;
    return true;
}

void CLevelScroller::Move()
{
    const core::CCore& tuning = Tuning();
    // Copied before the decay below, so this step still feels the push at its full strength.
    TVec2 force = mForce;
    const float decay = tuning.mCursorForceAttenuationOverTime * mDelta;
    if (mForce.Length() <= decay) {
        mForce = TVec2();
    } else {
        mForce = Unit(mForce);
        mForce *= 1.0f - decay;
    }
    // Friction has a fixed size however slow the view is, so it would never settle exactly at zero
    // by itself. Under 30 pixels per second and with no force left, the velocity is therefore set
    // to zero.
    if (mVelocity.Length() < kRestSpeed && mForce == TVec2()) {
        mVelocity = TVec2();
    } else {
        mVelocity.Normalize();
        TVec2 friction = mVelocity;
        friction *= -tuning.mCursorFriction;
        force += friction;
        // A mass of zero, as empty tuning data may hold, would divide by zero; the force is then
        // used as it is.
        if (tuning.mCursorMass != 0.0f)
            force /= tuning.mCursorMass;
        mAcceleration += force;
        TVec2 change = mAcceleration;
        change *= mDelta;
        mVelocity += change;
        if (mVelocity.Length() > tuning.mCursorMaxVelocity) {
            mVelocity = Unit(mVelocity);
            mVelocity *= tuning.mCursorMaxVelocity;
        }
    }
    TVec2 travel = mVelocity;
    travel *= mDelta;
    mView += travel;
    SetView(mView);
}

bool CLevelScroller::OnTimer()
{
    // Glide and Move both use mDelta, so it must be set before either runs.
    mDelta = mClock.Step(InterfaceTime());
    mEnabled = IsUnblocked();
    // A blocking window ends the drag as a release would. Move still runs below, so motion already
    // under way plays out.
    if (!mEnabled)
        OnMouseUp(TPoint{});
    // While a glide is moving the view, Move is left out. On the step that finds the target in
    // view, Glide returns false and Move runs at once.
    if (mTarget && Glide())
        return true;
    Move();
    return true;
}

} // namespace ui

#pragma once
// Moves the 800 x 600 view over a level map larger than the screen. A long
// press grabs the map: the pointer hides, each mouse move pushes the map
// with a force that decays, against friction, up to a top speed; the
// release lets go. The level view may also ask it to glide to a window at
// 200 pixels per second. It runs on real time, so it works while the game
// is paused, and every step ends by setting the level's view origin.
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CLevelScroller : public CWindowClass<CLevelScroller, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelScroller";
    static constexpr float kGlideSpeed = 200.0f;
    // How far the glide target is shrunk on every side before it counts as
    // in view.
    static constexpr int kGlideMargin = 20;
    // Below this speed a view no longer pushed stops.
    static constexpr float kRestSpeed = 30.0f;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key) override;
    bool OnLongPress(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    // Glides to the window until it is in view; only on a map larger than
    // the view both ways.
    virtual void SetTarget(TWindow* window);
    virtual void AddForce(TVec2 direction, float magnitude);
    // Keeps the view on the map; an axis held at an edge loses its motion.
    virtual void SetView(TVec2 view);

    bool IsDragStarted() const { return mDragStarted; }
    bool IsDragging() const { return mDragging; }
    bool HasTarget() const { return mTarget != nullptr; }
    // The last glide step brought the view no closer to its target: the
    // target cannot come into view (it is larger than the view, or the map
    // ends before it).
    bool IsGlideStalled() const { return mGlideStalled; }
    bool IsEnabled() const { return mEnabled; }
    TVec2 GetView() const { return mView; }
    TVec2 GetForce() const { return mForce; }
    TVec2 GetVelocity() const { return mVelocity; }
    TVec2 GetAcceleration() const { return mAcceleration; }
    // The keys pressed: left, up, right, down.
    bool IsKeyDown(int index) const;

private:
    // No blocking window of the screen is visible.
    bool IsUnblocked() const;
    // One step of the glide; false once the target is in view.
    bool Glide();
    void Move();
    void SetKey(int key, bool down);

    CFrameClock mClock;
    float mDelta = 0.0f;
    bool mDragStarted = false;
    bool mEnabled = false;
    bool mDragging = false;
    TPoint mGrabPoint;
    TRect mViewAtGrab{0, 0, 0, 0};
    bool mKeyLeft = false;
    bool mKeyUp = false;
    bool mKeyRight = false;
    bool mKeyDown = false;
    TVec2 mView;
    TVec2 mForce;
    TVec2 mAcceleration;
    TVec2 mVelocity;
    // Not owned.
    TWindow* mTarget = nullptr;
    bool mGlideStalled = false;
    float mGlideDistance = 0.0f;
};

} // namespace ui

#pragma once
// The hand cursor: the game's one in-game pointer state. It follows the
// mouse, finds the level object under it, carries the workers the player
// picked up to the object they are dropped on, and holds the middle-button
// scroll grab of the level view. The screen manager and the main window drive
// it; the game windows read its members and call its hooks, and tell it
// what they are to it (CWindow::GetHandRank, CWindow::TakesCarriedWorkers).
#include "core/platform/string.h"
#include "core/windows/window.h"

#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TTexture;

namespace ui {

class CCursor;
class CWindow;
class IWindow;

// Where the hand shows itself on the level screen, beside the pointer: the
// workers it carries, why it let go of them, and the scroll grab. The hand
// finds it among the screen manager's windows while a level screen is up.
class ICursorOverlay {
public:
    virtual ~ICursorOverlay() = default;
    // The scroll grab's animation at the point of the reference window; the
    // carried count hides meanwhile.
    virtual void PlayModalAnimation(std::shared_ptr<TAnimatedTexture> animation, int x, int y,
                                    TWindow* referenceWindow, int unused) = 0;
    virtual void StopModalAnimation() = 0;
    // The carried workers' picture (kept alive while carried) and count.
    virtual void SetCarried(std::shared_ptr<TTexture> image, int count) = 0;
    virtual void ClearCarried() = 0;
    // Why the workers the hand let go of went back: the text of the label.
    virtual void ShowReason(const TString& label) = 0;
};

// The level screen's worker panels, which may hold workers of a type back
// from the hand. The screen manager keeps them exactly while the level
// screen is up.
class ICursorWorkerPanels {
public:
    virtual ~ICursorWorkerPanels() = default;
    // Stores the count on the worker panel of the type.
    virtual void SetReservedWorkers(uint32_t workerType, int value) = 0;
};

// The workers the hand carries, shown with their picture and count on the
// level overlay.
class CCursorWorkerAttachment {
public:
    explicit CCursorWorkerAttachment(CCursor* cursor) : mCursor(cursor) { }
    virtual ~CCursorWorkerAttachment() = default;
    CCursorWorkerAttachment(const CCursorWorkerAttachment&) = delete;
    CCursorWorkerAttachment& operator=(const CCursorWorkerAttachment&) = delete;

    // Builders, none carried.
    void Reset();
    // Picks up one more worker of the type, as long as the type has idle
    // workers to spare; another type replaces what was carried.
    void SetPayload(uint32_t typeCode);
    // The workers were let go over the target. Level objects that take
    // workers deliver them themselves; anywhere else they go back, with the
    // refusal sound.
    void Drop(CWindow* target);
    // Lets go of whatever is carried without delivering it.
    void CancelOnRightButton();
    // The target did not take the workers: they go back to their lodging
    // with the refusal sound, and the overlay says why beside the pointer
    // (the string-table label; none when a tutorial's panel says it).
    void HandBack(const char* reasonLabel);
    // The four-character code of the carried type; 0 before the first reset.
    uint32_t GetTypeCode() const { return mTypeCode; }
    bool IsCarrying() const { return mCount > 0; }

    // The carried type by its code: the engine's summaries go with the
    // level, the hand outlives every level.
    uint32_t mTypeCode = 0;
    int32_t mCount = 0;

private:
    // The hand empties and the overlay stops showing it, while the level
    // screen exists.
    void Clear();

    CCursor* mCursor;
};

class CCursor {
public:
    CCursor();
    virtual ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Stores the position (screen coordinates) and updates the hovered level
    // object and, while workers are carried, the drop target. During the
    // scroll grab the position is the movement since the previous move.
    void OnMouseMove(int x, int y);
    // A left press while workers are carried: they go to the drop target.
    // The argument is not used.
    bool Drop(IWindow* unused);
    // A right press while workers are carried: the game hears
    // `kEventDragCancelled` and the hand empties; the drop target is not
    // told.
    void CancelDrag();
    // When a screen opens: nothing hovered, no drop target, the system
    // pointer shown; with true the carried workers are forgotten too.
    void ResetDrag(bool resetAttachment);
    void OnLeftButtonDown();
    // The press at the point (screen coordinates) picked workers up: held
    // and let go elsewhere, it drags them there.
    void BeginDrag(TPoint pressPoint);
    // The left button went up at the point: a drag begun by its press
    // drops the workers there, on the level object that takes them or back
    // in their lodging with the reason shown, unless that is where they were
    // picked up (a click, after which a second click delivers them).
    void OnLeftButtonUp(TPoint point);
    void OnRightButtonDown();
    // A right press while nothing is carried.
    void OnRightButtonUp();
    // The middle-button grab of the level view at the point (in the
    // window's coordinates): the system pointer hides, the level overlay
    // plays the scroll animation there in its place, and later moves report
    // relative movement.
    void BeginScrollGrab(int x, int y, TWindow* window);
    // Shows the system pointer again and puts it back on the grab point;
    // positions are absolute again.
    void EndScrollGrab();
    bool IsScrolling() const { return mScrolling; }

    int32_t mX = 0;
    int32_t mY = 0;
    bool mScrolling = false;
    TPoint mGrabPoint;
    // Not owned; converts the grab point at the end of the grab.
    TWindow* mGrabWindow = nullptr;
    // Not owned: the level object the carried workers would go to now.
    CWindow* mDropTarget = nullptr;
    CCursorWorkerAttachment mAttachment;
    // Not owned: the level object under the mouse.
    IWindow* mHovered = nullptr;

private:
    // The level object under the point that the hand ranks first (of two
    // of a rank, the one in front); none during the scroll grab.
    CWindow* FindCandidate(TPoint point) const;

    // The last absolute position during the scroll grab.
    int32_t mLastX = 0;
    int32_t mLastY = 0;
    // A drag is under way from the press point (screen coordinates) and
    // the level object the workers were picked up from there (not owned,
    // only compared; null when the hand found none).
    bool mDragging = false;
    TPoint mPressPoint;
    CWindow* mDragSource = nullptr;
};

// The game's one hand cursor.
CCursor& GetCursor();

} // namespace ui

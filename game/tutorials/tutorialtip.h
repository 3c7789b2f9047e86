#pragma once
// The tip panel: a character picture, a speech background with the tip's
// text, up to two arrows and a Skip button that switches tips off for good.
// It queues the tips the engine reports for showing (five slots), shows
// them one at a time with a fade and drops those reported for closing. The
// money tip jumps ahead of the queue; once seen, or while tips are off, the
// money notice stands in for it. Its clock stands still while the pause
// screen or the quit dialog shows.
#include "game/engine/observer.h"
#include "game/tutorials/customtip.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <vector>

namespace ui {

class CTutorialArrow;

class CTutorialTip : public CWindowClass<CTutorialTip, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CTutorialTip";
    static constexpr int kSlotCount = 5;
    static constexpr int kArrowCount = 5;

    CTutorialTip();
    ~CTutorialTip() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // The hit test never collects the panel.
    bool IsHitTarget() override { return false; }
    // The panel's box, its speech background with the words and Skip, lies
    // at the screen point; the character beside it stands aside and takes no
    // clicks. The panel covers the screen from its corner, so the points its
    // mouse handlers get are screen points too.
    bool ContainsPoint(TPoint point, bool precise) override;
    // Lays the panel out for the queued tip.
    virtual void ShowTip(tutorials::CCustomTip* slot);
    virtual float GetTime();
    // Hides the panel at once and drops the first queue entry, if any.
    void HideNow();

    void Show() override;
    // Starts the fade-out of the tip on display.
    void Hide() override;
    void OnAction(TWindow* window) override;
    void OnMessageBoxClosed(CMessagebox* box) override;
    // A press anywhere may close the tip; one on its box is its own, as is
    // every release and move there: nothing beneath the box takes them.
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    const std::vector<tutorials::CCustomTip*>& GetPending() const { return mPending; }
    const tutorials::CCustomTip* GetCurrent() const { return mCurrent; }
    int GetQueuedCount() const { return mQueuedCount; }
    CTutorialArrow* GetArrow(int index) const { return mArrows[index]; }
    float GetAlpha() const { return mAlpha; }

private:
    void Queue(const tutorials::CCustomTip& tip);
    void Close(const tutorials::CCustomTip& tip);
    void HideArrowsInUse();

    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mCloseTime = 0.0f;
    float mAlpha = 0.0f;
    float mFadeRate = -3.0f;
    tutorials::CCustomTip* mCurrent = nullptr;
    int32_t mQueuedCount = 0;
    TWindow* mText = nullptr;
    TWindow* mSkipButton = nullptr;
    TWindow* mBackground = nullptr;
    TWindow* mCharacters[2] = {};
    int32_t mCharacter = 0;
    int32_t mArrowCount = 0;
    CTutorialArrow* mArrows[kArrowCount] = {};
    std::vector<tutorials::CCustomTip*> mPending;
    tutorials::CCustomTip mSlots[kSlotCount];
};

} // namespace ui

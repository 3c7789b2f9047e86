#pragma once
// The popup announcing a medal the moment it is earned, on the level screen
// and on the estate map: it rises and fades in, stays 7.5 seconds from the
// start of its fade-in, fades out, and then shows the next medal waiting in
// its queue. Its clock is the game's in a level (it stops while the game is
// paused) and real time on the estate map. A press on it never reaches what
// lies beneath.
#include "game/engine/observer.h"
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <deque>

namespace ui {

class CMedalAchieved : public CWindowClass<CMedalAchieved, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CMedalAchieved";

    // The popup hears the engine's change record while it exists.
    CMedalAchieved();
    ~CMedalAchieved() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    bool OnHoverChanged(bool over) override;
    // The cursor's position decides, not the point given.
    bool ContainsPoint(TPoint point, bool flag) override;
    EHandRank GetHandRank() override { return EHandRank::kMedalPopup; }

    // Whether the mouse lies over the popup's visible content.
    virtual bool IsMouseOver();
    virtual bool IsMouseOverPostButton(TPoint point);
    // Queues a medal number to announce; nothing in a preview build.
    virtual void Enqueue(int32_t medal);
    virtual void ShowMedal(int32_t medal);
    virtual void OnFadedOut();
    // Real time on the estate map, game time elsewhere.
    virtual float GetTime();

    void Show() override;
    void Hide() override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    const std::deque<int32_t>& GetQueue() const { return mQueue; }
    float GetFade() const { return mFade.mFade; }

private:
    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mDisplayEnd = -1.0f;
    CDialogFade mFade{-2.0f};
    TWindow* mBackground = nullptr;
    TWindow* mContainer = nullptr;
    TWindow* mMessage = nullptr;
    std::deque<int32_t> mQueue;
};

} // namespace ui

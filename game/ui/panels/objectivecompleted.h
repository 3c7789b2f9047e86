#pragma once
// The notice of a completed objective: it pops up over the objective's line
// for a second's fade-in, three seconds held and a second's fade-out. The
// objectives the engine reports completed wait in a queue and are announced
// one after another, in the order reported.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <deque>

class TText;

namespace engine {
class CObjective;
} // namespace engine

namespace ui {

class CObjectiveCompleted : public CWindowClass<CObjectiveCompleted, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CObjectiveCompleted";

    CObjectiveCompleted();
    ~CObjectiveCompleted() override;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // Hides the notice at once.
    virtual void Close();

    // Starts the fade-in with its sound, unless a notice is showing.
    void Show() override;
    // Starts the fade-out of a showing notice.
    void Hide() override;

    void Notify(const engine::CGameEngineChanges& changes) override;

    float GetAlpha() const { return mAlpha; }
    size_t GetQueued() const { return mQueue.size(); }
    engine::CObjective* GetShown() const { return mShown; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    float mAlpha = 0.0f;
    float mFadeRate = -1.0f;
    float mHold = 3.0f;
    TWindow* mBackground = nullptr;
    TText* mText = nullptr;
    std::deque<engine::CObjective*> mQueue;
    engine::CObjective* mShown = nullptr;
};

} // namespace ui

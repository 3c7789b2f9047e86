#pragma once
// The common design of the flying numbers: a number rises 50 pixels from a
// building and waits there, on the map (it stays with the building while
// the view scrolls); then it goes on its way and is released. By default
// the way is the flight of the appeal and coin tokens: along a parabola on
// the screen to a counter of the budget bar, where it pops. Tokens live in
// a fixed pool; a launch finding the pool full is dropped before the budget
// bar hears of it.
#include "core/platform/string.h"
#include "core/platform/vec.h"
#include "game/ui/widgets/textdrawer.h"
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <list>

namespace ui {

class CBudget;
class CLevelStructure;

class CLevelFlyingTokens : public CWindow {
public:
    static constexpr int kPoolSize = 500;
    // How far a token rises above its building, in map pixels.
    static constexpr float kRise = 50.0f;

    enum EPhase : uint32_t { kRising = 0, kWaiting = 1, kFlying = 2, kArriving = 3 };

    struct TToken {
        bool mInUse = false;
        uint32_t mPhase = kRising;
        float mT = 0.0f;
        TString mText;
        int32_t mValue = 0;
        float mDx = 0.0f;
        float mDy = 0.0f;
        float mS = 0.0f;
        float mSpeed = 0.0f;
        // Straight above or below its target a token has no horizontal
        // span to fly: it arrives at its next flight step.
        bool mArriveNow = false;
        float mX = 0.0f;
        float mY = 0.0f;
        float mStartX = 0.0f;
        float mStartY = 0.0f;
        float mRiseX = 0.0f;
        float mRiseY = 0.0f;
        float mTargetX = 0.0f;
        float mTargetY = 0.0f;
    };

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    bool IsHitTarget() override { return false; }

    const std::list<TToken*>& GetActive() const { return mActive; }

protected:
    // The four-character id of the digits' font.
    virtual uint32_t GetFontId() const = 0;
    // How many records of the pool this kind of token may use.
    virtual int GetCapacity() const = 0;
    // The budget bar hears of a launch and of an arrival.
    virtual void OnLaunched(CBudget&, int32_t) { }
    virtual void OnArrived(CBudget&, int32_t) { }
    virtual TPoint GetTarget(CBudget&) { return TPoint{}; }
    // Every frame a token spends waiting.
    virtual void OnWaiting() { }
    // While held, tokens neither move nor show.
    virtual bool IsHeld() const { return false; }

    // Where a launched token goes: the counter the budget bar gives.
    virtual void Aim(TToken& token);
    // The rise is over.
    virtual void OnRisen(TToken&) { }
    // The wait is over: the flight to the counter is set up on the screen.
    virtual void BeginFlight(TToken& token);
    // One step of a token past its wait; false releases it.
    virtual bool Fly(TToken& token);
    // One token at its place; `own` is the window's top-left on the screen,
    // `view` the view's top-left on the map.
    virtual void DrawToken(const TToken& token, TPoint own, TVec2 view);

    // Starts a token from the structure window's anchor point and answers
    // it; nothing, and null, when the pool is full.
    TToken* Launch(CLevelStructure* structure, int32_t value, const TString& text);
    // The same from a screen point.
    TToken* Launch(TPoint anchor, int32_t value, const TString& text);

    float GetDelta() const { return mDelta; }
    CTextDrawer& GetDigits() { return mDigits; }

private:
    // False releases the token.
    bool Advance(TToken& token);

    CFrameClock mClock;
    float mDelta = 0.0f;
    CTextDrawer mDigits;
    std::list<TToken*> mActive;
    std::array<TToken, kPoolSize> mTokens;
};

// The budget bar of the level screen; null while there is none.
CBudget* GetLevelBudget();
// The top-left of the level's view on the map, in map pixels; (0, 0)
// without a level.
TVec2 GetViewOrigin();

} // namespace ui

#pragma once
// When a won level closes, each finished building's points rise from it
// under the score label, wait, and glide to the middle of the view where
// the result panel counts them. Skip freezes and hides the tokens until
// the next level.
#include "core/platform/string.h"
#include "game/ui/textdrawer.h"
#include "game/ui/window.h"

#include <array>
#include <cstdint>
#include <list>

namespace ui {

class CLevelStructure;

class CLevelFlyingScores : public CWindowClass<CLevelFlyingScores, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlyingScores";
    static constexpr int kCapacity = 500;

    enum EPhase : uint32_t { kRising = 0, kWaiting = 1, kGliding = 2 };

    struct TToken {
        bool mInUse = false;
        uint32_t mPhase = kRising;
        float mT = 0.0f;
        TString mText;
        int32_t mValue = 0;
        // Map pixels.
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

    // A token with the structure's points; dropped when the pool is full.
    virtual void LaunchScore(CLevelStructure* structure);
    virtual void Skip();

    const std::list<TToken*>& GetActive() const { return mActive; }
    bool IsSkipped() const { return mSkipped; }

private:
    bool mSkipped = false;
    float mLastTime = 0.0f;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    CTextDrawer mDigits;
    std::list<TToken*> mActive;
    std::array<TToken, kCapacity> mTokens;
};

} // namespace ui

#pragma once
// The estate map between levels: the chateau parts of the levels finished so
// far (each with its royal seal when earned), the outline of the next part
// with a bobbing arrow, the nobles come to court and the player's career
// points. A part opens its level; the buttons lead to the main menu, to the
// saved level and to the reward screen, each through a fade to black.
// Fireworks go up over a part just built, and the estate medals are checked
// three seconds after the map opens.
#include "core/platform/color.h"
#include "core/platform/rect.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CMetaStructureFireworks;

class CMetaStructure : public CWindowClass<CMetaStructure, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructure";
    static constexpr int kPartCount = 35;

    // What follows the fade-out.
    enum : int32_t { kNextMainMenu = 0, kNextReward = 1, kNextContinue = 2, kNextLevel = 3 };

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;
    // Still once faded in, without fireworks: the bouncing arrow moves its
    // windows, which redraws the screen as it does.
    bool IsStill() override;

    // The level to play after the fade-out, which starts at once; when the
    // player left that level with a checkpoint, a box first asks whether to
    // go on from it (Yes) or to start the level over (No).
    virtual void SetNextLevel(int level);
    // The level just finished: fireworks go up over its part.
    virtual void SetCompletedLevel(int level);
    // Parts, outline, arrow and nobles for the reached level.
    void Refresh() override;
    virtual void CheckMedals();
    virtual void NextScreen();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseMove(TPoint point) override;
    void OnMessageBoxClosed(CMessagebox* box) override;

    int32_t GetNextAction() const { return mNextAction; }
    float GetFade() const { return mFade; }
    // The bounce of the arrow over the next part: its two ends.
    TPoint GetArrowFrom() const { return mArrowFrom; }
    TPoint GetArrowTo() const { return mArrowTo; }

    // The profile's "reached" as the map shows it (the debug keys step it).
    int32_t mReachedLevel = 0;
    // Set by a debug key: the map queues a medal in the medal popup once.
    static inline bool sQueueDebugMedal = false;

private:
    CFrameClock mClock;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = 0.0f;
    TColor mCover{0.0f, 0.0f, 0.0f, 0.0f};
    TColor mCoverFrom{0.0f, 0.0f, 0.0f, 0.0f};
    TColor mCoverTo{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t mNextAction = kNextLevel;
    float mMedalCheckTime = -1.0f;
    float mBounce = 0.0f;
    float mBounceRate = 2.0f;
    TPoint mArrow{0, 0};
    TPoint mArrowFrom{0, 0};
    TPoint mArrowTo{0, 0};
    int32_t mNextLevel = 0;
    int32_t mCompletedLevel = -1;
    // Children, not owned.
    TWindow* mArrowUp = nullptr;
    TWindow* mArrowUpRight = nullptr;
    TWindow* mContinue = nullptr;
    CMetaStructureFireworks* mFireworks = nullptr;
};

// The current player's "reached", 0 without a player.
int32_t ReadReachedLevel();

} // namespace ui

#pragma once
// The story players: full-screen windows that play one list of story
// elements from first to last, each in the vignette window that fits it
// ("StoryNps" for narrated pictures, "StoryDlg" for dialogues), then fade to
// black and open what follows. They draw only a dark background, the fade
// cover and the two rules framing the picture band; Escape ends the element
// being played and no key passes them.
#include "game/engine/gameevent.h"
#include "game/ui/between/storyscreen.h"

#include <cstdint>

namespace core {
class CStoryElement;
class CStoryPiece;
class CStoryVignette;
} // namespace core

namespace ui {

class CStoryDlg;
class CStoryNps;

// What the story and the ending share.
class CStoryPlayer : public CStoryScreen {
public:
    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTimer() override;
    bool OnKeyDown(int key, int modifiers) override;

    // Looks up the piece and starts its first element.
    virtual void Begin();
    // The next element of the list, or the finish when there is none.
    virtual void PlayNext();
    // The element after the current one; null at the end or before the
    // first.
    virtual const core::CStoryElement* PeekNext();
    virtual bool IsFadingOut();
    virtual float GetFadeValue();
    // Hides the player at once and opens what follows.
    virtual void OnFinished() = 0;

    // Fades in from black.
    void Show() override;
    // Fades out to black; the player stays until the fade has ended.
    void Hide() override;
    void OnAction(TWindow*) override { }

protected:
    // The piece played: a level's, or the closing one.
    virtual int GetPieceIndex() const = 0;
    // Runs once the player is open, before the screen fades in.
    virtual void OnShown() { }
    // The element starts in its vignette window with the record the
    // previous element ended on.
    void StartElement(const core::CStoryVignette* previous);
    // The clock reading of this frame; false while hidden.
    bool StepClock();
    static void PostEvent(tutorials::EGameEvent code);

    float mDelta = 0.0f;
    // Children, not owned.
    CStoryNps* mNarrated = nullptr;
    CStoryDlg* mDialogue = nullptr;
    bool mBefore = true;
    // Game data, not owned.
    const core::CStoryElement* mElement = nullptr;
    const core::CStoryPiece* mPiece = nullptr;
};

// The story before or after a level; at its end the level starts, or the
// estate map or the reward screen opens.
class CStory : public CWindowClass<CStory, CStoryPlayer> {
public:
    static constexpr char kClassName[] = "CStory";
    static constexpr int kLastLevel = 35;

    void PostCreate(TWindowStyle& description) override;

    // The level, whether the reward screen follows the after-level story,
    // whether the before-level list plays and whether the royal seal was
    // newly earned.
    virtual void Start(int level, bool rewardDue, bool before, bool newlyEarned);
    void OnFinished() override;

    int GetLevel() const { return mLevel; }

protected:
    int GetPieceIndex() const override { return mLevel - 1; }

private:
    int32_t mLevel = 0;
    bool mNewlyEarned = false;
    bool mRewardDue = false;
};

// The story player the screen manager knows: the story, else the ending;
// null when neither.
CStoryPlayer* GetStoryPlayer();

} // namespace ui

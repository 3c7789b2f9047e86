#pragma once
// What the two vignette windows of the story players share: the element's
// vignettes shown one after another, each fading in within half a second and
// out again on a click or "Button_Next", "Button_Skip" ending the whole
// sequence, the element's fade from and to black over the picture band
// (rows 125 to 425), the music and sound cues starting and stopping as the
// vignettes change, and the scrolling background layers.
#include "game/ui/between/storyscreen.h"

#include <cstdint>

namespace core {
class CStoryBackground;
class CStoryElement;
class CStoryVignette;
} // namespace core

namespace ui {

class CButton;

class CStoryVignetteWindow : public CStoryScreen {
public:
    // The picture band of the story screens.
    static constexpr int kBandTop = 125;
    static constexpr int kBandBottom = 425;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    void PostDraw() override;
    bool OnTimer() override;

    // The element's fade has ended: the window vanishes and the story goes
    // on with the next element, or fades out after the last.
    virtual void OnVignetteEnd();
    // The background's layers across the band, each scrolled by its
    // velocity and wrapped into its picture.
    virtual void DrawBackground(const core::CStoryBackground* background);
    // Keeps the music and the looping cues both records share; stops and
    // starts the others.
    virtual void PlayAudioTransition(const core::CStoryVignette* record, const core::CStoryVignette* previous);
    virtual void PlayAudio(const core::CStoryVignette* record);
    virtual bool IsSequenceVisible();
    virtual bool IsSequenceFadingOut();
    virtual bool IsLastElement();

    // Fades in from black.
    void Show() override;
    // Fades out to black; the window stays until the fade has ended.
    void Hide() override;
    void OnAction(TWindow* button) override;
    // A click anywhere asks for the next vignette.
    bool OnMouseDown(TPoint point) override;

    // The record of the vignette shown last; null before the first.
    const core::CStoryVignette* GetCurrentRecord() const { return mCurrent; }
    int32_t GetVignetteIndex() const { return mVignetteIndex; }
    float GetFade() const { return mFade.mFade; }

protected:
    // Prepares the element and its first vignette, its assets loaded.
    void PrepareElement(const core::CStoryElement* element, const core::CStoryVignette* previous, float timer);
    // The vignette of the index starts, or the element ends past the last.
    void StartVignette(int index);
    // The vignette after the current one; each window names it its way.
    virtual void ShowNext(int index) = 0;
    virtual int GetVignetteCount() const = 0;
    virtual const core::CStoryVignette* GetRecord(int index) const = 0;
    // The record's text in the window's text windows.
    virtual void ShowText(const core::CStoryVignette& record) = 0;
    // The vignette itself, over the grey ground.
    virtual void DrawVignette() = 0;
    // After the vignette timer stepped.
    virtual void OnVignetteTimer() { }
    // Whether a pressed button is remembered until the mouse leaves it.
    virtual bool KeepsPressed(const TWindow* button) const = 0;
    // The vignette fades out (a click or "Button_Next" once it is fully
    // shown).
    void RequestNext();

    float mDelta = 0.0f;
    bool mLastElement = false;
    // Children, not owned.
    CButton* mSkip = nullptr;
    CButton* mNext = nullptr;
    CButton* mPressed = nullptr;
    float mScrollTime = 0.0f;
    float mVignetteTimer = 0.0f;
    float mVignetteRate = -2.0f;
    int32_t mVignetteIndex = -1;
    // Game data, not owned.
    const core::CStoryElement* mElement = nullptr;
    const core::CStoryVignette* mCurrent = nullptr;
    const core::CStoryVignette* mPrevious = nullptr;
};

} // namespace ui

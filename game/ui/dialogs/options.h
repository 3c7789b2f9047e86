#pragma once
// The options dialog: sound and music volumes, full screen and mute all,
// for a profile or for no profile (the global values). The check boxes act
// and are stored at once; a held volume slider is heard live; Accept stores
// everything and closes the dialog.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

class TButton;
class TSlider;

namespace engine {
class CProfile;
}

namespace ui {

class COptions : public CWindowClass<COptions, CWindow> {
public:
    static constexpr char kClassName[] = "COptions";

    // Null stores the values of no profile.
    virtual void SetProfile(engine::CProfile* profile);
    // The display mode was switched from outside the dialog.
    virtual void SetFullScreen(bool fullScreen);
    // Stores the four values in the profile's row (or the global row) and
    // applies them.
    virtual void Apply();
    virtual void OnFadedOut();

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    // Still once opened, until it closes.
    bool IsStill() override;
    bool HandleMessage(TMessage* message) override;

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    // Escape closes the dialog as "Button_Accept" does: there is no cancel,
    // and what the dialog shows is what the player set.
    bool OnKeyDown(int key, int modifiers) override;

    float GetFade() const { return mFade.mFade; }
    bool IsPreviewPlaying() const { return mPreviewPlaying; }

private:
    engine::CProfile* mProfile = nullptr;
    CFrameClock mClock;
    float mDelta = 0.0f;
    // The overlay colour and the background's slide follow the fade.
    CDialogFade mFade{-2.0f};
    TWindow* mBackground = nullptr;
    TButton* mCheckFullScreen = nullptr;
    TButton* mCheckMuteAll = nullptr;
    TSlider* mSliderSound = nullptr;
    TSlider* mSliderMusic = nullptr;
    bool mPreviewPlaying = false;
    bool mFullScreen = false;
    bool mMuteAll = false;
    // Thousandths, 0 to 1000.
    int32_t mSoundVolume = 0;
    int32_t mMusicVolume = 0;
};

} // namespace ui

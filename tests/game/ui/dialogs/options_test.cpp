// The options dialog: where its values are stored, what the sliders and
// check boxes store, and the preview sample while the sound thumb is held.
#include "core/windows/image.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/dialogfixture.h"

namespace {

using Slot = ui::CWindowManager::Slot;

// Each test opens the dialog for a profile or for none, works its controls and compares the values
// stored in a row with the expected ones. Open has to come first, because Slider searches the
// dialog that Open found.
class OptionsTest : public TDialogTest {
protected:
    void SetUp() override
    {
        TDialogTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked before the engine is used.
        if (HasFatalFailure())
            return;
        // Gives every test the same start. A music slider that is never moved is therefore
        // expected to store 750.
        Engine().ApplyOptions(false, false, 750, 750);
    }

    void Open(engine::CProfile* profile)
    {
        ui::GetWindowManager().OpenOptions(profile, nullptr);
        mOptions = ui::WindowCast<ui::COptions>(ui::GetWindowManager().GetCached(Slot::Options));
        ASSERT_NE(mOptions, nullptr) << Log();
        ASSERT_TRUE(mOptions->IsVisible());
    }

    TSlider* Slider(const char* name) { return ui::WindowCast<TSlider>(mOptions->FindChild(name, -1), &TSlider::Create); }

    // Drags the slider's thumb to the value and holds it there.
    void HoldThumb(TSlider* slider, float value)
    {
        const TRect rect = slider->GetScreenRect();
        const TRect thumb = slider->GetThumb()->GetScreenRect();
        // The grab point is the middle of the thumb, measured from the slider's corner: a slider
        // at 100 with its thumb from 140 to 160 gives 150 - 100 = 50.
        const TPoint grab{(thumb.mLeft + thumb.mRight) / 2 - rect.mLeft, (thumb.mTop + thumb.mBottom) / 2 - rect.mTop};
        ASSERT_TRUE(static_cast<TWindow*>(slider)->OnMouseDown(grab));
        ASSERT_TRUE(slider->IsDragging());
        // Sets the value directly, without a mouse move, so the drag stays on until Release.
        slider->SetValue(value, false);
    }

    static void Release(TSlider* slider) { static_cast<TWindow*>(slider)->OnMouseUp(TPoint{0, 0}); }

    struct TStored {
        int mFullScreen;
        int mMuteAll;
        int mSound;
        int mMusic;
        bool operator==(const TStored&) const = default;
    };
    static TStored Stored(int row)
    {
        // The braces fill TStored by position, so this order must match its fields.
        return {StoredInt("fullscreen", row), StoredInt("muteall", row), StoredInt("svolume", row),
                StoredInt("mvolume", row)};
    }
};

TEST_F(OptionsTest, WithoutAProfileTheGlobalRowKeepsTheValuesWithOneItsOwnRow)
{
    Open(nullptr);
    Slider("Slider_Music")->SetValue(0.75f, false);
    // 0.3337 times 1000 is 333.7; rounding would store 334 and fail the check below.
    Slider("Slider_Sound")->SetValue(0.3337f, false);
    mManager->DeliverMessages();
    Press(mOptions, mOptions, "Button_Accept");
    // The thousandfold is truncated.
    EXPECT_EQ(Stored(-1), (TStored{0, 0, 333, 750}));

    DialogFrame(600);
    EXPECT_FALSE(mOptions->IsVisible());
    engine::CProfiles& profiles = Engine().GetProfiles();
    ASSERT_TRUE(profiles.CreateProfile("Ann"));
    engine::CProfile* profile = profiles.GetCurrentProfile();
    Open(profile);
    Slider("Slider_Music")->SetValue(0.5f, false);
    mManager->DeliverMessages();
    Press(mOptions, mOptions, "Button_Accept");
    // Only the music slider was moved for this profile, yet its sound is 333: the dialog starts
    // from the values accepted before.
    EXPECT_EQ(Stored(profile->GetRow()), (TStored{0, 0, 333, 500}));
    EXPECT_EQ(Stored(-1), (TStored{0, 0, 333, 750}));
    // Accept applies the profile's values as stored.
    bool fullScreen = true;
    bool muted = true;
    int sound = 0;
    int music = 0;
    Engine().GetOptions(fullScreen, muted, sound, music);
    EXPECT_EQ(music, 500);
}

TEST_F(OptionsTest, TogglingMuteStoresAllFourValuesAtOnce)
{
    Open(nullptr);
    Slider("Slider_Sound")->SetValue(0.25f, false);
    mManager->DeliverMessages();
    // No Accept is pressed here. The toggle alone has to store the slider's 250 along with the
    // flag.
    Press(mOptions, mOptions, "Check_MuteAll");
    EXPECT_EQ(Stored(-1), (TStored{0, 1, 250, 750}));
    Press(mOptions, mOptions, "Check_FullScreen");
    EXPECT_EQ(Stored(-1), (TStored{1, 1, 250, 750}));
    bool fullScreen = false;
    bool muted = false;
    int sound = 0;
    int music = 0;
    Engine().GetOptions(fullScreen, muted, sound, music);
    EXPECT_TRUE(fullScreen);
}

TEST_F(OptionsTest, AHeldMusicThumbIsHeardLiveButStoredOnlyByAccept)
{
    Open(nullptr);
    TSlider* music = Slider("Slider_Music");
    HoldThumb(music, 0.2f);
    DialogFrame(16);
    // The thumb has been held at 0.2 for a frame, but 200 must not be stored yet.
    EXPECT_EQ(StoredInt("mvolume", -1), -7);
    Release(music);
    DialogFrame(16);
    EXPECT_FALSE(mOptions->IsPreviewPlaying());
    Press(mOptions, mOptions, "Button_Accept");
    EXPECT_EQ(StoredInt("mvolume", -1), 200);
}

TEST_F(OptionsTest, TheSoundThumbHeldPlaysThePreviewOnceUntilReleased)
{
    Open(nullptr);
    // Set up before the thumb is grabbed, so that the request to start the preview is recorded
    // too.
    TSoundRecorder sounds;
    TSlider* sound = Slider("Slider_Sound");
    HoldThumb(sound, 0.6f);
    DialogFrame(16);
    EXPECT_TRUE(mOptions->IsPreviewPlaying());
    DialogFrame(16);
    EXPECT_TRUE(mOptions->IsPreviewPlaying());
    // Two frames with the thumb held make one request: the loop is not started again each frame.
    EXPECT_EQ(sounds.mRequests, (std::vector<std::string>{"loop OPTP"}));
    Release(sound);
    DialogFrame(16);
    DialogFrame(16);
    EXPECT_FALSE(mOptions->IsPreviewPlaying());
    EXPECT_EQ(sounds.mRequests, (std::vector<std::string>{"loop OPTP", "stop OPTP"}));
}

} // namespace

// The options dialog.
#include "game/ui/dialogs/options.h"

#include "core/platform/prefsdb.h"
#include "core/windows/button.h"
#include "core/windows/message.h"
#include "core/windows/slider.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/shell/windowmanager.h"

namespace ui {

namespace {

// The preview sample, looping while the sound slider's thumb is held.
constexpr uint32_t kPreviewSound = core::MakeId("OPTP");
// The row of the values of no profile.
constexpr int kGlobalRow = -1;

// Edits four settings: full screen, mute, sound volume and music volume. Show loads them from the
// engine into members and controls, the controls change the members, and Apply writes them to the
// preferences and hands them to the engine. The check boxes apply at once, while slider values
// wait in the members until the next Apply. OnTimer runs the fade and lets a dragged slider be
// heard immediately.
TColor FromBytes(int red, int green, int blue, int alpha)
{
    TColor colour;
    colour.SetFromBytes(red, green, blue, alpha);
    return colour;
}

// Volumes are kept as whole thousandths, so a slider at 0.75 gives 750; any smaller fraction is
// cut off. The slider must not be null.
int32_t Thousandths(const TSlider* slider)
{
    return static_cast<int32_t>(slider->GetValue() * 1000.0f);
}

} // namespace

// The pointer is kept and used later by Apply and OnAction, so the profile must stay alive as long
// as it is set here. Null selects the row of no profile.
void COptions::SetProfile(engine::CProfile* profile)
{
    mProfile = profile;
}

void COptions::SetFullScreen(bool fullScreen)
{
    mFullScreen = fullScreen;
    // The check box works in reverse: its toggle state is on when the game is not in full screen.
    // Show and the mute box follow the same rule.
    if (mCheckFullScreen)
        mCheckFullScreen->SetToggleState(!fullScreen);
}

// All four values are saved together, so toggling a check box also stores volumes changed by the
// sliders since the last save. The engine receives the values even when there is no preferences
// store.
void COptions::Apply()
{
    if (TPrefsDB* store = engine::CGameEngine::GetPrefsDB()) {
        const int row = mProfile ? mProfile->GetRow() : kGlobalRow;
        store->SetInt("fullscreen", mFullScreen ? 1 : 0, row, true);
        store->SetInt("muteall", mMuteAll ? 1 : 0, row, true);
        store->SetInt("svolume", mSoundVolume, row, true);
        store->SetInt("mvolume", mMusicVolume, row, true);
    }
    engine::GetGameEngine().ApplyOptions(mFullScreen, mMuteAll, mSoundVolume, mMusicVolume);
}

void COptions::OnFadedOut()
{
    // The base version hides the window for real, whereas this class's Hide only turns the fade
    // round.
    CWindow::Hide();
}

void COptions::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mBackground = FindChild("Bitmap_Background", -1);
    mSliderSound = WindowCast<TSlider>(FindChild("Slider_Sound", -1), &TSlider::Create);
    mSliderMusic = WindowCast<TSlider>(FindChild("Slider_Music", -1), &TSlider::Create);
    mCheckFullScreen = BindButton("Check_FullScreen");
    mCheckMuteAll = BindButton("Check_MuteAll");
    BindButton("Button_Accept");
    mFade.SetSlide(mBackground, 20.0f);
    CWindow::Hide();
}

void COptions::Show()
{
    // The members must be filled first, as every control below is set from them.
    engine::GetGameEngine().GetOptions(mFullScreen, mMuteAll, mSoundVolume, mMusicVolume);
    if (mCheckFullScreen)
        mCheckFullScreen->SetToggleState(!mFullScreen);
    if (mCheckMuteAll)
        mCheckMuteAll->SetToggleState(!mMuteAll);
    if (mSliderSound)
        mSliderSound->SetValue(static_cast<float>(mSoundVolume) / 1000.0f, false);
    if (mSliderMusic)
        mSliderMusic->SetValue(static_cast<float>(mMusicVolume) / 1000.0f, false);
    mFade.StartOpening(2.0f, FromBytes(128, 136, 150, 0), FromBytes(77, 85, 99, 210));
    mClock.Start(InterfaceTime());
    Open();
    OnTimer();
    mPreviewPlaying = false;
    GetWindowManager().StartFadeIn(2.0f, false);
    StartFrameTimer(*this);
}

void COptions::Hide()
{
    // A dialog that is already closing keeps its rate.
    if (mFade.mFadeRate >= 0.0f)
        mFade.mFadeRate = -2.0f;
}

bool COptions::HandleMessage(TMessage* message)
{
    // Only slider changes are handled here. They update the stored number without saving it, and
    // the message counts as handled even if it names neither slider.
    if (message->mType != kSliderValChanged)
        return CWindow::HandleMessage(message);
    if (mSliderSound && message->mName == mSliderSound->GetName())
        mSoundVolume = Thousandths(mSliderSound);
    else if (mSliderMusic && message->mName == mSliderMusic->GetName())
        mMusicVolume = Thousandths(mSliderMusic);
    return true;
}

void COptions::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Check_FullScreen")) {
        mFullScreen = !mFullScreen;
        Apply();
    } else if (name == TString("Check_MuteAll")) {
        mMuteAll = !mMuteAll;
        Apply();
    } else if (name == TString("Button_Accept")) {
        // The values are saved before the profile's options are applied and the dialog begins to
        // close.
        Apply();
        if (mProfile)
            engine::GetGameEngine().ApplyProfileOptions(*mProfile);
        Hide();
        GetWindowManager().StartFadeOut(-2.0f, false);
    }
}

bool COptions::OnKeyDown(int key, int modifiers)
{
    CWindow::OnKeyDown(key, modifiers);
    // Escape acts as a press of the accept button, so it saves instead of discarding. The fade
    // must be in its opening direction, which keeps a second press during closing from accepting
    // again.
    if (key != kKeyCodeEscape || !IsVisible() || !mFade.IsOpening())
        return false;
    OnAction(FindChild("Button_Accept", -1));
    return true;
}

bool COptions::IsStill()
{
    return !mFade.IsMoving();
}

bool COptions::OnTimer()
{
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible())
        return true;
    mFade.Step(*this, mDelta, mBackground);

    engine::CGameEngine& engine = engine::GetGameEngine();
    // mPreviewPlaying remembers the last step's state, so the looping sample is started once when
    // the thumb is taken and stopped once when it is let go, not restarted on every tick.
    const bool soundHeld = mSliderSound && mSliderSound->IsDragging();
    if (soundHeld && !mPreviewPlaying) {
        engine.PlaySound(kPreviewSound, true);
        mPreviewPlaying = true;
    } else if (!soundHeld && mPreviewPlaying) {
        engine.StopSound(kPreviewSound);
        mPreviewPlaying = false;
    }
    // The engine gets the slider's raw value during the drag, so the change is audible before
    // anything is saved.
    if (soundHeld)
        engine.SetSoundVolume(mSliderSound->GetValue());
    if (mSliderMusic && mSliderMusic->IsDragging())
        engine.SetMusicVolume(mSliderMusic->GetValue());
    return true;
}

void COptions::Draw()
{
    DrawScreenCover(mFade.mDim);
}

} // namespace ui

// The title screen.
#include "game/ui/frontend/mainmenu.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>

namespace ui {

namespace {

// The friend feed slides this far left while the player is not logged in;
// the profile badge sits this far below its place while the feed is in.
constexpr int kFeedSlide = 165;
constexpr int kBadgeDrop = 45;
// In slides per second: mSocialSlide covers 0 to 1, so a full slide takes half a second.
constexpr float kSocialSlideRate = 2.0f;

engine::CGameEngine& Engine()
{
    return engine::GetGameEngine();
}

// A missing window gives a default point, so the slide can be set up without it; MoveWindow skips
// such a window later.
TPoint Position(const TWindow* window)
{
    return window ? TPoint{window->GetRect().mLeft, window->GetRect().mTop} : TPoint{};
}

// Linear, with the result cut towards zero: from x 200 to x 35 at 0.5 is 200 - 82.5 = 117.5, which
// gives 117.
TPoint Between(TPoint from, TPoint to, float amount)
{
    return TPoint{static_cast<int>(static_cast<float>(from.x) + static_cast<float>(to.x - from.x) * amount),
                  static_cast<int>(static_cast<float>(from.y) + static_cast<float>(to.y - from.y) * amount)};
}

void MoveWindow(TWindow* window, TPoint point)
{
    if (window)
        window->MoveTo(point.x, point.y);
}

bool IsLoggedIn()
{
    return WYFacebook::TFacebookManager::Instance()->IsLoggedIn();
}

} // namespace

void CMainMenu::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mCloudOffset = 0.0f;
    mNextScreen = kNone;
    // Black until the menu first fades in.
    mFade.mDim = TColor(0.0f, 0.0f, 0.0f, 1.0f);

    mProfileBadge = FindChild("Bitmap_Profile", -1);
    SetWindowVisible(mProfileBadge, false);
    mProfileText = FindChild("Text_Profile", -1);
    mSocialButtonHolder = FindChild("Facebook_Button_Holder", -1);
    SetWindowVisible(mSocialButtonHolder, false);
    mFriendFeed = FindChild("friendfeed", -1);

    // The layout's own places are the reference for both slides, so they are read before anything
    // moves the windows. The feed starts its slide there and the badge ends its slide there.
    mFeedPosition = mFeedStart = mFeedEnd = Position(mFriendFeed);
    mBadgePosition = mBadgeEnd = Position(mProfileBadge);
    // A badge laid out at y 500 starts at 545 and rises to 500 as the slide goes from 0 to 1.
    mBadgeStart = TPoint{mBadgeEnd.x, mBadgeEnd.y + kBadgeDrop};
    if (WYFacebook::IsFacebookEnabled()) {
        mFeedEnd.x -= kFeedSlide;
        // The slide begins at the end that fits the login state, so nothing travels on the first
        // showing: 0 when logged in, with the feed in place and the badge lowered, 1 when logged
        // out, with the feed moved left and the badge in place.
        const bool loggedIn = IsLoggedIn();
        mSocialSlide = loggedIn ? 0.0f : 1.0f;
        mSocialSlideRate = loggedIn ? -kSocialSlideRate : kSocialSlideRate;
    } else {
        // Update moves the badge only when the social client is on, so without it the lowered
        // place is set here once and stays.
        mBadgePosition = mBadgeStart;
        MoveWindow(mProfileBadge, mBadgePosition);
        mSocialSlide = 0.0f;
        mSocialSlideRate = -kSocialSlideRate;
    }

    // The more-games container needs the cross-sell data, which only some
    // installations carry.
    TWindow* plain = FindChild("MainMenu_Buttons", -1);
    TWindow* moreGames = FindChild("MainMenu_Buttons_MoreGames", -1);
    const bool crossSell = FileExists("xsell/xsell.xml");
    // Hides the container that is not used: the plain one when the cross-sell file exists, the
    // more-games one otherwise.
    SetWindowVisible(crossSell ? plain : moreGames, false);
    mButtons = crossSell ? moreGames : plain;
    if (!mButtons)
        WriteLog("Main menu: no button container \"%s\".",
                 crossSell ? "MainMenu_Buttons_MoreGames" : "MainMenu_Buttons");

    if (mButtons) {
        for (const char* name : {"Button_Play", "Button_Options", "Button_Help", "Button_Trophies",
                                 "Button_HighScores", "Button_Credits", "Button_Quit"}) {
            // The search starts at the chosen container and not at the menu, so the buttons of the
            // hidden container are not hooked up.
            if (TButton* button = WindowCast<TButton>(mButtons->FindChild(name, -1), &TButton::Create))
                button->SetAction(new CAction(this));
        }
        const bool preview = IsPreviewOrPrereleaseBuild();
        for (const char* name : {"Button_Trophies", "Button_HighScores"}) {
            if (CButton* button = WindowCast<CButton>(mButtons->FindChild(name, -1)))
                button->SetEnabled(!preview);
        }
        // Kept for Update, which takes the hover look off this button while the options are open.
        mOptionsButton = mButtons->FindChild("Button_Options", -1);
    }
    BindButton("Button_Profile");

    mChateau = FindChild("Chateau", -1);
    mFamily = FindChild("Bitmap_Family", -1);
    // DrawFamily paints this texture directly, without going through the image window.
    if (auto* family = WindowCast<TImage>(mFamily, &TImage::Create))
        mFamilyTexture = family->GetTexture();
    mCloudsA = FindChild("Bitmap_CloudsA", -1);
    mCloudsB = FindChild("Bitmap_CloudsB", -1);
    mLogo = FindChild("Bitmap_Logo", -1);
    mNobles = FindChild("Bitmap_Nobles", -1);

    Engine().PlayMusic(core::MakeId("INT1"), true);
    StartFrameTimer(*this);
}

void CMainMenu::StartFadeIn(bool withMusic)
{
    // The fade is set to black before the window is shown, so the menu does not flash up at full
    // brightness. The clock starts before Update, which takes the first step of the fade.
    mFade.StartFromBlack(1.0f);
    CWindow::Show();
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventMainMenuOpened, this));
    mClock.Start(InterfaceTime());
    GetWindowManager().StartFadeIn(1.0f, withMusic);
    // Makes Update fill the badge again even if the profiles' change count has stayed the same.
    mProfileShown = false;
    Update();
}

void CMainMenu::Reopen()
{
    StartFadeIn(false);
}

void CMainMenu::Show()
{
    StartFadeIn(true);
}

// Only turns the fade round. Update calls OnFadedOut when it has run out, and that opens whatever
// mNextScreen holds by then, so callers choose the screen first.
void CMainMenu::Hide()
{
    mFade.mFadeRate = -1.0f;
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventMainMenuClosing, this));
}

// Unlike Leave, this starts no fade-out in the window manager; only the menu's own fade runs.
void CMainMenu::Play()
{
    mNextScreen = kPlay;
    Hide();
}

void CMainMenu::ShowDecor(bool shown)
{
    // DrawFamily needs the flag as well, because it draws without a window and hiding mFamily
    // would not stop it.
    mDecorShown = shown;
    for (TWindow* window : {mCloudsA, mCloudsB, mChateau, mLogo, mNobles, mFamily})
        SetWindowVisible(window, shown);
}

void CMainMenu::DrawFamily()
{
    if (!mDecorShown || !mFamilyTexture)
        return;
    T2dDrawScope scope(TRenderer::Instance()->Begin2d());
    mFamilyTexture->Draw(TDrawParams(TVec2(230.0f, 255.0f), 1.0f, 1.0f, TDrawParams::kUsePivot));
}

void CMainMenu::Leave(int32_t screen, bool withMusic)
{
    mNextScreen = screen;
    Hide();
    GetWindowManager().StartFadeOut(-1.0f, withMusic);
}

void CMainMenu::OnAction(TWindow* button)
{
    if (!button)
        return;
    CWindowManager& manager = GetWindowManager();
    engine::CProfiles& profiles = Engine().GetProfiles();
    // There are two kinds of choice. Play, Help, Trophies and Credits go through Leave and open
    // their screen after the fade-out; Options, HighScores, Quit and Profile open at once while
    // the menu stays.
    const TString name = button->GetName();
    if (name == TString("Button_Play")) {
        // Without a profile the name entry comes up first and the menu does not fade out.
        if (profiles.GetProfileCount() == 0)
            manager.OpenNameEntry(nullptr, 1, button);
        else
            Leave(kPlay, true);
    } else if (name == TString("Button_Options")) {
        manager.OpenOptions(profiles.GetCurrentProfile(), button);
    } else if (name == TString("Button_Help")) {
        Leave(kHelp, false);
    } else if (name == TString("Button_Trophies")) {
        Leave(kTrophies, false);
    } else if (name == TString("Button_HighScores")) {
        manager.OpenHighScores(button);
    } else if (name == TString("Button_Credits")) {
        Leave(kCredits, false);
    } else if (name == TString("Button_Quit")) {
        manager.OpenQuit(button);
    } else if (name == TString("Button_Profile")) {
        manager.OpenProfiles(button);
    }
}

bool CMainMenu::OnKeyDown(int key, int modifiers)
{
    // The base class gets every key first; its result does not affect what follows.
    CWindow::OnKeyDown(key, modifiers);
    if (key != kKeyCodeEscape || !IsVisible())
        return false;
    CWindowManager& manager = GetWindowManager();
    // Tested before the fade and the other dialogs, so that Escape can take back the question
    // whatever state they are in. It goes through the Cancel button's action, the same path as a
    // click on it.
    if (manager.IsShown(CWindowManager::Slot::Quit)) {
        auto* quit = WindowCast<CWindow>(manager.GetCached(CWindowManager::Slot::Quit));
        quit->OnAction(quit->FindChild("Button_Cancel", -1));
        return true;
    }
    // Not while the menu comes or goes, nor over one of its dialogs.
    if (mFade.mFade < 1.0f || mFade.IsClosing())
        return false;
    for (CWindowManager::Slot dialog : {CWindowManager::Slot::Profiles, CWindowManager::Slot::Name,
                                        CWindowManager::Slot::Options, CWindowManager::Slot::HighScores,
                                        CWindowManager::Slot::Messagebox}) {
        if (manager.IsShown(dialog))
            return false;
    }
    // A missing button is passed on as null, which OnAction ignores; the key still counts as
    // handled.
    OnAction(mButtons ? mButtons->FindChild("Button_Quit", -1) : nullptr);
    return true;
}

void CMainMenu::OnFadedOut()
{
    CWindowManager& manager = GetWindowManager();
    // The new screen is opened before the menu hides. With kNone the menu just hides.
    switch (mNextScreen) {
    case kPlay:
        manager.OpenProgressMap(-1);
        break;
    case kHelp:
        manager.OpenHelp(nullptr);
        break;
    case kTrophies:
        manager.OpenMedals(nullptr);
        break;
    case kCredits:
        manager.OpenCredits(nullptr);
        break;
    default:
        break;
    }
    CWindow::Hide();
}

bool CMainMenu::IsStill()
{
    return !mFade.IsMoving();
}

bool CMainMenu::OnTimer()
{
    Update();
    return true;
}

// One step of the menu, shared by the timer and StartFadeIn. The clock is stepped even while the
// menu is hidden; all the rest needs it visible.
void CMainMenu::Update()
{
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible())
        return;

    if (mFade.Advance(mDelta)) {
        OnFadedOut();
        // The estate map replaced the menu; nothing of it is left to move.
        if (!IsVisible())
            return;
    }

    CWindowManager& manager = GetWindowManager();
    // Repeated on every tick while the options are visible, so the button that opened them does
    // not stay lit beneath the dialog.
    if (auto* options = WindowCast<CWindow>(manager.GetCached(CWindowManager::Slot::Options));
        options && options->IsVisible() && mOptionsButton)
        mOptionsButton->OnMouseLeave();

    DriftCloudBands(mCloudOffset, mDelta, mCloudsA, mCloudsB);

    mFade.Apply(nullptr);

    engine::CProfiles& profiles = Engine().GetProfiles();
    // The change count saves rewriting the label on every tick. It starts at 0, so a real count of
    // 0 would look as if it were already shown; the flag forces the first fill.
    if (!mProfileShown || mProfileChanges != profiles.GetChangeCount()) {
        mProfileShown = true;
        mProfileChanges = profiles.GetChangeCount();
        const engine::CProfile* profile = profiles.GetCurrentProfile();
        if (profiles.GetProfileCount() == 0 || !profile) {
            SetWindowVisible(mProfileBadge, false);
        } else {
            SetWindowVisible(mProfileBadge, true);
            // Escaped so that a player name containing markup characters appears as text and does
            // not format the label.
            if (auto* text = WindowCast<TText>(mProfileText, &TText::Create))
                text->SetLabel(EscapeMarkup(profile->GetName()));
        }
    }

    if (WYFacebook::IsFacebookEnabled()) {
        const bool loggedIn = IsLoggedIn();
        // Chosen anew on every tick, so a login or logout in the middle of a slide turns it round
        // from where it stands.
        mSocialSlideRate = loggedIn ? -kSocialSlideRate : kSocialSlideRate;
        SetWindowVisible(mSocialButtonHolder, !loggedIn);
        // The clamp stops the slide at its ends: at 0.9 a step of 0.1 seconds adds 0.2, and 1.1
        // becomes 1.
        mSocialSlide = std::clamp(mSocialSlide + mSocialSlideRate * mDelta, 0.0f, 1.0f);
        mFeedPosition = Between(mFeedStart, mFeedEnd, mSocialSlide);
        mBadgePosition = Between(mBadgeStart, mBadgeEnd, mSocialSlide);
        MoveWindow(mFriendFeed, mFeedPosition);
        MoveWindow(mProfileBadge, mBadgePosition);
    }
}

void CMainMenu::PostDraw()
{
    CWindow::PostDraw();
    // Drawn after the base class, so the cover lies over what that has drawn.
    DrawScreenCover(mFade.mDim);
}

} // namespace ui

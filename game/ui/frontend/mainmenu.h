#pragma once
// The title screen: the estate scene with drifting clouds, the game's
// choices, the current player's name with the profile button and, with the
// social-network client on, its connect button and friend feed sliding in
// by the login state. It rises out of black when opened and sinks into
// black before it opens the screen the player chose. Its clock is real
// time, so it moves while the game clock is held.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <cstdint>
#include <memory>

class TTexture;

namespace ui {

class CMainMenu : public CWindowClass<CMainMenu, CWindow> {
public:
    static constexpr char kClassName[] = "CMainMenu";

    // The screens the menu leaves for once it has faded out.
    enum NextScreen : int32_t { kNone = 0, kPlay = 1, kHelp = 2, kTrophies = 3, kCredits = 5 };

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;
    // Still once opened: the clouds and the social-network badge move their
    // windows, which redraws the screen as they do.
    bool IsStill() override;

    // Comes back out of black over the screen that closed (help, cabinet,
    // credits); the music keeps its volume.
    virtual void Reopen();
    // Fades out towards the estate map.
    virtual void Play();
    // Shows or hides the scenery: clouds, chateau, logo, nobles and family.
    // The screen manager shows it to players who have finished the game.
    virtual void ShowDecor(bool shown);
    virtual void DrawFamily();
    // Opens the screen chosen before the fade-out and hides the menu.
    virtual void OnFadedOut();

    // As Reopen, with the music fading in with the menu.
    void Show() override;
    // Starts the fade-out; the menu stays visible until it ends.
    void Hide() override;
    void OnAction(TWindow* button) override;
    // Escape on the menu itself asks to quit, as its Quit button does; a
    // second Escape takes the question back.
    bool OnKeyDown(int key, int modifiers) override;

    int32_t GetNextScreen() const { return mNextScreen; }
    float GetFade() const { return mFade.mFade; }

private:
    // The fade-in of Show and Reopen.
    void StartFadeIn(bool withMusic);
    // Chooses the next screen and fades the menu and the screen out.
    void Leave(int32_t screen, bool withMusic);
    void Update();

    CFrameClock mClock;
    float mDelta = 0.0f;
    TWindow* mProfileText = nullptr;
    TWindow* mButtons = nullptr;
    TWindow* mProfileBadge = nullptr;
    TWindow* mSocialButtonHolder = nullptr;
    TWindow* mFriendFeed = nullptr;
    float mSocialSlide = 0.0f;
    float mSocialSlideRate = -2.0f;
    TPoint mFeedStart{};
    TPoint mFeedEnd{};
    TPoint mFeedPosition{};
    TPoint mBadgeStart{};
    TPoint mBadgeEnd{};
    TPoint mBadgePosition{};
    int32_t mNextScreen = kNone;
    CDialogFade mFade{1.0f};
    float mCloudOffset = 0.0f;
    TWindow* mCloudsA = nullptr;
    TWindow* mCloudsB = nullptr;
    TWindow* mLogo = nullptr;
    TWindow* mNobles = nullptr;
    TWindow* mFamily = nullptr;
    TWindow* mChateau = nullptr;
    TWindow* mOptionsButton = nullptr;
    bool mDecorShown = true;
    // The profiles' change count the badge shows; read again after a change.
    unsigned mProfileChanges = 0;
    bool mProfileShown = false;
    std::shared_ptr<TTexture> mFamilyTexture;
};

} // namespace ui

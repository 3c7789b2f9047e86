#pragma once
// The name entry: asks for a player name, checks it and creates a profile
// with it or renames one. Opened from the profile list, from the main
// menu's Play while no profile exists (mode 1: the menu then leaves for the
// estate map) and from the social-network login while none exists (mode 2:
// the login then goes on). It slides and fades in over a darkened screen
// in half a second of real time and leaves the same way.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace engine {
class CProfile;
}

namespace ui {

class CEdit;

class CName : public CWindowClass<CName, CWindow> {
public:
    static constexpr char kClassName[] = "CName";

    // The longest name a profile takes, in characters.
    static constexpr unsigned kMaxNameLength = 99;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    // The profile to rename, or null to create one; the field shows its
    // name.
    virtual void SetProfile(engine::CProfile* profile);
    // 0 plain, 1 continue to Play, 2 continue the social-network login.
    virtual void SetMode(int32_t mode);
    // The text without leading and trailing spaces, tabs, carriage returns
    // and line feeds.
    static TString Trim(const TString& text);
    static bool IsValid(const TString& text);
    static bool IsBlank(const TString& text);
    virtual void OnFadedOut();

    void Show() override;
    void Hide() override;
    // "Button_Accept" is offered while the field holds any text; below the
    // field, what it refused says which letters the game cannot draw and
    // that the name is at its length.
    void Refresh() override;
    void OnAction(TWindow* button) override;
    // Enter accepts the name (while it may be accepted), Escape cancels;
    // both only while the entry is open and no message box answers first.
    bool OnKeyDown(int key, int modifiers) override;
    // The name field takes the Return key itself and passes on only the
    // character it brings: that character is Enter too.
    bool OnChar(int character) override;

    int32_t GetMode() const { return mMode; }

private:
    // True when the name was stored; otherwise a box tells the player why.
    bool Accept(TWindow* button);
    // The box that says the player's name could not be written.
    void TellNotStored(const TString& shown, TWindow* button);
    // Enter or Escape, from the key or from its character.
    bool TakeKey(int key);
    void Leave();
    void Update();

    engine::CProfile* mProfile = nullptr;
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-2.0f};
    int32_t mMode = 0;
    TWindow* mBackground = nullptr;
    CEdit* mEdit = nullptr;
    TWindow* mAcceptButton = nullptr;
    TWindow* mCancelButton = nullptr;
    TWindow* mRefused = nullptr;
};

} // namespace ui

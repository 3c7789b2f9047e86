// The name entry.
#include "game/ui/frontend/name.h"

#include "core/platform/log.h"
#include "core/windows/text.h"
#include "core/windows/textedit.h"
#include "core/windows/windowmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/widgets/edit.h"

namespace ui {

namespace {

// The board comes down this far into its place as it fades in.
constexpr float kSlide = 20.0f;
// Fade per second: at 2.0 the way from 0 to 1 takes half a second. The closing uses the same rate
// with a minus sign.
constexpr float kFadeRate = 2.0f;

// All four are ASCII, and the bytes of a multi-byte UTF-8 character are 0x80 or above, so testing
// byte by byte never cuts such a character apart.
bool IsBlankCharacter(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The global ::GetWindowManager is the framework's manager, not the ui one the rest of this code
// calls; while it is null the focus stays where it is.
void Focus(TWindow* window)
{
    if (::TWindowManager* framework = ::GetWindowManager())
        framework->SetFocusWindow(window);
}

} // namespace

void CName::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mProfile = nullptr;
    mMode = 0;
    mBackground = FindChild("Bitmap_Background", -1);
    mEdit = WindowCast<CEdit>(FindChild("Edit_Name", -1));
    mAcceptButton = BindButton("Button_Accept");
    mCancelButton = BindButton("Button_Cancel");
    mRefused = FindChild("Text_Refused", -1);
    mFade.SetSlide(mBackground, kSlide);
    // The base class hides at once. CName's own Hide only starts a fade-out, and does nothing
    // unless the entry is opening.
    CWindow::Hide();
}

void CName::SetProfile(engine::CProfile* profile)
{
    mProfile = profile;
    if (mEdit) {
        mEdit->SetLabel(profile ? profile->GetName() : TString());
        // Refusals left from earlier typing would otherwise come back through Refresh as a note
        // about a text that is gone.
        mEdit->ClearRefusals();
    }
}

void CName::SetMode(int32_t mode)
{
    mMode = mode;
}

// For "  Ann " begin stops at 2 and end at 5, giving the 3 characters "Ann". A text of blanks
// alone brings begin up to end and yields the empty text; the test against begin also keeps end -
// 1 from wrapping below zero.
TString CName::Trim(const TString& text)
{
    unsigned begin = 0;
    unsigned end = text.Length();
    while (begin < end && IsBlankCharacter(text.CharAt(begin)))
        ++begin;
    while (end > begin && IsBlankCharacter(text.CharAt(end - 1)))
        --end;
    return text.Substring(begin, static_cast<int>(end - begin));
}

// Expects trimmed text: a name of spaces alone would pass here, so Accept calls Trim first.
bool CName::IsValid(const TString& text)
{
    return !text.IsEmpty();
}

// The empty text counts as blank too.
bool CName::IsBlank(const TString& text)
{
    for (unsigned i = 0; i < text.Length(); ++i) {
        if (!IsBlankCharacter(text.CharAt(i)))
            return false;
    }
    return true;
}

void CName::Show()
{
    // A first setting only: while the entry is visible, each Update decides again from the field's
    // text.
    SetWindowVisible(mAcceptButton, mProfile != nullptr);
    mFade.StartOpening(kFadeRate, TColor(0.0f, 0.0f, 0.0f, 0.6f));
    mClock.Start(InterfaceTime());
    Open();
    // Takes the first step now instead of at the first timer call, after the fade and the clock
    // have been started.
    Update();
    Focus(mEdit);
    GetWindowManager().StartFadeIn(kFadeRate, false);
    StartFrameTimer(*this);
}

void CName::Hide()
{
    // A second call while the entry is already closing must not restart the clock. The window
    // stays visible during the fade and is hidden in OnFadedOut.
    if (!mFade.IsOpening())
        return;
    mFade.mFadeRate = -kFadeRate;
    mClock.Start(InterfaceTime());
}

void CName::Refresh()
{
    SetWindowVisible(mAcceptButton, mEdit && !mEdit->GetLabel().IsEmpty());
    TText* refused = WindowCast<TText>(mRefused, &TText::Create);
    if (!mEdit || !refused)
        return;
    TString text;
    if (!mEdit->GetUndrawable().empty()) {
        // The letters themselves cannot be drawn: their numbers name them.
        TString letters;
        // The codes 0x41F and 0x1F600 give "U+041F, U+1F600": at least four digits, more where
        // needed.
        for (unsigned code : mEdit->GetUndrawable()) {
            if (!letters.IsEmpty())
                letters.Append(", ");
            letters.Append(TString::Format("U+%04X", code));
        }
        text = LookupString("IDS_NAME_UNDRAWABLE");
        text.Replace("*", letters, TString::kReplaceAll);
    }
    if (mEdit->WasFull()) {
        TString full = LookupString("IDS_NAME_FULL");
        full.Replace("*", TString::Format("%d", mEdit->GetMaxLength()), TString::kReplaceAll);
        // Both notes can apply at once; they then share the line, the undrawable letters first.
        text = text.IsEmpty() ? full : text.Concat(" ").Concat(full);
    }
    // This runs at every Update of the visible entry, so the label is set only when its text
    // differs.
    if (refused->GetLabel() != text)
        refused->SetLabel(text);
}

void CName::Leave()
{
    Hide();
    GetWindowManager().StartFadeOut(-kFadeRate, false);
}

// False keeps the entry open with the typed text, since OnAction leaves only on true. The checks
// on the name come before either store call, so a refused name changes no profile.
bool CName::Accept(TWindow* button)
{
    CWindowManager& manager = GetWindowManager();
    engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
    const TString name = Trim(mEdit ? mEdit->GetLabel() : TString());
    // The name reaches the box's marked-up text as plain text.
    const TString shown = EscapeMarkup(name);
    // The limit counts characters, not bytes: 60 two-byte letters take 120 bytes and still pass.
    if (!IsValid(name) || Utf8Length(name) > kMaxNameLength) {
        manager.OpenMessageBoxWithValue(1, this, "IDS_MESSAGEBOX_TITLE_INVALIDNAME",
                                        IsValid(name) ? "IDS_MESSAGEBOX_MESSAGE_NAME_TOO_LONG"
                                                      : "IDS_MESSAGEBOX_MESSAGE_INVALIDNAME",
                                        shown, button);
        return false;
    }
    if (profiles.FindProfileByName(name)) {
        manager.OpenMessageBoxWithValue(1, this, "IDS_MESSAGEBOX_TITLE_PROFILE_EXISTS",
                                        "IDS_MESSAGEBOX_MESSAGE_PROFILE_EXISTS", shown, button);
        return false;
    }
    if (mProfile) {
        if (mProfile->SetName(name))
            return true;
        WriteLog("Name entry: the profile \"%s\" could not be renamed to \"%s\".", mProfile->GetName().CStr(),
                 name.CStr());
        TellNotStored(shown, button);
        return false;
    }
    if (!profiles.CreateProfile(name)) {
        // Going on would play or log in with whichever profile is current.
        WriteLog("Name entry: no profile could be created for \"%s\" (%d profiles exist).", name.CStr(),
                 profiles.GetProfileCount());
        // Fifty profiles are the list's limit; below it the store refused.
        if (profiles.GetProfileCount() < engine::CProfiles::kMaxProfiles)
            TellNotStored(shown, button);
        return false;
    }
    // The new row is found through the current profile, so this relies on CreateProfile having
    // made the new one current. The list's Ok, Edit and Delete then act on it.
    if (auto* list = WindowCast<CProfiles>(manager.GetCached(CWindowManager::Slot::Profiles))) {
        if (const engine::CProfile* created = profiles.GetCurrentProfile())
            list->SetSelected(created->GetRow());
    }
    return true;
}

// The text goes into marked-up text, so callers pass it through EscapeMarkup first.
void CName::TellNotStored(const TString& shown, TWindow* button)
{
    GetWindowManager().OpenMessageBoxWithValue(1, this, "IDS_MESSAGEBOX_TITLE_PROFILE_NOT_STORED",
                                               "IDS_MESSAGEBOX_MESSAGE_PROFILE_NOT_STORED", shown, button);
}

void CName::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString name = button->GetName();
    if (name == TString("Button_Accept")) {
        if (Accept(button))
            Leave();
    } else if (name == TString("Button_Cancel")) {
        Leave();
    }
}

bool CName::OnKeyDown(int key, int modifiers)
{
    // The base class sees the key first, but its answer is dropped: the result tells only whether
    // Enter or Escape acted here.
    CWindow::OnKeyDown(key, modifiers);
    return TakeKey(key);
}

bool CName::OnChar(int character)
{
    return character == kKeyCodeEnter && TakeKey(character);
}

bool CName::TakeKey(int key)
{
    // Once accepted or cancelled the entry is closing, so the key and the
    // character of one press act once.
    if (!IsVisible() || !mFade.IsOpening() || GetWindowManager().IsShown(CWindowManager::Slot::Messagebox))
        return false;
    if (key == kKeyCodeEnter && IsWindowVisible(mAcceptButton)) {
        // Goes the way of a click on the button, so the key passes the same checks in Accept.
        OnAction(mAcceptButton);
        return true;
    }
    if (key == kKeyCodeEscape) {
        OnAction(mCancelButton);
        return true;
    }
    return false;
}

void CName::OnFadedOut()
{
    CWindow::Hide();
    Focus(GetMainWindow());
    // Modes 1 and 2 are opened while no profile exists, so a count of zero here means that the
    // player cancelled and there is nothing to continue with.
    if (mMode == 0 || engine::GetGameEngine().GetProfiles().GetProfileCount() == 0)
        return;
    // Sent before the menu or the login goes on, so that listeners hear of the profile first.
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventProfileChosen, this));
    if (mMode == 1) {
        if (auto* menu = WindowCast<CMainMenu>(GetWindowManager().GetCached(CWindowManager::Slot::MainMenu)))
            menu->Play();
    } else if (mMode == 2) {
        RunCompleteFacebookLoginScript();
    }
}

bool CName::OnTimer()
{
    Update();
    return true;
}

void CName::Update()
{
    mDelta = mClock.Step(InterfaceTime());
    if (!IsVisible())
        return;
    // Claimed again at each step, so typing returns to the field whatever took the focus. It comes
    // before the fade step, which can end in OnFadedOut: there the focus goes to the main window,
    // and a later claim would take it back.
    Focus(mEdit);
    Refresh();
    mFade.Step(*this, mDelta, mBackground);
}

void CName::Draw()
{
    CWindow::Draw();
    DrawScreenCover(mFade.mDim);
}

} // namespace ui

// The list of player profiles.
#include "game/ui/frontend/profiles.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/frontend/profile.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/scrollbar.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kSlide = 20.0f;
constexpr float kFadeRate = 2.0f;

// The engine's store of profiles; the window class in this namespace has the same name, hence the
// engine:: prefix.
engine::CProfiles& Profiles()
{
    return engine::GetGameEngine().GetProfiles();
}

} // namespace

void CProfiles::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    SetSelected(-1);
    mClipper = FindChild("Window_Clipper", -1);
    mList = FindChild("Window_Profiles", -1);
    mBackground = FindChild("Bitmap_Background", -1);
    mScrollbarPicture = FindChild("Bitmap_Scrollbar", -1);
    mScrollbarWindow = WindowCast<CScrollbar>(FindChild("Scrollbar", -1));
    if (mScrollbarWindow)
        AttachSecondScrollbar(mScrollbarWindow);
    mNewButton = BindButton("Button_New");
    mEditButton = BindButton("Button_Edit");
    mOkButton = BindButton("Button_Ok");
    mDeleteButton = BindButton("Button_Delete");
    mBackButton = BindButton("Button_Back");
    mShownCount = 0;
    for (int i = 0; i < kRowCount; ++i) {
        // The layout names the rows "Profile00" to "Profile49". One that is absent leaves a null
        // entry, which RefreshList skips.
        mRows[static_cast<size_t>(i)] = WindowCast<CProfile>(FindChild(TString::Format("Profile%.2d", i), -1));
        SetWindowVisible(mRows[static_cast<size_t>(i)], false);
    }
    mFade.SetSlide(mBackground, kSlide);
    // The base class hides at once; the list's own Hide would only start a fade-out.
    CWindow::Hide();
}

void CProfiles::SetSelected(int32_t row)
{
    mSelected = row;
}

int32_t CProfiles::GetSelected()
{
    return mSelected;
}

engine::CProfile* CProfiles::SelectedProfile()
{
    // A selection can outlive its profile: with row 0 still selected and no profiles left, 0 < 0
    // fails and the result is null.
    return mSelected >= 0 && mSelected < Profiles().GetProfileCount() ? Profiles().GetProfile(mSelected) : nullptr;
}

void CProfiles::Show()
{
    // Zero differs from the count of any filled list, so the first refresh lays the rows out anew
    // and scrolls to the current profile.
    mShownCount = 0;
    TColor from;
    TColor to;
    from.SetFromBytes(128, 136, 150, 0);
    to.SetFromBytes(77, 85, 99, 210);
    mFade.StartOpening(kFadeRate, from, to);
    mClock.Start(InterfaceTime());
    const engine::CProfile* current = Profiles().GetCurrentProfile();
    // Comes before Update, which marks the rows by this selection.
    SetSelected(current ? current->GetRow() : -1);
    Open();
    Update();
    GetWindowManager().StartFadeIn(kFadeRate, false);
    StartFrameTimer(*this);
}

void CProfiles::Hide()
{
    // Closing starts from the fully shown state, even if the opening had not finished. OnFadedOut
    // then hides the window.
    mFade.mFade = 1.0f;
    mFade.mFadeRate = -kFadeRate;
}

void CProfiles::OnFadedOut()
{
    CWindow::Hide();
}

void CProfiles::ShowProfileButtons(bool shown)
{
    for (TWindow* button : {mDeleteButton, mOkButton, mEditButton})
        SetWindowVisible(button, shown);
}

void CProfiles::RefreshList()
{
    const int count = std::min(Profiles().GetProfileCount(), kRowCount);
    // Names and marks are refilled at every call, but the layout is redone only when the count
    // changes; otherwise the scroll position would jump back at each timer call.
    const bool rebuild = count != mShownCount;
    if (rebuild) {
        mShownCount = count;
        const int clipperHeight = mClipper ? mClipper->GetHeight() : 0;
        // The part of the rows that does not fit. With a clipper 390 high, 12 rows take 468 and
        // leave a range of 78; 5 rows take 195, and the negative rest becomes 0, which also hides
        // the scroll bar's picture.
        const int range = std::max(count * kRowHeight - clipperHeight, 0);
        if (mScrollbarWindow) {
            mScrollbarWindow->SetRange(0, range);
            mScrollbarWindow->SetPosition(0);
        }
        if (mList)
            mList->MoveTo(0, 0);
        SetWindowVisible(mScrollbarPicture, range > 0);
    }
    const engine::CProfile* current = Profiles().GetCurrentProfile();
    for (int i = 0; i < kRowCount; ++i) {
        CProfile* row = mRows[static_cast<size_t>(i)];
        if (!row)
            continue;
        if (i >= count) {
            row->Hide();
            continue;
        }
        engine::CProfile* profile = Profiles().GetProfile(i);
        row->SetProfile(profile);
        row->Show();
        // Brings the current profile into view: row 3 asks for position 117. Without a current
        // profile the 0 set above stays.
        if (rebuild && profile == current && mScrollbarWindow)
            mScrollbarWindow->SetPosition(i * kRowHeight);
    }
}

void CProfiles::OnScrollbarMoved(CScrollbar* scrollbar)
{
    // The list moves against the scroll bar: position 78 puts it at -78, so that later rows rise
    // into the clipper.
    if (mList && scrollbar)
        mList->MoveTo(0, -scrollbar->GetPosition());
}

void CProfiles::OnAction(TWindow* button)
{
    if (!button)
        return;
    CWindowManager& manager = GetWindowManager();
    const TString name = button->GetName();
    // Delete, Ok and Edit act on the selected row; with none selected
    // there is nothing for them to act on.
    engine::CProfile* selected = SelectedProfile();
    if (name == TString("Button_Delete")) {
        if (selected) {
            // Only asks. OnMessageBoxClosed does the deleting once the player has answered.
            manager.OpenMessageBoxWithValue(2, this, "IDS_MESSAGEBOX_TITLE_PROFILE_DELETE",
                                            "IDS_MESSAGEBOX_MESSAGE_PROFILE_DELETE",
                                            EscapeMarkup(selected->GetName()), button);
        }
    } else if (name == TString("Button_New")) {
        // Null makes the name entry create a profile instead of renaming one; mode 0 lets it close
        // without going on to anything else.
        manager.OpenNameEntry(nullptr, 0, button);
    } else if (name == TString("Button_Ok")) {
        if (selected) {
            Profiles().SetCurrentProfile(selected);
            engine::GetGameEngine().ApplyProfileOptions(*selected);
            Hide();
            // Sent last, when the profile is current and its options are applied, so that
            // listeners find both in place.
            engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventProfileChosen, this));
        }
    } else if (name == TString("Button_Edit")) {
        if (selected)
            manager.OpenNameEntry(selected, 0, button);
    } else if (name == TString("Button_Back")) {
        Hide();
        manager.StartFadeOut(-kFadeRate, false);
    }
}

void CProfiles::OnMessageBoxClosed(CMessagebox* box)
{
    // Any result but 2 leaves the profiles alone. The selection is checked again because it, and
    // not the box, says which profile goes.
    if (!box || box->GetResult() != 2 || !SelectedProfile())
        return;
    Profiles().DeleteProfile(mSelected);
    const int count = Profiles().GetProfileCount();
    // Deleting row 4 of 5 leaves a count of 4, so the selection falls back to 3. Deleting row 1
    // keeps 1, which now names the profile that followed.
    if (count > 0 && mSelected >= count)
        SetSelected(count - 1);
    // Update only ever shows these buttons, so they have to be hidden here when the last profile
    // goes.
    if (count == 0)
        ShowProfileButtons(false);
}

bool CProfiles::OnTimer()
{
    Update();
    return true;
}

void CProfiles::Update()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return;
    if (Profiles().GetProfileCount() > 0)
        ShowProfileButtons(true);
    // Refilled at each step, so profiles created, renamed or deleted meanwhile appear without a
    // message to the list.
    RefreshList();
    mFade.Step(*this, mDelta, mBackground);
}

void CProfiles::Draw()
{
    CWindow::Draw();
    DrawScreenCover(mFade.mDim);
}

} // namespace ui

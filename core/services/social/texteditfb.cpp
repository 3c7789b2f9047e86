// A text entry showing a prompt that clears on the first click or edit, playing
// a typing sound for every character typed, and showing a window (such as a
// Post button) only while the text is not empty.
#include "core/services/social/texteditfb.h"

#include "core/sound/sound.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

namespace WYFacebook {

namespace {

const char* const kTypingSounds[] = {
    "facebook/common/sfx_typing_01.ogg?group=1000", "facebook/common/sfx_typing_02.ogg?group=1000",
    "facebook/common/sfx_typing_03.ogg?group=1000", "facebook/common/sfx_typing_04.ogg?group=1000", nullptr,
};

} // namespace

TWindow* TTextEditFB::Create()
{
    return new TTextEditFB;
}

TTextEditFB::TTextEditFB()
{
    mSounds.AddAssets(kTypingSounds);
}

TString TTextEditFB::GetClassName() const
{
    return "TTextEditFB";
}

bool TTextEditFB::IsKindOf(TWindowCreator id) const
{
    return id == &TTextEditFB::Create || TTextEdit::IsKindOf(id);
}

void TTextEditFB::InitFromTable(TWindowStyle& description)
{
    mPromptCleared = !description.GetBool("clearinitial", false);
    mEnableWindow = description.GetString("enablewindow", TString());
    TTextEdit::InitFromTable(description);
}

void TTextEditFB::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    if (TModalWindow* modal = GetModalParent())
        modal->SetDefaultFocus(this);
}

void TTextEditFB::ClearPrompt()
{
    mPromptCleared = true;
    SetLabel(TString());
}

bool TTextEditFB::OnMouseUp(const TPoint& point)
{
    if (mPromptCleared)
        return TText::OnMouseUp(point);
    ClearPrompt();
    return true;
}

bool TTextEditFB::AllowEdit(int kind, int character)
{
    if (!mPromptCleared)
        ClearPrompt();
    if (!TTextEdit::AllowEdit(kind, character))
        return false;
    if (kind == kInsert) {
        const int n = static_cast<int>(mRandom.RandomFloat() * 4.0f) + 1;
        if (std::shared_ptr<TSound> sound = mSounds.GetSound(kTypingSounds[n - 1]))
            sound->Play(false);
        UpdateEnableWindow(1);
    } else if (kind == kMove && character == kKeyCodeBackspace) {
        // The length counts bytes: a backspace takes a whole character,
        // which in UTF-8 text may be several.
        UpdateEnableWindow(-static_cast<int>(LengthBeforeCursor()));
    }
    return true;
}

void TTextEditFB::UpdateEnableWindow(int delta)
{
    TModalWindow* modal = GetModalParent();
    TWindow* target = mEnableWindow.IsEmpty() || !modal ? nullptr : modal->FindChild(mEnableWindow, -1);
    if (!target)
        return;
    const bool show = static_cast<int>(GetLabel().Length()) + delta != 0;
    target->SetFlags(show ? target->GetFlags() | kWindowVisible : target->GetFlags() & ~kWindowVisible);
    if (TWindowManager* windows = GetWindowManager())
        windows->Invalidate();
}

} // namespace WYFacebook

// One modal layer of the window tree.
#include "core/windows/modalwindow.h"

#include "core/platform/log.h"
#include "core/platform/platformevent.h"
#include "core/windows/button.h"
#include "core/windows/message.h"
#include "core/windows/windowmanager.h"

namespace {

// Finds the visible default and cancel buttons, front to back, each window
// before its children; later ones replace earlier ones. Once both are
// known the walk leaves the rest of that level.
class FindDefault : public TWindowSpider {
public:
    bool Visit(TWindow* window) override
    {
        if (auto* button = dynamic_cast<TButton*>(window)) {
            const uint8_t flags = button->GetButtonFlags();
            bool found = false;
            if ((flags & TButton::kDefault) && button->IsVisibleInTree()) {
                mDefault = button;
                found = true;
            }
            if ((flags & TButton::kCancel) && button->IsVisibleInTree()) {
                mCancel = button;
                found = true;
            }
            // Stops only on a button that has just filled a slot. The nested walk's result below
            // is dropped, so ending one level still lets the parent's level go on.
            if (found && mDefault && mCancel)
                return false;
        }
        window->VisitChildren(*this, false);
        return true;
    }

    TButton* mDefault = nullptr;
    TButton* mCancel = nullptr;
};

} // namespace

TModalWindow::TModalWindow()
{
    AddFixedFlags(kWindowModal | kWindowFocusable);
}

TModalWindow::~TModalWindow()
{
    // Scripts wait for this message to learn which layer went away.
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(new TMessage(kModalClosed, FormatId(), nullptr));
}

TWindow* TModalWindow::TypeTag()
{
    return reinterpret_cast<TWindow*>(&TModalWindow::TypeTag);
}

TString TModalWindow::GetClassName() const
{
    return "TModalWindow";
}

bool TModalWindow::IsKindOf(TWindowCreator id) const
{
    return id == &TModalWindow::TypeTag || TWindow::IsKindOf(id);
}

bool TModalWindow::OnActivate()
{
    mClock.Start();
    return true;
}

void TModalWindow::PostCreate(TWindowStyle& description)
{
    FitToChildren();
    TWindow::PostCreate(description);
}

bool TModalWindow::HandleMessage(TMessage* message)
{
    // Other types are reported as not handled. A close message without a name counts as handled
    // but pops nothing.
    if (message->mType != kCloseWindow)
        return false;
    if (!message->mName.IsEmpty()) {
        if (TWindowManager* manager = GetWindowManager())
            manager->DoPopModal(message->mName);
    }
    return true;
}

// Enter looks for the default button and Escape for the cancel button, searched afresh on each
// press, so changes to buttons or their visibility need no bookkeeping here.
bool TModalWindow::OnChar(int character)
{
    if (character != kKeyCodeEnter && character != kKeyCodeEscape)
        return false;
    FindDefault find;
    VisitChildren(find, false);
    TButton* button = character == kKeyCodeEnter ? find.mDefault : find.mCancel;
    // A button whose RunCommand returns false does not end the search for a taker: the key goes on
    // as a default action, just as when no button was found.
    if (button && button->RunCommand())
        return true;
    // Otherwise the key becomes a default action for the focus window.
    TWindowManager* manager = GetWindowManager();
    if (!manager)
        return true;
    TWindow* target = manager->GetFocusWindow();
    (target ? target : this)->SendMessage(new TMessage(kDefaultAction, TString(), nullptr));
    return true;
}

bool TModalWindow::OnKeyDown(int key, int modifiers)
{
    // Modifiers are put together in text form and normalised like the registered keys. Shift and
    // Ctrl with S give "shift-ctrl-S", whatever order the registration used.
    TString text;
    if (modifiers & kModShift)
        text.Append("shift-");
    if (modifiers & kModControl)
        text.Append("ctrl-");
    if (modifiers & kModAlt)
        text.Append("alt-");
    text.AppendChar(static_cast<char>(key));
    auto found = mHotKeys.find(NormalizeHotKey(text));
    // The second lookup leaves the modifiers out, so an "@" entry matches whichever of them are
    // held. An entry with the exact modifiers wins because it is tried first.
    if (found == mHotKeys.end())
        found = mHotKeys.find(TString("@").ConcatChar(static_cast<char>(key)));
    if (found == mHotKeys.end())
        return false;
    FireHotKey(found->second);
    SwallowNextCharacter();
    return true;
}

void TModalWindow::OnFocus(TWindow*)
{
    // The layer passes the focus on to its chosen child. Without the test for itself, a layer that
    // is its own default would keep handing the focus to itself.
    if (!mDefaultFocus || mDefaultFocus == this)
        return;
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocusWindow(mDefaultFocus);
}

void TModalWindow::RegisterHotKey(const TString& key, const TString& button)
{
    // Storing the normalised text makes "control-shift-q" and "shift-ctrl-Q" one entry;
    // registering either again replaces the button name.
    const TString normal = NormalizeHotKey(key);
    if (button.IsEmpty())
        mHotKeys.erase(normal);
    else
        mHotKeys[normal] = button;
}

void TModalWindow::SetDefaultFocus(TWindow* window)
{
    mDefaultFocus = window;
    TWindowManager* manager = GetWindowManager();
    // The focus moves at once only if the layer itself holds it, so a child that already has the
    // focus keeps it. Null just forgets the default.
    if (window && manager && manager->GetFocusWindow() == this)
        manager->SetFocusWindow(window);
}

// The set holds each window once, so repeated reports from one window do not add up. The layer
// stays opaque until the last covering window is taken out, and the flag is worked out anew on
// each call.
void TModalWindow::SetCovered(TWindow* window, bool covers)
{
    if (covers)
        mCoveringChildren.insert(window);
    else
        mCoveringChildren.erase(window);
    const uint32_t flags = GetFlags();
    SetFlags(mCoveringChildren.empty() ? flags & ~kWindowOpaque : flags | kWindowOpaque);
}

// Both halves matter: if the opaque flag was changed elsewhere, this returns false even though the
// set is right, telling the caller that SetCovered still has work to do.
bool TModalWindow::Records(TWindow* window, bool covers) const
{
    return mCoveringChildren.contains(window) == covers
        && ((GetFlags() & kWindowOpaque) != 0) == !mCoveringChildren.empty();
}

void TModalWindow::FireHotKey(const TString& name)
{
    // The cast turns both a missing child and a child that is no button into null, and either case
    // ends in the log line.
    if (auto* button = dynamic_cast<TButton*>(FindChild(name, -1)))
        button->Click();
    else
        WriteLog("ERROR: Hot key button not found. Button:'%s'", name.CStr());
}

TString TModalWindow::NormalizeHotKey(const TString& text)
{
    const unsigned length = text.Length();
    if (length == 0)
        return TString();
    TString result;
    // A lone "@" has length 1 and is taken as an ordinary key, not as the prefix. Modifiers are
    // searched for anywhere in the text and written in a fixed order: "alt-control-x" becomes
    // "ctrl-alt-X".
    if (length == 1 || text.CharAt(0) != '@') {
        if (text.Find("shift-") >= 0)
            result.Append("shift-");
        if (text.Find("ctrl-") >= 0 || text.Find("control-") >= 0)
            result.Append("ctrl-");
        if (text.Find("alt-") >= 0)
            result.Append("alt-");
    } else {
        result.Append("@");
    }
    char last = text.CharAt(length - 1);
    // Only the letters a to z are raised; digits and other characters stay as they are.
    if (last >= 'a' && last <= 'z')
        last = static_cast<char>(last - 'a' + 'A');
    result.AppendChar(last);
    return result;
}

// Lets the screen script build a list of the player's friends to choose from.
#include "core/services/social/fbui_friendpicker.h"

#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_friendlist.h"
#include "core/services/social/fbui_scrollpane.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

namespace WYFacebook {

namespace {

// The picker the script functions reach: the one created last, until it
// goes.
TFBUI_FriendPicker* gBoundPicker = nullptr;

// Gives the screen script the rows of a friend-list request through two plain functions, which
// find their picker through one shared pointer. PostCreate registers the functions, takes over the
// pointer, looks up the request by its id, and then has the script fill the container, during
// which the script can call back for the count and the fields. Each call reads the request's rows
// afresh, so nothing here has to be kept in step with them. The destructor gives up the pointer
// and takes the request off the manager.
int ScriptNumFriends()
{
    return gBoundPicker ? gBoundPicker->NumFriends() : 0;
}

TString ScriptGetField(int index, TString fieldName)
{
    return gBoundPicker ? gBoundPicker->GetField(index, fieldName) : TString();
}

} // namespace

TWindow* TFBUI_FriendPicker::Create()
{
    return new TFBUI_FriendPicker;
}

TFBUI_FriendPicker::~TFBUI_FriendPicker()
{
    // A picker created later may have taken the pointer over; clearing it regardless would cut the
    // script off from that one.
    if (gBoundPicker == this)
        gBoundPicker = nullptr;
    TFacebookManager* manager = TFacebookManager::Existing();
    if (mRequest && manager)
        manager->RemoveRequest(mRequest->GetId());
}

TString TFBUI_FriendPicker::GetClassName() const
{
    return "TFBUI_FriendPicker";
}

bool TFBUI_FriendPicker::IsKindOf(TWindowCreator id) const
{
    return id == &TFBUI_FriendPicker::Create || TWindow::IsKindOf(id);
}

void TFBUI_FriendPicker::PostCreate(TWindowStyle& description)
{
    TWindowManager* windows = GetWindowManager();
    TWindowScript* script = windows ? windows->GetWindowScript() : nullptr;
    if (script) {
        RegisterScriptFunction(script->GetState(), "Facebook_FriendPicker_NumFriends", &ScriptNumFriends);
        RegisterScriptFunction(script->GetState(), "Facebook_FriendPicker_GetField", &ScriptGetField);
    }
    // Has to come before the container script runs below, or its calls would get 0 friends and
    // empty fields.
    gBoundPicker = this;
    TWindow::PostCreate(description);
    std::shared_ptr<TFacebookRequest> request =
        TFacebookManager::Instance()->FindRequest(description.GetInt("requestid", 0));
    // The check makes the static cast valid. An id of another kind of request leaves mRequest
    // empty, so the destructor will not remove that request either.
    if (request && request->IsKindOf(TFBR_FriendList::TypeId()))
        mRequest = std::static_pointer_cast<TFBR_FriendList>(request);
    const TString containerName = description.GetString("container", TString());
    if (TWindow* container = containerName.IsEmpty() ? nullptr : FindChild(containerName, -1)) {
        if (windows)
            windows->RunLuaString(container, "MakeFriendChoices();");
        // Fitted only once the script has filled it, and before the pane below compares heights.
        container->FitToChildren();
    }
    const TString paneName = description.GetString("scrollpane", TString());
    TWindow* pane = paneName.IsEmpty() ? nullptr : FindChild(paneName, -1);
    if (pane && pane->IsKindOf(&TFBUI_ScrollPane::Create))
        static_cast<TFBUI_ScrollPane*>(pane)->UpdateScrollbar();
}

int TFBUI_FriendPicker::NumFriends()
{
    return mRequest ? static_cast<int>(mRequest->GetRows().size()) : 0;
}

TString TFBUI_FriendPicker::GetField(int index, TString fieldName)
{
    // Indexes count from 0: with 3 rows, -1 and 3 both give an empty string. Negative ones must go
    // before the cast to size_t.
    if (!mRequest || index < 0 || index >= NumFriends())
        return TString();
    const TFBR_FriendList::TRow& row = mRequest->GetRows()[static_cast<size_t>(index)];
    const auto found = row.find(fieldName);
    return found != row.end() ? found->second : TString();
}

} // namespace WYFacebook

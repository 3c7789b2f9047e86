#pragma once
// Lets the screen script build a list of the player's friends to choose
// from: it exposes the records of a queued friend-list request, has the
// script fill a container window with the choices ("MakeFriendChoices();")
// and resets the scroll pane around them.
#include "core/windows/window.h"

#include <memory>

namespace WYFacebook {

class TFBR_FriendList;

class TFBUI_FriendPicker : public TWindow {
public:
    static TWindow* Create();
    ~TFBUI_FriendPicker() override;

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "requestid": the friend-list request; "container": the window the
    // script fills; "scrollpane": the pane whose scroll bar is fitted to
    // the filled container. The script functions reach the picker created
    // last while it exists.
    void PostCreate(TWindowStyle& description) override;

    // 0 without a request.
    int NumFriends();
    // Empty for a record or field that does not exist.
    TString GetField(int index, TString fieldName);

private:
    std::shared_ptr<TFBR_FriendList> mRequest;
};

} // namespace WYFacebook

#pragma once
// Waits for a queued social-network request and tells the screen script
// its outcome, once: "OnFBResponseReceived();", "OnFBProtocolError(<code>);"
// or "OnFBNetworkError();".
#include "core/windows/window.h"

#include <memory>

namespace WYFacebook {

class TFacebookRequest;

class TFBUI_Response : public TWindow {
public:
    static TWindow* Create();
    ~TFBUI_Response() override;

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // "requestid" names the request, "removerequest" (default true) removes
    // it from the manager when the window goes.
    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    static constexpr int kPollPeriod = 20;

private:
    std::shared_ptr<TFacebookRequest> mRequest;
    bool mRemoveRequest = true;
};

} // namespace WYFacebook

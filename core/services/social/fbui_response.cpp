// Waits for a queued social-network request and tells the screen script its
// outcome, once.
#include "core/services/social/fbui_response.h"

#include "core/services/social/facebookmanager.h"
#include "core/services/social/facebookrequest.h"
#include "core/windows/windowstyle.h"

namespace WYFacebook {

// Polls one request on a timer and turns its final status into a single script call. PostCreate
// looks the request up by id and holds it, so OnTimer needs only its status; each final status
// returns false to end the polling. The destructor takes the request off the manager unless the
// description asked to keep it.
TWindow* TFBUI_Response::Create()
{
    return new TFBUI_Response;
}

TFBUI_Response::~TFBUI_Response()
{
    TFacebookManager* manager = TFacebookManager::Existing();
    if (mRequest && mRemoveRequest && manager)
        manager->RemoveRequest(mRequest->GetId());
}

TString TFBUI_Response::GetClassName() const
{
    return "TFBUI_Response";
}

bool TFBUI_Response::IsKindOf(TWindowCreator id) const
{
    return id == &TFBUI_Response::Create || TWindow::IsKindOf(id);
}

void TFBUI_Response::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    // An unknown id leaves this empty, which the first tick reports to the script as a network
    // error.
    mRequest = TFacebookManager::Instance()->FindRequest(description.GetInt("requestid", 0));
    mRemoveRequest = description.GetBool("removerequest", true);
    SetTimer(kPollPeriod, kTimerRepeat, kTimerFromNow, kTimerSkipMissed);
}

bool TFBUI_Response::OnTimer()
{
    if (!mRequest) {
        RunWindowScript("OnFBNetworkError();");
        return false;
    }
    switch (mRequest->GetStatus()) {
    case TFacebookRequest::kDone:
        RunWindowScript("OnFBResponseReceived();");
        return false;
    case TFacebookRequest::kServiceError:
        RunWindowScript(TString::Format("OnFBProtocolError(%d);", mRequest->GetErrorCode()));
        return false;
    case TFacebookRequest::kTransportFailure:
        RunWindowScript("OnFBNetworkError();");
        return false;
    // Every other status counts as still under way, and polling goes on with no time limit of its
    // own.
    default:
        return true;
    }
}

} // namespace WYFacebook

// The call that ends the session on the service's side at logout.
#include "core/services/social/fbr_logout.h"

#include "core/services/social/facebookmanager.h"

namespace WYFacebook {

TFBR_Logout::TFBR_Logout()
{
    GetParameters()["method"] = "Auth.expireSession";
    GetParameters()["session_key"] = TFacebookManager::Instance()->GetSessionKey();
}

void TFBR_Logout::OnResponse() {}

} // namespace WYFacebook

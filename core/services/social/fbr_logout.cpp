#include "core/services/social/fbr_logout.h"

#include "core/services/social/facebookmanager.h"

namespace WYFacebook {

const void* TFBR_Logout::TypeId()
{
    static const char id = 0;
    return &id;
}

TFBR_Logout::TFBR_Logout()
{
    GetParameters()["method"] = "Auth.expireSession";
    GetParameters()["session_key"] = TFacebookManager::Instance()->GetSessionKey();
}

const char* TFBR_Logout::GetClassName() const
{
    return "TFBR_Logout";
}

bool TFBR_Logout::IsKindOf(const void* typeId) const
{
    return typeId == TypeId() || TFacebookRequest::IsKindOf(typeId);
}

void TFBR_Logout::OnResponse() {}

} // namespace WYFacebook

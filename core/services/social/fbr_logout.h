#pragma once
// The call that ends the session on the service's side at logout.
#include "core/services/social/facebookrequest.h"

namespace WYFacebook {

class TFBR_Logout : public TFacebookRequest {
public:
    static const void* TypeId();

    // Captures the manager's session key of the moment.
    TFBR_Logout();
    const char* GetClassName() const override;
    bool IsKindOf(const void* typeId) const override;
    void OnResponse() override;
};

} // namespace WYFacebook

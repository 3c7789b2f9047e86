#pragma once
// The call that ends the session on the service's side at logout.
#include "core/services/social/facebookrequest.h"

namespace WYFacebook {

class TFBR_Logout : public TFacebookRequestClass<TFBR_Logout> {
public:
    static constexpr char kClassName[] = "TFBR_Logout";

    // Captures the manager's session key of the moment.
    TFBR_Logout();
    void OnResponse() override;
};

} // namespace WYFacebook

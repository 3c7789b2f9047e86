// Reads any bytes as the address of the login success page: decoded, then
// searched for the session fields. A user id taken must be a number.
#include "core/services/social/facebookmanager.h"
#include "core/services/simplehttp.h"
#include "fuzz/support/fuzzapplication.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzApplication();
    WYFacebook::TFacebookManager* manager = WYFacebook::TFacebookManager::Instance();

    const std::string text = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    const TString address(text.c_str());
    const TString decoded = UrlDecode(address);
    if (decoded.Length() > address.Length())
        __builtin_trap();
    manager->LoadSession("<session><userid>1</userid></session>");
    manager->TakeSession(decoded);
    const TString user = manager->GetUserId();
    for (unsigned i = 0; i < user.Length(); ++i) {
        if (user.CharAt(i) < '0' || user.CharAt(i) > '9')
            __builtin_trap();
    }
    return 0;
}

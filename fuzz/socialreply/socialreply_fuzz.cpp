// Reads any bytes as the reply of the friend-feed and friend-list calls,
// with limits that the recorded replies reach and exceed.
#include "core/platform/application.h"
#include "core/platform/winplatform.h"
#include "core/services/facebookmanager.h"
#include "core/services/fbr_friendfeed.h"
#include "core/services/fbr_friendlist.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The requests and their counters need the application object.
    static TApplication* application = new TApplication(new TWinPlatform("--multiple", 1, true));
    static WYFacebook::TFacebookManager* manager = WYFacebook::TFacebookManager::Instance();
    (void)application;
    (void)manager;

    const std::string text = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    for (int limit : {0, 1, 3, 50}) {
        WYFacebook::TFBR_FriendFeed feed("99", limit);
        feed.ReadReply(text.c_str());
        if (static_cast<int>(feed.GetStories().size()) > limit)
            __builtin_trap();
    }
    WYFacebook::TFBR_FriendList list({"name", "uid", "pic_small"});
    list.ReadReply(text.c_str());
    for (const auto& row : list.GetRows()) {
        if (row.size() != 3)
            __builtin_trap();
    }
    return 0;
}

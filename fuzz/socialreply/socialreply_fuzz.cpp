// Reads any bytes as a reply of the social network's REST service. First
// the readers of the friend-feed and friend-list calls take the text
// directly, with limits that the recorded replies reach and exceed; then a
// local server answers a friend-feed, a friend-list and a logout call with
// it over HTTP, and each request takes it as the game's queue hands it
// over: the service's error reply, or the reader of its own kind.
#include "core/platform/settings.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_friendfeed.h"
#include "core/services/social/fbr_friendlist.h"
#include "core/services/social/fbr_logout.h"
#include "fuzz/support/fuzzapplication.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers every request on the loopback address with the same reply body,
// as the service's host would, whatever was asked.
class TReplyServer {
public:
    TReplyServer()
    {
        mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || listen(mListener, 8) != 0
            || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        mPort = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int Port() const { return mPort; }

    void SetReply(std::string reply)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        mReply = std::move(reply);
    }

private:
    void Serve()
    {
        for (;;) {
            const int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Answer(connection);
            close(connection);
        }
    }

    // The reply goes out once the request's head has arrived; the rest of
    // the request is read and dropped, so the client sees an orderly end.
    void Answer(int connection)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::string reply;
        {
            const std::lock_guard<std::mutex> lock(mLock);
            reply = mReply;
        }
        const std::string message = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n"
                                    "Content-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply;
        for (size_t sent = 0; sent < message.size();) {
            const ssize_t count = send(connection, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return;
            sent += static_cast<size_t>(count);
        }
        shutdown(connection, SHUT_WR);
        while (recv(connection, buffer, sizeof(buffer), 0) > 0) {
        }
    }

    int mListener = -1;
    int mPort = 0;
    std::mutex mLock;
    std::string mReply;
};

// Sends the request through the game's queue and waits for its transfer;
// the status read then parses the reply.
int Exchange(WYFacebook::TFacebookManager& manager, const std::shared_ptr<WYFacebook::TFacebookRequest>& request)
{
    manager.AddRequest(request, false);
    int status;
    while ((status = request->GetStatus()) == WYFacebook::TFacebookRequest::kPending)
        std::this_thread::yield();
    manager.PumpRequests();
    if (status == WYFacebook::TFacebookRequest::kTransportFailure)
        std::abort(); // the local server always answers
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The requests and their counters need the application object.
    FuzzApplication();
    static TReplyServer* const server = [] {
        auto* made = new TReplyServer;
        SetConfig("facebookapiurl", TString::Format("http://127.0.0.1:%d", made->Port()));
        return made;
    }();
    WYFacebook::TFacebookManager& manager = *WYFacebook::TFacebookManager::Instance();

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

    server->SetReply(text);
    auto feed = std::make_shared<WYFacebook::TFBR_FriendFeed>("99", 3);
    if (Exchange(manager, feed) == WYFacebook::TFacebookRequest::kDone && feed->GetStories().size() > 3)
        __builtin_trap();
    auto friends = std::make_shared<WYFacebook::TFBR_FriendList>(std::set<TString>{"name", "uid"});
    Exchange(manager, friends);
    for (const auto& row : friends->GetRows()) {
        if (row.size() != 2)
            __builtin_trap();
    }
    Exchange(manager, std::make_shared<WYFacebook::TFBR_Logout>());
    return 0;
}

// One HTTP or HTTPS exchange over libcurl.
#include "port/http/httptransfer.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// Runs a request through a curl easy handle driven by a multi handle, so that the blocking Perform
// can be woken from another thread. Perform sets the options, then alternates between performing
// and polling until the transfer finishes or an abort is seen; reply bytes pass through
// ReceiveChunk to the caller's receiver. The transfers share a mutex-guarded ready flag and live
// count: a constructor starts libcurl if it is not ready, and ShutdownHttp releases it once the
// count is back to zero.
std::mutex gLibraryMutex;
bool gLibraryReady = false;
int gLiveTransfers = 0;

constexpr const char* kUserAgent = "mqlib";
constexpr const char* kSchemes = "http,https";
constexpr const char* kDefaultContentType = "Content-Type: application/x-www-form-urlencoded";
// The longest the worker waits in one poll when nothing happens; an abort
// wakes it earlier.
constexpr int kPollMilliseconds = 1000;
constexpr long kMaxRedirects = 20;

// Reaches the callback through libcurl's untyped pointer. After a failure, bodyStarted decides
// between a read failure and a connect failure.
struct TReceiveContext {
    const THttpTransfer::TReceiver* receiver;
    bool bodyStarted;
};

// Returning a count other than the one delivered makes libcurl fail the transfer, which is how a
// receiver's false ends it. The flag is set before the receiver is asked, so refusing the very
// first chunk still counts as a read failure.
size_t ReceiveChunk(char* bytes, size_t size, size_t count, void* context)
{
    const size_t length = size * count;
    auto* receive = static_cast<TReceiveContext*>(context);
    receive->bodyStarted = true;
    return (*receive->receiver)(bytes, length) ? length : 0;
}

// Splits at CR LF and skips empty lines, so "A: 1\r\n\r\nB: 2" gives two headers. The caller owns
// the list and must keep it until the transfer has ended, because libcurl does not copy it.
curl_slist* BuildHeaderList(const std::string& lines)
{
    curl_slist* list = nullptr;
    if (lines.empty()) {
        list = curl_slist_append(list, kDefaultContentType);
    } else {
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find("\r\n", start);
            if (end == std::string::npos)
                end = lines.size();
            if (end > start)
                list = curl_slist_append(list, lines.substr(start, end - start).c_str());
            start = end + 2;
        }
    }
    // The body goes out at once; no waiting for a "continue" from the server.
    return curl_slist_append(list, "Expect:");
}

}  // namespace

THttpTransfer::THttpTransfer()
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (!gLibraryReady) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        gLibraryReady = true;
    }
    ++gLiveTransfers;
    mEasy = curl_easy_init();
    mMulti = curl_multi_init();
}

THttpTransfer::~THttpTransfer()
{
    curl_multi_cleanup(static_cast<CURLM*>(mMulti));
    curl_easy_cleanup(static_cast<CURL*>(mEasy));
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    --gLiveTransfers;
}

void THttpTransfer::Abort()
{
    // The flag is set before the wakeup so that the woken loop finds it. It is never cleared, so
    // an aborted object cannot run another exchange.
    mAborted.store(true);
    curl_multi_wakeup(static_cast<CURLM*>(mMulti));
}

THttpOutcome THttpTransfer::Perform(const THttpExchange& exchange, const TReceiver& receiver)
{
    CURL* easy = static_cast<CURL*>(mEasy);
    CURLM* multi = static_cast<CURLM*>(mMulti);
    mErrorCode = 0;
    mFinalUrl = exchange.url;
    if (!easy || !multi) {
        mErrorCode = CURLE_FAILED_INIT;
        return THttpOutcome::kConnectFailed;
    }
    if (mAborted.load())
        return THttpOutcome::kAborted;

    TReceiveContext context{&receiver, false};
    // Drops the options of an earlier exchange, so a GET after a POST carries over neither its
    // headers nor its body.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveChunk);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &context);

    curl_slist* headers = nullptr;
    if (exchange.post) {
        headers = BuildHeaderList(exchange.headerLines);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the caller's body must stay valid until
        // Perform returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, exchange.body ? exchange.body : "");
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body ? exchange.bodyLength : 0));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLcode result = CURLE_OK;
    bool finished = false;
    curl_multi_add_handle(multi, easy);
    while (!mAborted.load()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished || running == 0)
            break;
        // Returns early on socket activity or on the wakeup from Abort; the loop condition then
        // checks the flag.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    const char* finalUrl = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
    mFinalUrl = finalUrl ? finalUrl : exchange.url;

    // The easy handle outlives this call, so it must let go of the list before the list is freed.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);

    // An abort wins even when the transfer finished in the meantime.
    if (mAborted.load())
        return THttpOutcome::kAborted;
    if (!finished) {
        mErrorCode = CURLE_FAILED_INIT;
        return THttpOutcome::kConnectFailed;
    }
    if (result == CURLE_OK)
        return THttpOutcome::kDone;
    mErrorCode = result;
        // A failure before the first byte of the reply body (redirects
    // included) means no reply was reached.
    return context.bodyStarted ? THttpOutcome::kReadFailed : THttpOutcome::kConnectFailed;
}

int GetLiveHttpTransfers()
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    return gLiveTransfers;
}

bool ShutdownHttp()
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (gLiveTransfers > 0)
        return false;
    if (gLibraryReady) {
        curl_global_cleanup();
        // Lets a later constructor initialise the library again.
        gLibraryReady = false;
    }
    return true;
}

#pragma once
// One HTTP or HTTPS exchange over libcurl. It runs to its end on the calling
// thread and can be aborted from any other thread. Only http and https are
// spoken, for the first address and for every redirect; server certificates
// are verified; redirects are followed.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

struct THttpExchange {
    std::string url;
    bool post = false;
    // Request header lines of a POST, separated by CR LF; empty means the
    // form content type.
    std::string headerLines;
    const char* body = nullptr;
    size_t bodyLength = 0;
};

enum class THttpOutcome {
    kDone,           // the whole reply body was handed over
    kConnectFailed,  // failed before the reply body began (address, connection, certificate, refused scheme)
    kReadFailed,     // the reply broke off, or the receiver refused a chunk
    kAborted,
};

class THttpTransfer {
public:
    // Receives each chunk of the reply body; false fails the transfer.
    using TReceiver = std::function<bool(const char* bytes, size_t count)>;

    THttpTransfer();
    ~THttpTransfer();
    THttpTransfer(const THttpTransfer&) = delete;
    THttpTransfer& operator=(const THttpTransfer&) = delete;

    THttpOutcome Perform(const THttpExchange& exchange, const TReceiver& receiver);

    // The library's result code of the last failed Perform.
    int GetErrorCode() const { return mErrorCode; }
    // The address the last Perform ended at, redirects followed.
    const std::string& GetFinalUrl() const { return mFinalUrl; }

    // Safe from any thread while the object lives: a running Perform ends
    // at once, a later one does not start.
    void Abort();

private:
    void* mEasy;
    void* mMulti;
    std::atomic<bool> mAborted{false};
    int mErrorCode = 0;
    std::string mFinalUrl;
};

// Transfers alive in the process (constructed, not yet destroyed).
int GetLiveHttpTransfers();

// Releases the library's global state at the end of the program unless a
// transfer is still alive; true when it was released (or never taken).
bool ShutdownHttp();

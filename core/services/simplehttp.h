#pragma once
// Asynchronous HTTP and HTTPS requests. The owner sets a request up and
// starts it on the main thread; a worker thread of its own runs the transfer
// into a file or into memory and publishes a status that the owner polls.
#include "core/platform/string.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TFile;
class THttpTransfer;

// The record one worker thread works on from Start to its end. The owner
// and the worker each hold it; whichever lets go last frees it. The owner
// must not touch it after Release.
class TSimpleHttpRequest {
public:
    enum : int { kRunning = 0, kDone = 1, kFailed = 2, kOutputFailed = 3 };

    // Starts the worker. Without an output file the reply is kept in
    // memory; an output file that could not be opened (null output with a
    // name) finishes the request at once with kOutputFailed.
    static TSimpleHttpRequest* Launch(const TString& url, const TString& outputFile, TFile* output,
                                      const TString& headers, std::vector<char> body, bool post);

    void Release();
    int GetStatus() const { return mStatus.load(std::memory_order_acquire); }
    // The reply text once the status is kDone and the reply went to memory.
    const char* GetResponse() const;
    // The address the request ended at, redirects followed; empty while it
    // runs.
    std::string GetFinalUrl() const;

private:
    TSimpleHttpRequest() = default;
    ~TSimpleHttpRequest();
    void Run();
    void LetGo();
    bool Receive(const char* bytes, size_t count);

    std::string mUrl;
    std::string mHeaders;
    std::vector<char> mBody;
    bool mPost = false;
    bool mToFile = false;
    TFile* mOutput = nullptr;
    std::string mMemory;
    std::string mFinalUrl;
    THttpTransfer* mTransfer = nullptr;
    std::atomic<bool> mReleased{false};
    std::atomic<int> mStatus{kRunning};
    std::atomic<int> mHolders{1};
};

class TSimpleHttp {
public:
    enum : int {
        kRunning = TSimpleHttpRequest::kRunning,
        kDone = TSimpleHttpRequest::kDone,
        kFailed = TSimpleHttpRequest::kFailed,
        kOutputFailed = TSimpleHttpRequest::kOutputFailed,
    };

    TSimpleHttp();
    virtual ~TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    // Sets up a new request, abandoning the previous one. An empty address
    // only cancels. A null or empty output file keeps the reply in memory.
    void SetRequest(const TString& url, bool post, const char* outputFile);
    // A form field for a POST, a query parameter for a GET; the value is
    // URL-encoded, the name is not.
    void AddParameter(const TString& name, const TString& value);
    // The options of the original transport (cache control) have no
    // counterpart here.
    void Start(int options);
    // A POST of raw bytes with the caller's header lines; a negative length
    // takes the text length of data.
    void PostData(const TString& url, const TString& headers, const char* data, int length);

    // The current request's status; kFailed when there is none.
    int GetStatus() const;
    // The reply kept in memory, once done; null otherwise. Valid until the
    // request is abandoned.
    const char* GetResponse() const;
    // Where the finished request ended after redirects; empty before.
    TString GetFinalUrl() const;

private:
    void ReleaseCurrent();

    TString mUrl;
    TString mOutputFile;
    TString mFormBody;
    TString mHeaders;
    std::vector<char> mRawBody;
    bool mHasRawBody = false;
    bool mFirstParameter = true;
    bool mPost = false;
    TSimpleHttpRequest* mCurrent = nullptr;
};

// Replaces each of the 24 reserved characters by "%" and its upper-case
// hexadecimal code; every other byte is kept.
TString UrlEncode(const TString& text);

// Undoes UrlEncode: only those 24 codes, written in upper case, are decoded;
// any other "%" stays as it is.
TString UrlDecode(const TString& text);

// Asynchronous HTTP and HTTPS requests.
#include "core/services/simplehttp.h"

#include "core/platform/file.h"
#include "core/platform/log.h"
#include "port/http/httptransfer.h"

#include <cstring>
#include <thread>

namespace {

// The "%" is in the set itself, so text that already looks encoded survives a round trip: "%20"
// becomes "%2520" and decodes back to "%20".
constexpr char kReserved[] = " \"#$%&+,/:;<=>?@[\\]^`{|}";
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c)
{
    // strchr also finds the terminating zero, so a zero byte is ruled out first. Lower-case digits
    // give -1.
    const char* found = c ? std::strchr(kHexDigits, c) : nullptr;
    return found ? static_cast<int>(found - kHexDigits) : -1;
}

}  // namespace

TString UrlEncode(const TString& text)
{
    TString encoded;
    const char* bytes = text.CStr();
    for (unsigned i = 0, n = text.Length(); i < n; ++i) {
        const char c = bytes[i];
        if (std::strchr(kReserved, c)) {
            encoded.AppendChar('%');
            encoded.AppendChar(kHexDigits[static_cast<unsigned char>(c) >> 4]);
            encoded.AppendChar(kHexDigits[static_cast<unsigned char>(c) & 15]);
        } else {
            encoded.AppendChar(c);
        }
    }
    return encoded;
}

// Works in one pass and does not rescan its output. "%2F" becomes "/", but "%41" and "%2f" stay as
// written, since "A" is not reserved and lower-case digits are not accepted.
TString UrlDecode(const TString& text)
{
    TString decoded;
    const char* bytes = text.CStr();
    const unsigned n = text.Length();
    for (unsigned i = 0; i < n; ++i) {
        const int high = (bytes[i] == '%' && i + 2 < n) ? HexValue(bytes[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(bytes[i + 2]) : -1;
        const char code = static_cast<char>(high * 16 + low);
        // The test on low comes first, because code means nothing when either digit failed; the
        // test for 0 keeps strchr from matching its terminator.
        if (low >= 0 && code != 0 && std::strchr(kReserved, code)) {
            decoded.AppendChar(code);
            i += 2;
        } else {
            decoded.AppendChar(bytes[i]);
        }
    }
    return decoded;
}

TSimpleHttpRequest* TSimpleHttpRequest::Launch(const TString& url, const TString& outputFile, TFile* output,
                                               const TString& headers, std::vector<char> body, bool post)
{
    auto* request = new TSimpleHttpRequest;
    // No thread starts here, so mHolders stays 1 and the owner's Release alone frees the record.
    if (!outputFile.IsEmpty() && !output) {
        request->mStatus.store(kOutputFailed, std::memory_order_release);
        return request;
    }
    request->mUrl = url.CStr();
    request->mHeaders = headers.CStr();
    request->mBody = std::move(body);
    request->mPost = post;
    request->mToFile = output != nullptr;
    request->mOutput = output;
    request->mTransfer = new THttpTransfer;
    // Both holds must exist before the thread starts; with only one, a quick Run would free the
    // record before the owner received it.
    request->mHolders.store(2);
    std::thread([request] { request->Run(); }).detach();
    return request;
}

TSimpleHttpRequest::~TSimpleHttpRequest()
{
    delete mTransfer;
    if (mOutput)
        FileClose(mOutput);
}

// The acquire load in GetStatus pairs with the release store in Run, so mMemory is read only after
// the worker has finished writing it.
const char* TSimpleHttpRequest::GetResponse() const
{
    return GetStatus() == kDone && !mToFile ? mMemory.c_str() : nullptr;
}

std::string TSimpleHttpRequest::GetFinalUrl() const
{
    return GetStatus() == kRunning ? std::string() : mFinalUrl;
}

void TSimpleHttpRequest::Release()
{
    mReleased.store(true, std::memory_order_release);
    // Must come before LetGo, after which the record may already be deleted.
    if (mTransfer)
        mTransfer->Abort();
    LetGo();
}

void TSimpleHttpRequest::LetGo()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (mHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool TSimpleHttpRequest::Receive(const char* bytes, size_t count)
{
    if (mToFile) {
        if (FileWrite(mOutput, bytes, static_cast<int>(count)) != static_cast<int>(count))
            return false;
    } else {
        mMemory.append(bytes, count);
    }
    return true;
}

// Runs on the worker thread. The exchange points into mBody, which stays alive because the worker
// holds the record until LetGo.
void TSimpleHttpRequest::Run()
{
    THttpExchange exchange;
    exchange.url = mUrl;
    exchange.post = mPost;
    exchange.headerLines = mHeaders;
    exchange.body = mBody.data();
    exchange.bodyLength = mBody.size();
    const THttpOutcome outcome =
        mTransfer->Perform(exchange, [this](const char* bytes, size_t count) { return Receive(bytes, count); });
    if (outcome == THttpOutcome::kConnectFailed) {
        const char* way = mUrl.compare(0, 6, "https:") == 0 ? "HTTPS" : mPost ? "POST" : "InternetOpenUrl";
        WriteLog("Error creating connection (%s) %d", way, mTransfer->GetErrorCode());
    }
    mFinalUrl = mTransfer->GetFinalUrl();
    // The file is complete before anyone can see the request done.
    if (mOutput) {
        FileClose(mOutput);
        mOutput = nullptr;
    }
    // The status is published after the reply and mFinalUrl are written, since the owner may read
    // them as soon as it sees the change. The worker must not touch the record after LetGo.
    mStatus.store(outcome == THttpOutcome::kDone ? kDone : kFailed, std::memory_order_release);
    LetGo();
}

TSimpleHttp::TSimpleHttp() = default;

TSimpleHttp::~TSimpleHttp()
{
    ReleaseCurrent();
}

void TSimpleHttp::ReleaseCurrent()
{
    if (mCurrent) {
        mCurrent->Release();
        mCurrent = nullptr;
    }
}

// The previous request's settings are cleared, so headers and raw data have to be set after this
// call, as PostData does. Until Start, GetStatus answers kFailed.
void TSimpleHttp::SetRequest(const TString& url, bool post, const char* outputFile)
{
    mRawBody.clear();
    mHasRawBody = false;
    mUrl = url;
    mPost = post;
    mOutputFile = outputFile ? outputFile : "";
    mFormBody = TString();
    mHeaders = TString();
    mFirstParameter = true;
    ReleaseCurrent();
}

void TSimpleHttp::AddParameter(const TString& name, const TString& value)
{
    TString& target = mPost ? mFormBody : mUrl;
    // A GET adds "?a=1&b=2" to the address; a POST builds "a=1&b=2" with nothing in front of the
    // first field.
    if (!mFirstParameter || !mPost)
        target.AppendChar(mFirstParameter ? '?' : '&');
    target.Append(name);
    target.AppendChar('=');
    target.Append(UrlEncode(value));
    mFirstParameter = false;
}

// The settings are copied, not used up, so calling Start again repeats the request after
// abandoning the current one.
void TSimpleHttp::Start(int)
{
    ReleaseCurrent();
    std::vector<char> body;
    if (mHasRawBody)
        body = mRawBody;
    else
        body.assign(mFormBody.CStr(), mFormBody.CStr() + mFormBody.Length());
    // The output file is opened before any connection is made, so a file
    // that cannot be written fails the request at once.
    TFile* output = mOutputFile.IsEmpty() ? nullptr : FileOpen(mOutputFile, kFileWriteBinary);
    mCurrent = TSimpleHttpRequest::Launch(mUrl, mOutputFile, output, mHeaders, std::move(body), mPost);
}

void TSimpleHttp::PostData(const TString& url, const TString& headers, const char* data, int length)
{
    SetRequest(url, true, nullptr);
    mHeaders = headers;
    // Null data or a length of 0 leaves mHasRawBody false, and Start then sends the empty form
    // body.
    if (data && length != 0) {
        const size_t count = length < 0 ? std::strlen(data) : static_cast<size_t>(length);
        mRawBody.assign(data, data + count);
        mHasRawBody = true;
    }
    Start(1);
}

TString TSimpleHttp::GetFinalUrl() const
{
    return mCurrent ? TString(mCurrent->GetFinalUrl().c_str()) : TString();
}

int TSimpleHttp::GetStatus() const
{
    return mCurrent ? mCurrent->GetStatus() : kFailed;
}

const char* TSimpleHttp::GetResponse() const
{
    return mCurrent ? mCurrent->GetResponse() : nullptr;
}

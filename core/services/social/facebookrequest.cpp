// The base of every call to the social network's REST service.
#include "core/services/social/facebookrequest.h"

#include "core/platform/settings.h"
#include "core/platform/xmlnode.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/md5.h"

#include <cstring>

namespace WYFacebook {

namespace {

// Both hosts are placeholders under the reserved ".invalid" domain until the
// settings name the service; plain http only when a setting says so.
constexpr char kDefaultApiBaseUrl[] = "https://api.social.invalid";
constexpr char kDefaultWebBaseUrl[] = "https://www.social.invalid";
constexpr char kRestPath[] = "/restserver.php";
// The same text separates the parts in the body and is announced in the Content-Type header, and
// it must not occur inside a value or a file.
constexpr char kBoundary[] = "SoMeTeXtWeWiLlNeVeRsEe";

const char* const kLocalParameters[] = {
    "defaultusertext", "dialogfile",  "ingametitle",        "iconname",           "level",
    "score",           "total_story_mode", "total_score", "filename_to_upload", "metrics_on_success",
};

// Ids start at 0, so 0 is a valid request id and cannot stand for "none". Call numbers start at 1,
// because Send increments before use.
int gNextRequestId = 0;
int gCallNumber = 0;

} // namespace

TString GetApiBaseUrl()
{
    return GetConfig("facebookapiurl", kDefaultApiBaseUrl);
}

TString GetWebBaseUrl()
{
    return GetConfig("facebookweburl", kDefaultWebBaseUrl);
}

bool IsLocalParameter(const TString& key)
{
    for (const char* local : kLocalParameters) {
        // The comparison is exact and respects case: "level" is held back, while "Level" would be
        // sent.
        if (std::strcmp(key.CStr(), local) == 0)
            return true;
    }
    return false;
}

// The map already iterates in key order, so no sorting is needed. With a=1, b=2 and the secret s,
// the digest is taken over a=1b=2s, with no separator between pairs.
TString ComputeSignature(const TParameterMap& parameters, const TString& secret)
{
    MD5Context context;
    MD5Init(&context);
    for (const auto& [key, value] : parameters) {
        if (key.IsEmpty())
            continue;
        MD5Update(&context, key.CStr(), key.Length());
        MD5Update(&context, "=", 1);
        MD5Update(&context, value.CStr(), value.Length());
    }
    MD5Update(&context, secret.CStr(), secret.Length());
    uint8_t digest[16];
    MD5Final(digest, &context);
    TString signature;
    // Two digits per byte keep leading zeros, so the byte 10 becomes 0a and 16 bytes make 32
    // digits.
    for (uint8_t byte : digest)
        signature.Append(TString::Format("%02x", byte));
    return signature;
}

int AppendMultipartPart(std::vector<char>& buffer, int position, const TString& boundary, const TString& header,
                        const char* data, int length)
{
    if (!data)
        length = 0;
    else if (length < 0)
        length = static_cast<int>(std::strlen(data));
    // Anything behind position is dropped, so the part starts exactly there; callers pass the
    // position returned by the previous call.
    buffer.resize(static_cast<size_t>(position));
    buffer.insert(buffer.end(), header.CStr(), header.CStr() + header.Length());
    buffer.insert(buffer.end(), {'\r', '\n', '\r', '\n'});
    buffer.insert(buffer.end(), data, data + length);
    buffer.insert(buffer.end(), {'\r', '\n', '-', '-'});
    buffer.insert(buffer.end(), boundary.CStr(), boundary.CStr() + boundary.Length());
    buffer.insert(buffer.end(), {'\r', '\n'});
    return static_cast<int>(buffer.size());
}

const void* TFacebookRequest::TypeId()
{
    // Only the address matters. It is unique to this variable, so it serves as a type identifier
    // without run-time type information.
    static const char id = 0;
    return &id;
}

TFacebookRequest::TFacebookRequest() : mId(gNextRequestId++) {}

TFacebookRequest::~TFacebookRequest() = default;

const char* TFacebookRequest::GetClassName() const
{
    return "TFacebookRequest";
}

bool TFacebookRequest::IsKindOf(const void* typeId) const
{
    return typeId == TypeId();
}

// The signature is computed last so that it covers the three common parameters set before it. The
// secret is read now, not when the request was queued.
void TFacebookRequest::Send()
{
    TFacebookManager* manager = TFacebookManager::Instance();
    mParameters["api_key"] = manager->GetApiKey();
    mParameters["v"] = "1.0";
    mParameters["call_id"] = TString::Format("%d", ++gCallNumber);
    mParameters["sig"] = ComputeSignature(mParameters, manager->GetSessionSecret());

    const TString endpoint = GetApiBaseUrl().Concat(kRestPath);
    if (!mMultipart) {
        mHttp.SetRequest(endpoint, true, nullptr);
        for (const auto& [key, value] : mParameters) {
            if (!IsLocalParameter(key))
                mHttp.AddParameter(key, value);
        }
        mHttp.Start(1);
    } else {
        std::vector<char> body;
        // An empty part serves to write the first boundary line, since each part is followed by a
        // boundary and not preceded by one. It takes 32 bytes: 4 for the blank line, 4 for the
        // line break and dashes, 22 for the boundary and 2 for its line end.
        int position = AppendMultipartPart(body, 0, kBoundary, TString(), nullptr, 0);
        for (const auto& [key, value] : mParameters) {
            if (IsLocalParameter(key))
                continue;
            const TString header = TString::Format("Content-Disposition: form-data; name=\"%s\"", key.CStr());
            position = AppendMultipartPart(body, position, kBoundary, header, value.CStr(),
                                           static_cast<int>(value.Length()));
        }
        for (const auto& [key, part] : mFiles) {
            position = AppendMultipartPart(body, position, kBoundary, part.mHeader, part.mData.data(),
                                           static_cast<int>(part.mData.size()));
        }
        if (position >= 2) {
            // The last boundary line ends in a line break. Turning those two bytes into dashes
            // makes it the closing boundary that ends a multipart body.
            body[position - 2] = '-';
            body[position - 1] = '-';
        }
        const TString headers = TString::Format("Content-Type: multipart/form-data; boundary=%s\r\nMIME-version: 1.0",
                                                kBoundary);
        mHttp.PostData(endpoint, headers, body.data(), position);
    }
    mSent = true;
}

void TFacebookRequest::Cancel()
{
    mCancelled = true;
    mHttp.SetRequest(TString(), false, nullptr);
}

int TFacebookRequest::GetStatus()
{
    // Tested first, so a cancelled request reports kCancelled even if its reply had arrived. A
    // request not yet sent counts as pending, which keeps it in the queue.
    if (mCancelled)
        return kCancelled;
    if (!mSent)
        return kPending;
    if (!mReplyParsed) {
        const int transfer = mHttp.GetStatus();
        if (transfer == TSimpleHttp::kRunning)
            return kPending;
        if (transfer == TSimpleHttp::kFailed)
            return kTransportFailure;
        // The reply is read on the first poll after the transfer ends, so OnResponse runs inside
        // the caller's GetStatus. Later polls use the stored result.
        ParseReply();
    }
    return mServiceError ? kServiceError : kDone;
}

void TFacebookRequest::ParseReply()
{
    // Set before the reply is handled, so a GetStatus call from within OnResponse does not parse
    // it again.
    mReplyParsed = true;
    TXmlNode document;
    document.ParseText(GetReplyText());
    if (TXmlNode* error = document.FindChild("error_response")) {
        mErrorCode = error->GetChildText("error_code").ToInt();
        mServiceError = true;
        return;
    }
    OnResponse();
}

} // namespace WYFacebook

#pragma once
// The base of every call to the social network's REST service: common
// parameters, the signature, the transfer as a form or multipart POST, the
// state the manager's queue polls, and the service's error reply.
#include "core/platform/string.h"
#include "core/services/simplehttp.h"

#include <map>
#include <memory>
#include <vector>

namespace WYFacebook {

struct TFacebookFilePart {
    TString mHeader;
    std::vector<char> mData;
};

using TParameterMap = std::map<TString, TString>;

// The base addresses of the service (scheme, host and optional port): the
// REST host and the host of the login and logout pages.
TString GetApiBaseUrl();
TString GetWebBaseUrl();

// Keys that describe a post on the game's side and are never sent.
bool IsLocalParameter(const TString& key);

// MD5 over "key=value" of every parameter with a non-empty key, in key
// order, followed by the secret; 32 lower-case hexadecimal digits.
TString ComputeSignature(const TParameterMap& parameters, const TString& secret);

// Appends one multipart section at position: the header, a blank line, the
// data and the next boundary line. A negative length takes the text length
// of data. Returns the new position.
int AppendMultipartPart(std::vector<char>& buffer, int position, const TString& boundary, const TString& header,
                        const char* data, int length);

class TFacebookRequest : public std::enable_shared_from_this<TFacebookRequest> {
public:
    enum : int { kDone = 0, kPending = 1, kServiceError = 2, kTransportFailure = 3, kCancelled = 4 };

    static const void* TypeId();

    TFacebookRequest();
    virtual ~TFacebookRequest();
    TFacebookRequest(const TFacebookRequest&) = delete;
    TFacebookRequest& operator=(const TFacebookRequest&) = delete;

    virtual const char* GetClassName() const;
    // True for the class's own identifier and those of its bases.
    virtual bool IsKindOf(const void* typeId) const;
    // Reads a reply that is not an error reply; called once.
    virtual void OnResponse() = 0;

    // Adds the common parameters, signs and starts the transfer.
    void Send();
    int GetStatus();
    // Marks the request cancelled and abandons its transfer.
    void Cancel();

    int GetId() const { return mId; }
    int GetErrorCode() const { return mErrorCode; }
    bool IsSent() const { return mSent; }

    TParameterMap& GetParameters() { return mParameters; }
    // The file part under the key, created empty when new.
    TFacebookFilePart& GetFilePart(const TString& key) { return mFiles[key]; }
    void SetMultipart(bool multipart) { mMultipart = multipart; }

protected:
    // The reply text once it has arrived, else the empty text.
    const char* GetReplyText() const
    {
        const char* reply = mHttp.GetResponse();
        return reply ? reply : "";
    }

private:
    void ParseReply();

    TSimpleHttp mHttp;
    TParameterMap mParameters;
    std::map<TString, TFacebookFilePart> mFiles;
    bool mMultipart = false;
    int mErrorCode = 0;
    bool mReplyParsed = false;
    bool mServiceError = false;
    bool mSent = false;
    bool mCancelled = false;
    int mId;
};

// Every request class is TFacebookRequestClass<itself>: its name comes from
// Self::kClassName, and its type id is its own, which IsKindOf accepts along
// with the base's.
template <class Self>
class TFacebookRequestClass : public TFacebookRequest {
public:
    static const void* TypeId()
    {
        static const char id = 0;
        return &id;
    }

    const char* GetClassName() const override { return Self::kClassName; }
    bool IsKindOf(const void* typeId) const override
    {
        return typeId == TypeId() || TFacebookRequest::IsKindOf(typeId);
    }
};

} // namespace WYFacebook

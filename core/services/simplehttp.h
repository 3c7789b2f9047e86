#pragma once
// One HTTP request run on a worker thread and polled for its status.
#include "core/platform/string.h"

class TSimpleHttp {
public:
    enum : int { kRunning = 0, kDone = 1, kFailed = 2, kOutputFailed = 3 };

    TSimpleHttp();
    virtual ~TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;

    void SetRequest(const TString& address, bool post, const char* outputFile);
    void AddParameter(const TString& name, const TString& value);
    void Start(int options);
    int GetStatus() const;
};

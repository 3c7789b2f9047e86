#pragma once
// Sound data sources turn a sound file into 16-bit signed little-endian PCM
// that spoolers read at any byte position. Builders, registered by file
// extension, make them from a file name.
#include <cstdint>
#include <memory>

#include "core/platform/string.h"

class TSoundDataSource {
public:
    virtual ~TSoundDataSource();

    // Copies up to `count` bytes starting at byte `position` of the decoded
    // data; returns the bytes delivered, 0 at or past the end. Takes the
    // sound lock: the sound thread reads sources while it refills streams.
    virtual int Read(void* destination, int64_t position, int count) = 0;
    virtual int64_t GetLength() const = 0;
    virtual int GetSampleRate() const = 0;
    virtual int GetChannels() const = 0;
    virtual double GetDuration() const = 0;
};

class TSoundDataSourceBuilder {
public:
    virtual ~TSoundDataSourceBuilder();
    // Empty on failure.
    virtual std::shared_ptr<TSoundDataSource> Build(const TString& fileName, bool streamFromFile) = 0;
};

// Stores the builder (not owned, lives for the program) under the extension
// without its dot, replacing an earlier one.
void RegisterSoundDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder);

// The builder of the name's extension when one is registered (its result
// even when empty); otherwise the first registered extension, in registry
// order, for which the name with that extension appended exists.
std::shared_ptr<TSoundDataSource> BuildSoundDataSource(const TString& fileName, bool streamFromFile);

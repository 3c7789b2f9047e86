#pragma once
// A sound decoded completely into memory.
#include <cstdint>
#include <vector>

#include "core/sound/sounddatasource.h"

class TMemDataSource : public TSoundDataSource {
public:
    // Decodes `source` from position 0. The caller has checked that its
    // length fits in memory.
    explicit TMemDataSource(TSoundDataSource& source);

    int Read(void* destination, int64_t position, int count) override;
    int64_t GetLength() const override { return static_cast<int64_t>(mBytes.size()); }
    int GetSampleRate() const override { return mSampleRate; }
    int GetChannels() const override { return mChannels; }
    double GetDuration() const override { return mDuration; }

private:
    std::vector<uint8_t> mBytes;
    int mChannels;
    int mSampleRate;
    double mDuration;
};

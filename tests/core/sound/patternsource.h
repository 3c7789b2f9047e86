#pragma once
// Sounds whose samples tell where they come from: frame f of a pattern
// sound is base + f % 1000 on every channel, so tests can see which sound
// plays, from which frame, and every gap.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "core/sound/sounddatasource.h"

struct TPattern {
    int mRate = 44100;
    int mChannels = 2;
    int mFrames = 0;
    int mBase = 1000;

    int16_t Sample(int64_t frame) const { return static_cast<int16_t>(mBase + frame % 1000); }
    double Seconds() const { return double(mFrames) / mRate; }
};

class TPatternSource : public TSoundDataSource {
public:
    explicit TPatternSource(const TPattern& pattern) : mPattern(pattern) {}

    int Read(void* destination, int64_t position, int count) override
    {
        const int64_t length = GetLength();
        if (position < 0 || position >= length || count <= 0)
            return 0;
        const int n = static_cast<int>(std::min<int64_t>(count, length - position));
        auto* out = static_cast<uint8_t*>(destination);
        for (int i = 0; i < n; ++i) {
            const int64_t byte = position + i;
            const int16_t sample = mPattern.Sample(byte / (2 * mPattern.mChannels));
            out[i] = static_cast<uint8_t>((byte & 1) ? (sample >> 8) & 0xFF : sample & 0xFF);
        }
        return n;
    }
    int64_t GetLength() const override { return int64_t{mPattern.mFrames} * mPattern.mChannels * 2; }
    int GetSampleRate() const override { return mPattern.mRate; }
    int GetChannels() const override { return mPattern.mChannels; }
    double GetDuration() const override { return mPattern.Seconds(); }

private:
    TPattern mPattern;
};

// Builds pattern sources for names registered with Add.
class TPatternBuilder : public TSoundDataSourceBuilder {
public:
    void Add(const std::string& name, const TPattern& pattern) { mPatterns[name] = pattern; }

    std::shared_ptr<TSoundDataSource> Build(const TString& fileName, bool) override
    {
        const auto found = mPatterns.find(fileName.CStr());
        if (found == mPatterns.end())
            return nullptr;
        return std::make_shared<TPatternSource>(found->second);
    }

private:
    std::map<std::string, TPattern> mPatterns;
};

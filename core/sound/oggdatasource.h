#pragma once
// Ogg Vorbis through vorbisfile, either streamed from the file or from a
// copy of the compressed bytes in memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/sound/sounddatasource.h"

struct OggVorbis_File;

class TOggDataSource : public TSoundDataSource {
public:
    TOggDataSource();
    ~TOggDataSource() override;

    int Read(void* destination, int64_t position, int count) override;
    int64_t GetLength() const override { return mTotalBytes; }
    int GetSampleRate() const override { return mSampleRate; }
    int GetChannels() const override { return mChannels; }
    double GetDuration() const override { return mDuration; }

    // Opens the file, or the name with ".ogg" appended when the name itself
    // does not open. Streaming decodes from the open file; otherwise the
    // compressed bytes are read into memory first.
    virtual bool Open(const TString& fileName, bool streamFromFile);

    // Decodes from the given compressed bytes (how Open works when not
    // streaming).
    bool OpenMemory(std::vector<uint8_t> bytes);

private:
    struct TMemoryInput;

    bool OpenDecoder(void* input, bool fromFile);

    int mSampleRate = 0;
    int mChannels = 0;
    double mDuration = 0.0;
    int64_t mTotalBytes = 0;
    std::unique_ptr<OggVorbis_File> mDecoder;
    bool mDecoderOpen = false;
    int64_t mPosition = 0;
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder {
public:
    // Short sounds, or every sound while "keepogguncompressed" is on, are
    // decoded once into memory, unless their decoded size is beyond
    // kMaxDecodedBytes: those stream like long sounds.
    static constexpr int64_t kMaxDecodedBytes = int64_t{256} << 20;
    static constexpr double kMemorySoundSeconds = 2.0;

    std::shared_ptr<TSoundDataSource> Build(const TString& fileName, bool streamFromFile) override;
};

// Registers the one Ogg builder for "ogg".
void RegisterOggDataSourceBuilder();

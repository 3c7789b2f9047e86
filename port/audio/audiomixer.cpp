// Sums the playing buffers into the output stream.
#include "port/audio/audiomixer.h"

#include <algorithm>
#include <cmath>

#include "port/audio/audiobuffer.h"

// Adds the attached buffers together in a float scratch area and turns the sums into 16-bit
// samples, all under one lock, so a buffer can't be detached while Mix is using it.
TAudioMixer::TAudioMixer(int periodFrames) : mPeriodFrames(std::max(periodFrames, 1)) {}

void TAudioMixer::Attach(TAudioBuffer* buffer)
{
    std::lock_guard guard(mMutex);
    mBuffers.push_back(buffer);
}

void TAudioMixer::Detach(TAudioBuffer* buffer)
{
    std::lock_guard guard(mMutex);
    std::erase(mBuffers, buffer);
}

void TAudioMixer::Mix(int16_t* out, int frames)
{
    std::lock_guard guard(mMutex);
    const size_t samples = static_cast<size_t>(frames) * kAudioOutputChannels;
    mScratch.assign(samples, 0.0f);
    for (TAudioBuffer* buffer : mBuffers)
        buffer->MixInto(mScratch.data(), frames);
    // Clamped before the cast, as two samples of 20000 sum to 40000 and must become 32767.
    for (size_t i = 0; i < samples; ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mScratch[i], -32768.0f, 32767.0f)));
}

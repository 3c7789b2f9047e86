// The sound device.
#include "port/audio/audiodevice.h"

#include "port/audio/audiomixer.h"

// Every buffer shares the device's one mixer: CreateBuffer hands it to each new buffer, and Pump
// calls it directly to produce output on demand.
TAudioDevice::TAudioDevice(int periodFrames) : mMixer(std::make_shared<TAudioMixer>(periodFrames)) {}

TAudioDevice::~TAudioDevice() = default;

std::unique_ptr<TAudioBuffer> TAudioDevice::CreateBuffer(const TAudioFormat& format, uint32_t size)
{
    if (!format.IsSupported() || size == 0 || size % static_cast<uint32_t>(format.BlockAlign()) != 0)
        return nullptr;
    return std::make_unique<TAudioBuffer>(mMixer, format, size);
}

TManualAudioDevice::TManualAudioDevice(int periodFrames) : TAudioDevice(periodFrames) {}

std::vector<int16_t> TManualAudioDevice::Pump(int frames)
{
    // A zero or negative count gives an empty vector; 441 frames give 882 samples.
    std::vector<int16_t> out(static_cast<size_t>(frames > 0 ? frames : 0) * kAudioOutputChannels);
    if (frames > 0)
        mMixer->Mix(out.data(), frames);
    return out;
}

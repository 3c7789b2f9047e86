#pragma once
// The sound device: makes secondary buffers and mixes them into one
// 44,100 Hz stereo 16-bit output. The program opens the SDL device; tests
// pick the manual-pump device, whose output moves only when they pump it.
#include <cstdint>
#include <memory>
#include <vector>

#include "port/audio/audiobuffer.h"

class TAudioMixer;

class TAudioDevice {
public:
    virtual ~TAudioDevice();
    TAudioDevice(const TAudioDevice&) = delete;
    TAudioDevice& operator=(const TAudioDevice&) = delete;

    // Null when the format is not supported or the size is 0 or not a whole
    // number of frames. Buffers may outlive the device; they then go silent.
    std::unique_ptr<TAudioBuffer> CreateBuffer(const TAudioFormat& format, uint32_t size);

protected:
    explicit TAudioDevice(int periodFrames);

    std::shared_ptr<TAudioMixer> mMixer;
};

class TManualAudioDevice : public TAudioDevice {
public:
    explicit TManualAudioDevice(int periodFrames = 441);

    // Mixes the next `frames` output frames (interleaved stereo).
    std::vector<int16_t> Pump(int frames);
};

// The system's audio output through SDL. Null when there is none: no audio
// hardware, the "dummy" driver, or the device refuses to open.
std::unique_ptr<TAudioDevice> OpenSdlAudioDevice();

// The sound device over SDL2's audio callback.
#include <SDL.h>

#include <cstring>

#include "port/audio/audiodevice.h"
#include "port/audio/audiomixer.h"

namespace {

// Lets SDL pull the sound: OpenSdlAudioDevice starts the audio subsystem and rejects a missing or
// dummy driver, then Open starts a callback that has the mixer fill each block SDL asks for. Once
// the device object exists, its destructor gives the subsystem back, also when Open fails.
constexpr int kSdlPeriodFrames = 1024;

class TSdlAudioDevice : public TAudioDevice {
public:
    TSdlAudioDevice() : TAudioDevice(kSdlPeriodFrames) {}

    ~TSdlAudioDevice() override
    {
        // Closing waits for a running callback, so the mixer is never used
        // after this point.
        if (mDevice != 0)
            SDL_CloseAudioDevice(mDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open()
    {
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof(wanted));
        wanted.freq = kAudioOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kAudioOutputChannels;
        wanted.samples = kSdlPeriodFrames;
        wanted.callback = &TSdlAudioDevice::Callback;
        // A raw pointer is enough, since the base class holds the mixer until after this class's
        // destructor has closed the device.
        wanted.userdata = mMixer.get();
        // No changes allowed: SDL converts to whatever the hardware wants.
        SDL_AudioSpec obtained;
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (mDevice == 0)
            return false;
        // SDL opens a device paused, so no callback runs until this call.
        SDL_PauseAudioDevice(mDevice, 0);
        return true;
    }

private:
    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto* mixer = static_cast<TAudioMixer*>(userdata);
        // SDL gives the length in bytes; a stereo frame takes 4, so 4096 bytes are 1024 frames.
        const int frames = length / static_cast<int>(sizeof(int16_t) * kAudioOutputChannels);
        mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
    }

    SDL_AudioDeviceID mDevice = 0;
};

}  // namespace

std::unique_ptr<TAudioDevice> OpenSdlAudioDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto device = std::make_unique<TSdlAudioDevice>();
    if (!device->Open())
        return nullptr;
    return device;
}

#pragma once
// The system's sound output caught in a file: while the object stands, an
// SDL audio device opened in the process uses SDL's disk driver, which
// writes the mixed output (44,100 Hz, 2 channels, 16-bit) to a file of the
// test's own, a few times faster than real time. The file is removed with
// the object.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Sets an environment variable for the life of the object.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name)) {
            mOld = old;
            mHadOld = true;
        }
        setenv(name, value, 1);
    }
    ~TScopedEnv()
    {
        if (mHadOld)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    std::string mName, mOld;
    bool mHadOld = false;
};

class TDiskAudioOutput {
public:
    static constexpr int kChannels = 2;
    static constexpr int kFrameBytes = kChannels * 2;

    TDiskAudioOutput()
        : mFile(std::filesystem::temp_directory_path() / ("mq_disk_audio_" + std::to_string(getpid()) + ".raw")),
          mDriver("SDL_AUDIODRIVER", "disk"), mOutput("SDL_DISKAUDIOFILE", mFile.c_str()),
          mDelay("SDL_DISKAUDIODELAY", "4")
    {
    }
    ~TDiskAudioOutput()
    {
        std::error_code ignored;
        std::filesystem::remove(mFile, ignored);
    }
    TDiskAudioOutput(const TDiskAudioOutput&) = delete;
    TDiskAudioOutput& operator=(const TDiskAudioOutput&) = delete;

    // Whether this SDL has the disk driver at all.
    static bool Available()
    {
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            if (std::string(SDL_GetAudioDriver(i)) == "disk")
                return true;
        }
        return false;
    }

    // Output frames in the file so far.
    int64_t Frames() const
    {
        std::error_code error;
        const uintmax_t bytes = std::filesystem::file_size(mFile, error);
        return error ? 0 : static_cast<int64_t>(bytes / kFrameBytes);
    }

    // Waits for the driver to have written at least the frames; false when
    // it has not within a generous time.
    bool WaitFor(int64_t frames) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Frames() < frames) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One channel of the frames written from the frame `from` on, at most
    // `frames` of them.
    std::vector<int16_t> Channel(int channel, int64_t from, int64_t frames) const
    {
        std::ifstream in(mFile, std::ios::binary);
        in.seekg(from * kFrameBytes);
        std::vector<char> bytes(static_cast<size_t>(frames * kFrameBytes));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        std::vector<int16_t> samples;
        samples.reserve(bytes.size() / kFrameBytes);
        for (size_t at = static_cast<size_t>(channel) * 2; at + 1 < bytes.size(); at += kFrameBytes)
            samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                                                         (static_cast<uint8_t>(bytes[at + 1]) << 8))));
        return samples;
    }

private:
    std::filesystem::path mFile;
    TScopedEnv mDriver, mOutput, mDelay;
};

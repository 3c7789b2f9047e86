#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "port/audio/audiodevice.h"

namespace {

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

private:
    std::string mName, mOld;
    bool mHadOld = false;
};

bool DriverBuiltIn(const char* name)
{
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::string(SDL_GetAudioDriver(i)) == name)
            return true;
    return false;
}

TEST(SdlAudioDevice, DummyDriverMeansNoDevice)
{
    TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_EQ(OpenSdlAudioDevice(), nullptr);
}

// The disk driver writes the mixed output to a file, a few times faster than
// real time here, so the level of a played tone can be measured.
TEST(SdlAudioDevice, DiskDriverCarriesAToneAtItsVolume)
{
    if (!DriverBuiltIn("disk"))
        GTEST_SKIP() << "SDL has no disk audio driver";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mq_disk_audio_" + std::to_string(getpid()) + ".raw");
    TScopedEnv driver("SDL_AUDIODRIVER", "disk");
    TScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
    TScopedEnv delay("SDL_DISKAUDIODELAY", "4");

    constexpr int kAmplitude = 16000;
    constexpr int kFrames = 44100 / 10;  // a whole number of 1 kHz periods
    constexpr uintmax_t kMeasured = 4u * 22050u;
    // Output written before the tone started, plus two periods that may
    // hold its beginning.
    uintmax_t skip = 0;
    {
        std::unique_ptr<TAudioDevice> device = OpenSdlAudioDevice();
        ASSERT_NE(device, nullptr);
        TAudioFormat format;
        auto buffer = device->CreateBuffer(format, kFrames * 4);
        ASSERT_NE(buffer, nullptr);
        uint8_t* area = buffer->Lock(0, kFrames * 4);
        ASSERT_NE(area, nullptr);
        for (int i = 0; i < kFrames; ++i) {
            const auto s = static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * M_PI * 1000.0 * i / 44100.0)));
            for (int c = 0; c < 2; ++c) {
                area[4 * i + 2 * c] = static_cast<uint8_t>(s & 0xFF);
                area[4 * i + 2 * c + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
            }
        }
        buffer->Unlock();
        buffer->SetVolume(-600);
        buffer->Play(true);
        skip = (std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0) + 2 * 4096 * 4;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline &&
               (!std::filesystem::exists(file) || std::filesystem::file_size(file) < skip + kMeasured))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        buffer->Stop();
    }

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), skip + kMeasured);
    int peak = 0;
    double sumSquares = 0;
    const size_t first = skip, last = skip + kMeasured;
    for (size_t i = first; i < last; i += 2) {
        const int s = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        peak = std::max(peak, std::abs(s));
        sumSquares += double(s) * s;
    }
    const double gain = std::pow(10.0, -600 / 2000.0);
    EXPECT_NEAR(peak, kAmplitude * gain, 2.0);
    const double rms = std::sqrt(sumSquares / double((last - first) / 2));
    EXPECT_NEAR(rms, kAmplitude * gain / std::sqrt(2.0), 10.0);
}

}  // namespace

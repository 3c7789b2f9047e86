/*
 * Checks the SDL-backed audio device from end to end: the dummy driver must yield no device, and a
 * looping 1 kHz tone played through the disk driver must come out at the level its volume asks
 * for. The tone is measured from the captured output after the device is closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "port/audio/audiodevice.h"
#include "tests/support/diskaudio.h"

namespace {

TEST(SdlAudioDevice, DummyDriverMeansNoDevice)
{
    // Set before the open, because SDL reads this variable when it starts its audio subsystem.
    TScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_EQ(OpenSdlAudioDevice(), nullptr);
}

// The disk driver writes the mixed output to a file, so the level of a
// played tone can be measured.
TEST(SdlAudioDevice, DiskDriverCarriesAToneAtItsVolume)
{
    if (!TDiskAudioOutput::Available())
        GTEST_SKIP() << "SDL has no disk audio driver";
    TDiskAudioOutput output;

    constexpr int kAmplitude = 16000;
    // 4410 frames are 100 periods of 44.1 frames, so the loop joins without a jump that would
    // disturb the level.
    constexpr int kFrames = 44100 / 10;  // a whole number of 1 kHz periods
    constexpr int64_t kMeasured = 22050;
    // Output written before the tone started, plus two periods that may
    // hold its beginning.
    int64_t skip = 0;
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
        // Taken after Play, so the frames counted so far are from before the tone or its very
        // start.
        skip = output.Frames() + 2 * 4096;
        EXPECT_TRUE(output.WaitFor(skip + kMeasured));
        buffer->Stop();
    }

    const std::vector<int16_t> left = output.Channel(0, skip, kMeasured);
    ASSERT_EQ(static_cast<int64_t>(left.size()), kMeasured);
    int peak = 0;
    double sumSquares = 0;
    for (int16_t s : left) {
        peak = std::max(peak, std::abs(int{s}));
        sumSquares += double(s) * s;
    }
    const double gain = std::pow(10.0, -600 / 2000.0);
    EXPECT_NEAR(peak, kAmplitude * gain, 2.0);
    const double rms = std::sqrt(sumSquares / double(kMeasured));
    // About 8019 / 1.414 = 5670 over 500 whole periods. Gaps of silence would lower this figure
    // while leaving the peak untouched.
    EXPECT_NEAR(rms, kAmplitude * gain / std::sqrt(2.0), 10.0);
}

}  // namespace

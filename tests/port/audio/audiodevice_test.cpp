/*
 * Drives the audio mixer by hand through TManualAudioDevice: a test creates buffers, fills them
 * between Lock and Unlock, starts them, then asks Pump for a number of output frames and compares
 * the samples. Output is interleaved stereo, so Pump(n) yields 2n samples and a mono sample
 * appears twice. The number given to the device is the look-ahead in output frames that separates
 * the write cursor from the play cursor while a buffer plays. Offsets, sizes and cursors are in
 * bytes.
 */
#include "port/audio/audiodevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Writes samples (interleaved when stereo) into the buffer at `offset`.
void Write(TAudioBuffer& buffer, uint32_t offset, const std::vector<int16_t>& samples)
{
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    uint8_t* area = buffer.Lock(offset, bytes);
    // A failed ASSERT returns from this helper only; the calling test carries on with the buffer
    // unfilled.
    ASSERT_NE(area, nullptr);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Samples are stored low byte first, whatever the byte order of the host.
        area[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
        area[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
    }
    buffer.Unlock();
}

TAudioFormat Format(int rate, int channels)
{
    TAudioFormat format;
    format.mSampleRate = rate;
    format.mChannels = channels;
    return format;
}

TEST(AudioVolume, GainIsTenToTheVolumeOverTwoThousand)
{
    const struct {
        int volume;
        double gain;
    } cases[] = {
        {0, 1.0},
        {-600, 0.501187},
        {-2500, 0.0562341},
        {-10000, 0.00001},
        {500, 1.0},         // clamped to 0
        {-20000, 0.00001},  // clamped to -10000
    };
    // The tolerance is relative, so the tiny gain at -10000 is held as tightly as the others. For
    // -600 the gain is 10^(-0.3) = 0.501187.
    for (const auto& c : cases)
        EXPECT_NEAR(AudioVolumeToGain(c.volume), c.gain, c.gain * 1e-5) << c.volume;
}

TEST(AudioDevice, RefusesUnsupportedBuffers)
{
    TManualAudioDevice device;
    EXPECT_EQ(device.CreateBuffer(Format(44100, 3), 400), nullptr);
    EXPECT_EQ(device.CreateBuffer(Format(0, 2), 400), nullptr);
    TAudioFormat eightBit = Format(22050, 1);
    eightBit.mBitsPerSample = 8;
    EXPECT_EQ(device.CreateBuffer(eightBit, 400), nullptr);
    EXPECT_EQ(device.CreateBuffer(Format(44100, 2), 0), nullptr);
    // 402 is no multiple of the 4-byte stereo frame, but it makes 201 whole mono frames below.
    EXPECT_EQ(device.CreateBuffer(Format(44100, 2), 402), nullptr);
    EXPECT_NE(device.CreateBuffer(Format(22050, 1), 402), nullptr);
}

TEST(AudioBuffer, LockHandsOutOnlyRangesInsideTheBufferOneAtATime)
{
    TManualAudioDevice device;
    auto buffer = device.CreateBuffer(Format(44100, 2), 400);
    EXPECT_EQ(buffer->Lock(0, 0), nullptr);
    EXPECT_EQ(buffer->Lock(0, 401), nullptr);
    EXPECT_EQ(buffer->Lock(300, 101), nullptr);
    // In 32 bits this offset plus size wraps to 0x100, which would pass a plain comparison with
    // 400.
    EXPECT_EQ(buffer->Lock(0xFFFFFF00u, 0x200), nullptr);
    ASSERT_NE(buffer->Lock(200, 200), nullptr);
    EXPECT_EQ(buffer->Lock(0, 4), nullptr);
    buffer->Unlock();
    EXPECT_NE(buffer->Lock(0, 4), nullptr);
    buffer->Unlock();
}

TEST(AudioBuffer, DataWrittenUnderLockReachesTheMixerOnlyAtUnlock)
{
    TManualAudioDevice device(4);
    auto buffer = device.CreateBuffer(Format(44100, 1), 8);
    buffer->Play(true);
    uint8_t* area = buffer->Lock(0, 8);
    ASSERT_NE(area, nullptr);
    std::memset(area, 0x11, 8);
    // The four mono frames pumped here are the whole 8-byte buffer, so the loop is back at its
    // start for the next Pump.
    EXPECT_EQ(device.Pump(4), std::vector<int16_t>(8, 0));
    buffer->Unlock();
    EXPECT_EQ(device.Pump(4), std::vector<int16_t>(8, 0x1111));
}

TEST(AudioBuffer, OneShotPlaysItsSamplesExactlyThenStopsAtItsEnd)
{
    TManualAudioDevice device(2);
    auto buffer = device.CreateBuffer(Format(44100, 2), 16);
    Write(*buffer, 0, {1, -1, 2, -2, 3, -3, 32767, -32768});
    buffer->Play(false);
    EXPECT_TRUE(buffer->IsPlaying());
    // 16 bytes are four stereo frames, so the last two of the six frames pumped are silence.
    EXPECT_EQ(device.Pump(6), (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 32767, -32768, 0, 0, 0, 0}));
    EXPECT_FALSE(buffer->IsPlaying());
    // Starting from 99 shows that GetCursors really stores the zeros.
    uint32_t play = 99, write = 99;
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
}

TEST(AudioBuffer, LoopingBufferWrapsAndItsCursorsFollow)
{
    TManualAudioDevice device(2);
    auto buffer = device.CreateBuffer(Format(44100, 1), 6);
    Write(*buffer, 0, {10, 20, 30});
    buffer->Play(true);
    uint32_t play = 0, write = 0;
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 4u);  // two frames of look-ahead
    EXPECT_EQ(device.Pump(4), (std::vector<int16_t>{10, 10, 20, 20, 30, 30, 10, 10}));
    buffer->GetCursors(&play, &write);
    // Four frames through a three-frame loop end on frame 1, byte 2; the write cursor is 4 bytes
    // further, at 6, which is the buffer's end and so becomes 0.
    EXPECT_EQ(play, 2u);
    EXPECT_EQ(write, 0u);  // wrapped
    buffer->Stop();
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(write, play);
    EXPECT_EQ(device.Pump(2), std::vector<int16_t>(4, 0));
    buffer->Play(true);
    // Stop keeps the position, so playing resumes at byte 2 with the second sample.
    EXPECT_EQ(device.Pump(1), (std::vector<int16_t>{20, 20}));
}

TEST(AudioBuffer, OneShotWriteCursorStopsAtTheEnd)
{
    TManualAudioDevice device(4);
    auto buffer = device.CreateBuffer(Format(44100, 2), 24);
    buffer->Play(false);
    device.Pump(4);
    uint32_t play = 0, write = 0;
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(play, 16u);
    // 16 + 4 frames of 4 bytes would be 32, but without looping the cursor is held at the buffer's
    // length.
    EXPECT_EQ(write, 24u);
}

TEST(AudioBuffer, HalfRateMonoIsInterpolatedAndConsumedAtHalfSpeed)
{
    TManualAudioDevice device(8);
    auto buffer = device.CreateBuffer(Format(22050, 1), 8);
    Write(*buffer, 0, {0, 100, 200, 300});
    buffer->Play(false);
    uint32_t play = 0, write = 0;
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(write, 8u);  // 8 output frames are 4 source frames ahead
    const std::vector<int16_t> out = device.Pump(4);
    // Each output frame advances half a source frame, so every second value is the midpoint of its
    // neighbours. Four output frames use up two source frames, or 4 bytes.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 150, 150}));
    buffer->GetCursors(&play, &write);
    EXPECT_EQ(play, 4u);
}

TEST(AudioBuffer, VolumeScalesAndBuffersAddUpWithClipping)
{
    TManualAudioDevice device(1);
    auto first = device.CreateBuffer(Format(44100, 2), 4);
    auto second = device.CreateBuffer(Format(44100, 2), 4);
    Write(*first, 0, {10000, -30000});
    Write(*second, 0, {10000, -30000});
    first->Play(true);
    EXPECT_EQ(device.Pump(1), (std::vector<int16_t>{10000, -30000}));
    first->SetVolume(-600);
    EXPECT_EQ(first->GetVolume(), -600);
    // 10000 * 0.501187 = 5011.87 and 30000 * 0.501187 = 15035.6, both rounded to the nearest
    // integer.
    EXPECT_EQ(device.Pump(1), (std::vector<int16_t>{5012, -15036}));
    second->Play(true);
    first->SetVolume(0);
    // The sum -60000 is held at the 16-bit minimum instead of wrapping round.
    EXPECT_EQ(device.Pump(1), (std::vector<int16_t>{20000, -32768}));
    // Destroying a buffer that is still playing takes it out of the mix.
    second.reset();
    EXPECT_EQ(device.Pump(1), (std::vector<int16_t>{10000, -30000}));
}

TEST(AudioBuffer, OutlivesItsDeviceSilently)
{
    auto device = std::make_unique<TManualAudioDevice>();
    auto buffer = device->CreateBuffer(Format(44100, 2), 16);
    device.reset();
    // With the device gone nothing pumps the buffer, yet it must still accept calls and keep its
    // own playing state.
    buffer->Play(true);
    buffer->SetVolume(-100);
    EXPECT_TRUE(buffer->IsPlaying());
}

}  // namespace

// A secondary sound buffer.
#include "port/audio/audiobuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "port/audio/audiomixer.h"

// Dividing by 2000 gives a tenfold change per 20 decibels: 0 yields 1.0, -2000 yields 0.1, and the
// minimum of -10000 yields 0.00001, which is very quiet but not zero.
float AudioVolumeToGain(int volume)
{
    volume = std::clamp(volume, kAudioVolumeMin, kAudioVolumeMax);
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

bool TAudioFormat::IsSupported() const
{
    // Rates outside this range make no audible sense and would overflow the
    // resampling step.
    return mBitsPerSample == 16 && (mChannels == 1 || mChannels == 2) && mSampleRate >= 1000 &&
           mSampleRate <= 384000;
}

namespace {

// Rounds up to whole source frames: 441 output frames at 22050 Hz need 220.5, so 221, which is 442
// bytes in mono.
uint32_t LookAheadBytes(const TAudioFormat& format, int periodFrames)
{
    const uint64_t frames =
        (static_cast<uint64_t>(periodFrames) * format.mSampleRate + kAudioOutputRate - 1) / kAudioOutputRate;
    return static_cast<uint32_t>(frames * format.BlockAlign());
}

}  // namespace

// The format must have a non-zero block size, since the frame count divides by it; a trailing
// partial frame is not played. A rate of 22050 Hz gives a step of 0.5, stored as 2147483648.
TAudioBuffer::TAudioBuffer(std::shared_ptr<TAudioMixer> mixer, const TAudioFormat& format, uint32_t size)
    : mMixer(std::move(mixer)),
      mFormat(format),
      mSize(size),
      mFrameCount(size / format.BlockAlign()),
      mStep((static_cast<uint64_t>(format.mSampleRate) << 32) / kAudioOutputRate),
      mLookAhead(LookAheadBytes(format, mMixer->GetPeriodFrames())),
      mData(size, 0)
{
    // Comes last, when every member is ready for the audio thread to call MixInto.
    mMixer->Attach(this);
}

TAudioBuffer::~TAudioBuffer()
{
    mMixer->Detach(this);
}

uint8_t* TAudioBuffer::Lock(uint32_t offset, uint32_t bytes)
{
    std::lock_guard guard(mMutex);
    // Testing the offset first keeps the subtraction from wrapping: with size 1000 and offset 900,
    // 100 bytes fit and 101 do not.
    if (mLocked || bytes == 0 || offset > mSize || bytes > mSize - offset)
        return nullptr;
    mLocked = true;
    mLockOffset = offset;
    // Bytes the caller leaves unwritten reach the ring as zeros, not as its former content.
    mStaging.assign(bytes, 0);
    return mStaging.data();
}

void TAudioBuffer::Unlock()
{
    std::lock_guard guard(mMutex);
    if (!mLocked)
        return;
    std::memcpy(mData.data() + mLockOffset, mStaging.data(), mStaging.size());
    mLocked = false;
}

void TAudioBuffer::Play(bool loop)
{
    std::lock_guard guard(mMutex);
    // The cursor and fraction are left alone, so playback resumes where Stop left it.
    mPlaying = true;
    mLooping = loop;
}

void TAudioBuffer::Stop()
{
    std::lock_guard guard(mMutex);
    mPlaying = false;
}

bool TAudioBuffer::IsPlaying() const
{
    std::lock_guard guard(mMutex);
    return mPlaying;
}

void TAudioBuffer::GetCursors(uint32_t* play, uint32_t* write) const
{
    std::lock_guard guard(mMutex);
    const uint32_t position = mPlayFrame * static_cast<uint32_t>(mFormat.BlockAlign());
    uint32_t ahead = position;
    if (mPlaying) {
        const uint64_t sum = static_cast<uint64_t>(position) + mLookAhead;
        // With size 1000, position 900 and look-ahead 200, a looping buffer reports 100 and a
        // one-shot buffer 1000.
        ahead = mLooping ? static_cast<uint32_t>(sum % mSize) : static_cast<uint32_t>(std::min<uint64_t>(sum, mSize));
    }
    if (play)
        *play = position;
    if (write)
        *write = ahead;
}

void TAudioBuffer::SetVolume(int volume)
{
    volume = std::clamp(volume, kAudioVolumeMin, kAudioVolumeMax);
    // Worked out before locking, so the mixer does not wait for the power function.
    const float gain = AudioVolumeToGain(volume);
    std::lock_guard guard(mMutex);
    mVolume = volume;
    mGain = gain;
}

int TAudioBuffer::GetVolume() const
{
    std::lock_guard guard(mMutex);
    return mVolume;
}

// The caller must hold mMutex. The low byte comes first, so the bytes 0xFE 0xFF read as -2.
int TAudioBuffer::SampleAt(uint32_t frame, int channel) const
{
    const size_t offset = static_cast<size_t>(frame) * mFormat.BlockAlign() + static_cast<size_t>(channel) * 2;
    return static_cast<int16_t>(static_cast<uint16_t>(mData[offset] | (mData[offset + 1] << 8)));
}

void TAudioBuffer::MixInto(float* mix, int frames)
{
    std::lock_guard guard(mMutex);
    if (!mPlaying || mFrameCount == 0)
        return;
    const bool stereo = mFormat.mChannels == 2;
    for (int i = 0; i < frames; ++i) {
        uint32_t next = mPlayFrame + 1;
        // At the last frame a loop blends towards frame 0, while a one-shot buffer holds its last
        // sample.
        if (next >= mFrameCount)
            next = mLooping ? 0 : mPlayFrame;
        const float t = static_cast<float>(mFraction) * (1.0f / 4294967296.0f);
        const float left = static_cast<float>(SampleAt(mPlayFrame, 0));
        const float leftNext = static_cast<float>(SampleAt(next, 0));
        const float l = left + (leftNext - left) * t;
        float r = l;
        if (stereo) {
            const float right = static_cast<float>(SampleAt(mPlayFrame, 1));
            const float rightNext = static_cast<float>(SampleAt(next, 1));
            r = right + (rightNext - right) * t;
        }
        mix[2 * i] += l * mGain;
        mix[2 * i + 1] += r * mGain;

        // Whole frames carry into the upper half: fraction 0.75 plus step 1.5 is 2.25, so the
        // cursor advances two frames and 0.25 remains.
        const uint64_t position = static_cast<uint64_t>(mFraction) + mStep;
        mFraction = static_cast<uint32_t>(position);
        const uint64_t frame = static_cast<uint64_t>(mPlayFrame) + (position >> 32);
        if (frame < mFrameCount) {
            mPlayFrame = static_cast<uint32_t>(frame);
        } else if (mLooping) {
            mPlayFrame = static_cast<uint32_t>(frame % mFrameCount);
        } else {
            // Rewinds for the next Play; the rest of the mix keeps what it already held.
            mPlaying = false;
            mPlayFrame = 0;
            mFraction = 0;
            return;
        }
    }
}

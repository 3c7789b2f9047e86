#pragma once
// A secondary sound buffer: a ring of 16-bit PCM at its own rate that the
// mixer reads on the audio thread. Every operation takes only the buffer's
// own small lock, so callers may hold any lock of their own while using it
// and the mixer never waits for them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Output format of every device: 44,100 Hz, 2 channels, 16-bit.
constexpr int kAudioOutputRate = 44100;
constexpr int kAudioOutputChannels = 2;

// Buffer volumes are attenuations in hundredths of a decibel.
constexpr int kAudioVolumeMin = -10000;
constexpr int kAudioVolumeMax = 0;

// Linear gain of a volume: 10^(volume / 2000), the volume clamped first.
float AudioVolumeToGain(int volume);

// 16-bit signed little-endian PCM, 1 or 2 interleaved channels.
struct TAudioFormat {
    int mSampleRate = kAudioOutputRate;
    int mChannels = kAudioOutputChannels;
    int mBitsPerSample = 16;

    int BlockAlign() const { return mBitsPerSample / 8 * mChannels; }
    bool IsSupported() const;
};

class TAudioMixer;

class TAudioBuffer {
public:
    TAudioBuffer(std::shared_ptr<TAudioMixer> mixer, const TAudioFormat& format, uint32_t size);
    ~TAudioBuffer();
    TAudioBuffer(const TAudioBuffer&) = delete;
    TAudioBuffer& operator=(const TAudioBuffer&) = delete;

    uint32_t GetSize() const { return mSize; }

    // Hands out a staging area for `bytes` bytes at `offset`; what the caller
    // writes there enters the ring at Unlock, in one short step, so the mixer
    // never reads half-written data. Null when the range does not fit or the
    // buffer is already locked.
    uint8_t* Lock(uint32_t offset, uint32_t bytes);
    void Unlock();

    // Starts from the play cursor; a looping buffer wraps, a one-shot buffer
    // stops at its end with the cursor back at 0.
    void Play(bool loop);
    void Stop();
    bool IsPlaying() const;

    // play: the next byte the mixer consumes. write: play plus the mixer's
    // look-ahead while playing (wrapped when looping, at most the size for a
    // one-shot buffer), play itself when stopped.
    void GetCursors(uint32_t* play, uint32_t* write) const;

    void SetVolume(int volume);
    int GetVolume() const;

    // Adds this buffer's next `frames` output frames, resampled to the output
    // rate and scaled by its gain, to `mix` (interleaved stereo). Called by
    // the mixer only.
    void MixInto(float* mix, int frames);

private:
    int SampleAt(uint32_t frame, int channel) const;

    std::shared_ptr<TAudioMixer> mMixer;
    const TAudioFormat mFormat;
    const uint32_t mSize;
    const uint32_t mFrameCount;
    const uint64_t mStep;        // source frames per output frame, 32.32 fixed point
    const uint32_t mLookAhead;   // bytes

    mutable std::mutex mMutex;
    std::vector<uint8_t> mData;
    std::vector<uint8_t> mStaging;
    uint32_t mLockOffset = 0;
    bool mLocked = false;
    uint32_t mPlayFrame = 0;
    uint32_t mFraction = 0;     // position between mPlayFrame and the next frame, 0.32 fixed point
    bool mPlaying = false;
    bool mLooping = false;
    int mVolume = kAudioVolumeMax;
    float mGain = 1.0f;
};

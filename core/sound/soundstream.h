#pragma once
// One playing sound: a two-second device buffer refilled one half at a time
// from a spooler while the other half plays, or, without a device, a clock
// that stands in for the buffer so the sound keeps its life cycle. A stream
// can switch to a queued follow-up spooler without a gap.
#include <cstdint>
#include <memory>

#include "core/platform/clock.h"

class TAudioBuffer;
class TSoundData;
class TSoundInstance;
class TSoundManager;
class TStreamSpooler;

class TSoundStream : public std::enable_shared_from_this<TSoundStream> {
public:
    // Makes the stream and adds it to the manager's active list.
    static std::shared_ptr<TSoundStream> Create(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler,
                                                bool loop, int group, std::weak_ptr<TSoundData> currentData);
    virtual ~TSoundStream();
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    // False without a device or when the device refuses the buffer; the
    // stream then runs on its clock. Fills the first half.
    bool CreateBuffer(int sampleRate, int channels, int bitsPerSample, float seconds);
    void Start(bool oneShot);
    void SetVolume(float volume);
    void Pause(bool paused);
    // Application-wide pause; a stream paused this way resumes only through it.
    void SetGlobalPause(bool paused);
    void Stop(bool deferRelease);
    // The refill step; false once the stream has finished.
    bool Update(bool initial);
    bool AcceptFollowUp(std::weak_ptr<TSoundData> followUpData, std::unique_ptr<TStreamSpooler> followUpSpooler);
    void Advance();

    void SetInstance(const std::shared_ptr<TSoundInstance>& instance) { mInstance = instance; }
    std::shared_ptr<TSoundInstance> GetInstance() const { return mInstance.lock(); }
    std::shared_ptr<TSoundData> GetCurrentData() const { return mCurrentData.lock(); }
    std::shared_ptr<TSoundData> GetPreviousData() const { return mPreviousData.lock(); }
    void SetPreviousData(std::weak_ptr<TSoundData> data) { mPreviousData = std::move(data); }

    int GetGroup() const { return mGroup; }
    bool IsPaused() const { return mPaused; }
    bool IsOneShot() const { return mOneShot; }
    uint32_t GetBufferSize() const { return mBufferSize; }
    float GetBufferLength() const { return mBufferLength; }
    TSoundManager* GetManager() const { return mManager; }
    TAudioBuffer* GetBuffer() const { return mBuffer.get(); }

    // Device attenuation of a volume 0..1: -10000 for 0, else -(1 - v) x 5000
    // hundredths of a decibel, truncated.
    static int VolumeToAttenuation(float volume);

private:
    TSoundStream(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler, bool loop, int group,
                 std::weak_ptr<TSoundData> currentData);

    bool UpdateWithoutDevice();
    void RestartClock();

    TSoundManager* mManager;
    std::unique_ptr<TStreamSpooler> mSpooler;
    std::unique_ptr<TStreamSpooler> mFollowUpSpooler;
    std::weak_ptr<TSoundData> mCurrentData;
    std::weak_ptr<TSoundData> mFollowUpData;
    std::weak_ptr<TSoundData> mPreviousData;
    std::unique_ptr<TAudioBuffer> mBuffer;
    std::weak_ptr<TSoundInstance> mInstance;
    bool mEnded = true;
    bool mOneShot = false;
    uint32_t mBufferSize = 0;
    float mBufferLength = 0.0f;
    int64_t mRemaining = 0;
    int mGroup;
    bool mLoop;
    bool mPaused = false;
    bool mPausedByApp = false;
    bool mStopped = false;
    TClock mClock;
    int mLastFilledHalf = 0;
};

// One playing sound.
#include "core/sound/soundstream.h"

#include <algorithm>
#include <cmath>

#include "core/platform/log.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/sound/streamspooler.h"
#include "port/audio/audiodevice.h"

namespace {

// Result codes logged for device failures.
constexpr unsigned kInvalidParameterCode = 0x80070057;
constexpr unsigned kBufferLockCode = 0x8878001E;

void LogDeviceError(unsigned code, int line)
{
    WriteLog("DX Error: %s (0x%x), File %s, Line %d", "", code, "soundstream", line);
}

}  // namespace

// Leaves the stream on its clock; the device buffer comes with CreateBuffer and playing with
// Start. A shared_ptr must own the stream from the beginning, because Stop calls shared_from_this.
std::shared_ptr<TSoundStream> TSoundStream::Create(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler,
                                                   bool loop, int group, std::weak_ptr<TSoundData> currentData)
{
    std::shared_ptr<TSoundStream> stream(
        new TSoundStream(manager, std::move(spooler), loop, group, std::move(currentData)));
    manager->AddStream(stream);
    return stream;
}

TSoundStream::TSoundStream(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler, bool loop, int group,
                           std::weak_ptr<TSoundData> currentData)
    : mManager(manager),
      mSpooler(std::move(spooler)),
      mCurrentData(std::move(currentData)),
      mGroup(group),
      mLoop(loop)
{
}

TSoundStream::~TSoundStream()
{
    TSoundLock lock(mManager);
    mSpooler.reset();
    // Each sound this stream still carries hears of its end once.
    std::shared_ptr<TSoundData> announced[3];
    int count = 0;
    // Three links at most, so the array cannot overflow. Listeners get a bare pointer that is good
    // for the call only: the last shared reference is gone and shared_from_this would throw.
    for (const auto* link : {&mPreviousData, &mCurrentData, &mFollowUpData}) {
        std::shared_ptr<TSoundData> data = link->lock();
        if (data && std::find(announced, announced + count, data) == announced + count) {
            announced[count++] = data;
            data->OnStreamEnded(this);
        }
    }
    mFollowUpSpooler.reset();
    if (std::shared_ptr<TSoundInstance> instance = mInstance.lock())
        instance->DetachStream(this);
    if (mBuffer)
        mBuffer->Stop();
}

// 0.75 gives -1250 and 0.5 gives -2500. Zero is a case of its own because the formula would stop
// at -5000, short of the device's minimum.
int TSoundStream::VolumeToAttenuation(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == 0.0f)
        return kAudioVolumeMin;
    return static_cast<int>(-(1.0f - volume) * 5000.0f);
}

bool TSoundStream::CreateBuffer(int sampleRate, int channels, int bitsPerSample, float seconds)
{
    TSoundLock lock(mManager);
    TAudioDevice* device = mManager->GetDevice();
    if (!mManager->IsInitialised() || device == nullptr)
        return false;
    TAudioFormat format;
    format.mSampleRate = sampleRate;
    format.mChannels = channels;
    format.mBitsPerSample = bitsPerSample;
    const int64_t bytesPerSecond = int64_t{sampleRate} * (bitsPerSample / 8 * channels);
    if (bytesPerSecond <= 0) {
        LogDeviceError(kInvalidParameterCode, __LINE__);
        return false;
    }
    int64_t size = std::llround(static_cast<double>(bytesPerSecond) * seconds);
    // Rounding up to a multiple of 8 makes each half a multiple of 4, so a 16-bit stereo frame is
    // not split between halves. 11025 Hz, mono, 16 bits for 2 seconds: 44100 bytes become 44104,
    // with halves of 22052.
    size = (size + 7) / 8 * 8;
    if (size == 0)
        size = 4;
    if (size >= 0x10000000)
        size = 0x0FFFFFFF;
    mBuffer = device->CreateBuffer(format, static_cast<uint32_t>(size));
    if (!mBuffer) {
        LogDeviceError(kInvalidParameterCode, __LINE__);
        return false;
    }
    mBufferSize = static_cast<uint32_t>(size);
    mBufferLength = static_cast<float>(static_cast<double>(size) / static_cast<double>(bytesPerSecond));
    mRemaining = size;
    // Must be false before the first fill: it starts out true, and Update would then charge a half
    // against mRemaining.
    mEnded = false;
    Update(true);
    return true;
}

void TSoundStream::RestartClock()
{
    mClock.Reset();
    mClock.Start();
    if (mPaused)
        mClock.Pause();
}

void TSoundStream::Start(bool oneShot)
{
    TSoundLock lock(mManager);
    if (oneShot)
        mOneShot = true;
    if (mBuffer)
        SetVolume(mManager->GetGroupVolume(mGroup));
    // While the application is inactive the stream is just marked; PauseAll(true) later finds
    // mPausedByApp and starts it.
    if (!mManager->IsRunning()) {
        mPaused = true;
        mPausedByApp = true;
    } else if (mBuffer) {
        mBuffer->Play(!mOneShot);
    }
    RestartClock();
}

void TSoundStream::SetVolume(float volume)
{
    TSoundLock lock(mManager);
    if (mBuffer)
        mBuffer->SetVolume(VolumeToAttenuation(volume));
}

void TSoundStream::Pause(bool paused)
{
    TSoundLock lock(mManager);
    if (paused) {
        mPaused = true;
        mPausedByApp = false;
        if (mBuffer)
            mBuffer->Stop();
        mClock.Pause();
    } else {
        mPaused = false;
        Start(mOneShot);
    }
}

void TSoundStream::SetGlobalPause(bool paused)
{
    TSoundLock lock(mManager);
    if (paused) {
        if (mPaused)
            return;
        Pause(true);
        // Set after Pause, which clears this flag. A stream paused on its own account returned
        // above without it, so it stays paused when the application comes back.
        mPausedByApp = true;
    } else if (mPausedByApp) {
        mPausedByApp = false;
        Pause(false);
    }
}

void TSoundStream::Stop(bool deferRelease)
{
    TSoundLock lock(mManager);
    if (mStopped)
        return;
    mStopped = true;
    // Leaving the lists may release this stream: keep it alive to the end.
    const std::shared_ptr<TSoundStream> self = shared_from_this();
    if (mBuffer)
        mBuffer->Stop();
    // Dropped before the release so the destructor announces no end for a sound that never began.
    mFollowUpSpooler.reset();
    mFollowUpData.reset();
    if (deferRelease) {
        mManager->MoveToFinished(this);
    } else {
        mManager->RemoveStream(this);
    }
}

bool TSoundStream::UpdateWithoutDevice()
{
    // Durations are in seconds and the clock in thousandths: 2.5 seconds are over once the clock
    // passes 2500. Without a spooler the stream runs until it is stopped.
    if (!mSpooler || mSpooler->GetDuration() >= mClock.GetElapsed() / 1000.0)
        return true;
    // A queued sound comes before another round of the loop.
    if (mFollowUpSpooler) {
        Advance();
        RestartClock();
        return true;
    }
    if (mLoop) {
        RestartClock();
        return true;
    }
    return false;
}

bool TSoundStream::Update(bool initial)
{
    TSoundLock lock(mManager);
    if (!mBuffer)
        return UpdateWithoutDevice();
    // A paused buffer keeps its place; its cursors say nothing about the end.
    if (mPaused && !initial)
        return true;

    uint32_t play = 0, write = 0;
    mBuffer->GetCursors(&play, &write);
    // With the write cursor in the first half, the second is free to fill; with it in the second,
    // the first is free once the play cursor has crossed the middle too. For halves of 22052,
    // write 25000 and play 21000 means wait, play 23000 means fill half 1.
    const uint32_t half = mBufferSize / 2;
    int chosen = 1;
    if (!initial) {
        if (write < half)
            chosen = 2;
        else if (play <= half)
            return true;
    }
    // Already filled on an earlier pass. A one-shot whose play cursor is no longer behind its
    // write cursor counts as finished.
    if (chosen == mLastFilledHalf)
        return !(mOneShot && play >= write);
    mLastFilledHalf = chosen;

    if (mEnded) {
        // Counts down after the data has ended. From 44104 the next refill leaves 22052 and writes
        // silence, the one after leaves 0 and ends the stream, so the last data plays out before
        // the buffer stops.
        mRemaining -= half;
        if (mRemaining <= 0 && !mFollowUpSpooler) {
            mBuffer->Stop();
            mSpooler.reset();
            return false;
        }
    }

    uint8_t* area = mBuffer->Lock(chosen == 1 ? 0 : half, half);
    if (area == nullptr) {
        LogDeviceError(kBufferLockCode, __LINE__);
        return false;
    }
    int written = 0;
    mEnded = !mSpooler || !mSpooler->Fill(static_cast<int>(half), area, &written, mLoop);
    if (mEnded && mFollowUpSpooler) {
        Advance();
        // The follow-up starts at the very byte where the old sound ran out: with 10000 of 22052
        // bytes written it is asked for the other 12052.
        if (written < static_cast<int>(half)) {
            int more = 0;
            mSpooler->Rewind();
            mEnded = !mSpooler->Fill(static_cast<int>(half) - written, area + written, &more, mLoop);
        }
    }
    mBuffer->Unlock();
    return true;
}

bool TSoundStream::AcceptFollowUp(std::weak_ptr<TSoundData> followUpData,
                                  std::unique_ptr<TStreamSpooler> followUpSpooler)
{
    TSoundLock lock(mManager);
    // Too late: the silence after the sound has been used up. A refused spooler is destroyed with
    // the parameter.
    if (mBuffer && mEnded && mRemaining < 1)
        return false;
    if (mBuffer && mOneShot) {
        // A one-shot buffer would stop at its end and cut the follow-up off;
        // once it has played out there is nothing left to follow.
        if (!mBuffer->IsPlaying() && !mPaused)
            return false;
        mOneShot = false;
        if (!mPaused)
            mBuffer->Play(true);
    }
    mFollowUpData = std::move(followUpData);
    mFollowUpSpooler = std::move(followUpSpooler);
    return true;
}

void TSoundStream::Advance()
{
    TSoundLock lock(mManager);
    mSpooler = std::move(mFollowUpSpooler);
    mEnded = false;
    // The follow-up gets the whole buffer's worth of silence after its end,
    // as the first sound did.
    mRemaining = mBufferSize;
    mPreviousData = mCurrentData;
    // Called while GetCurrentData still answers the old sound; the link moves on just below.
    if (std::shared_ptr<TSoundInstance> instance = mInstance.lock())
        instance->TakeUpFollowUp(this);
    mCurrentData = std::move(mFollowUpData);
    mFollowUpData.reset();
}

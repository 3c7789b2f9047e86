// The sound manager owns the sound device and every playing stream.
#include "core/sound/soundmanager.h"

#include <algorithm>
#include <chrono>

#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/sound/sound.h"
#include "core/sound/soundstream.h"
#include "port/audio/audiodevice.h"

namespace {

// The service thread wakes this often and refills streams once this much
// engine time has passed since its last service.
constexpr auto kServicePeriod = std::chrono::milliseconds(50);
// Stream clocks count a thousand to the second, so this is half a second. With a two-second buffer
// each half plays for a second, and a stream is thus looked at about twice per half.
constexpr uint32_t kServiceInterval = 500;

// Takes a stream out of a list; the caller drops the returned reference
// once the lists are consistent again, because releasing a stream can run
// listeners that start other sounds.
std::shared_ptr<TSoundStream> Extract(std::list<std::shared_ptr<TSoundStream>>& list, TSoundStream* stream)
{
    const auto found = std::find_if(list.begin(), list.end(), [stream](const auto& s) { return s.get() == stream; });
    if (found == list.end())
        return nullptr;
    // Moving the reference out first means the erase destroys an empty pointer, so no stream
    // destructor runs in the middle of changing the list.
    std::shared_ptr<TSoundStream> held = std::move(*found);
    list.erase(found);
    return held;
}

TSoundManager* gManagerWithoutApplication = nullptr;

}  // namespace

TSoundManager* TSoundManager::Current()
{
    if (TApplication* application = TApplication::Instance())
        return application->GetSoundManager();
    return gManagerWithoutApplication;
}

void TSoundManager::UseWithoutApplication(TSoundManager* manager)
{
    gManagerWithoutApplication = manager;
}

TSoundManager::TSoundManager() : mState(std::make_unique<TState>()) {}

TSoundManager::~TSoundManager()
{
    // The flag changes under the lock so the service thread cannot test it and then fall asleep
    // after the wake-up has passed. The lock must be free again before the join, because the
    // thread needs it to leave its wait.
    Lock();
    mState->mStopRequest = true;
    Unlock();
    mState->mWake.notify_all();
    if (mState->mThread.joinable())
        mState->mThread.join();

    Lock();
    mShutDown = true;
    std::list<std::shared_ptr<TSoundStream>> finished = std::move(mState->mFinishedStreams);
    mState->mFinishedStreams.clear();
    finished.clear();
    std::list<std::shared_ptr<TSoundStream>> active = std::move(mState->mActiveStreams);
    mState->mActiveStreams.clear();
    active.clear();
    Unlock();
    // The device goes last: stream destructors still stop their buffers, which it created.
    mState->mDevice.reset();
}

bool TSoundManager::Init()
{
    if (mInitialised)
        return true;
    return Init(OpenSdlAudioDevice());
}

// After a failed call mInitialised stays false, so a later call may bring a device; the joinable
// test keeps it from starting a second thread.
bool TSoundManager::Init(std::shared_ptr<TAudioDevice> device)
{
    if (mInitialised)
        return true;
    // The thread runs whether or not there is a device: without one the
    // streams still end on their clocks.
    if (!mState->mThread.joinable())
        mState->mThread = std::thread(&TSoundManager::ServiceThread, this);
    {
        TSoundLock lock(this);
        mServiceClock.Reset();
        mServiceClock.Start();
        if (!device) {
            WriteLog("No audio device could be opened: the game runs silent");
            return false;
        }
        mState->mDevice = std::move(device);
        mInitialised = true;
    }
    return true;
}

void TSoundManager::Lock()
{
    mState->mMutex.lock();
}

void TSoundManager::Unlock()
{
    mState->mMutex.unlock();
}

void TSoundManager::ServiceThread()
{
    // Held once for the whole loop, which meets the lock condition of Update. The wait gives back
    // a single level of the recursive mutex, so a second level here would shut other threads out
    // while this one sleeps.
    std::unique_lock lock(mState->mMutex);
    while (!mState->mStopRequest) {
        Update(true);
        mState->mWake.wait_for(lock, kServicePeriod, [this] { return mState->mStopRequest; });
    }
}

void TSoundManager::AddStream(const std::shared_ptr<TSoundStream>& stream)
{
    TSoundLock lock(this);
    mState->mActiveStreams.push_back(stream);
}

void TSoundManager::RemoveStream(TSoundStream* stream)
{
    TSoundLock lock(this);
    // Both references die before the lock does, as locals go in reverse order: a stream destructor
    // run from here finds the lists consistent and the lock still held.
    std::shared_ptr<TSoundStream> active = Extract(mState->mActiveStreams, stream);
    std::shared_ptr<TSoundStream> finished = Extract(mState->mFinishedStreams, stream);
}

void TSoundManager::MoveToFinished(TSoundStream* stream)
{
    if (std::shared_ptr<TSoundStream> held = Extract(mState->mActiveStreams, stream))
        mState->mFinishedStreams.push_back(std::move(held));
}

void TSoundManager::Update(bool deferRelease)
{
    if (mServiceClock.GetElapsed() <= kServiceInterval)
        return;
    for (;;) {
        mServiceClock.Reset();
        mServiceClock.Start();
        TSoundStream* finished = nullptr;
        // Newest first. The search stops at the first finished stream, because retiring it changes
        // the list and may run listeners that change it further; the outer loop then starts over
        // with a fresh iterator.
        for (auto it = mState->mActiveStreams.rbegin(); it != mState->mActiveStreams.rend(); ++it) {
            if (!(*it)->Update(false)) {
                finished = it->get();
                break;
            }
        }
        if (finished == nullptr)
            return;
        // The service thread defers, which leaves the destructor and its listeners to
        // DispatchEndedSounds on the main thread.
        if (deferRelease)
            MoveToFinished(finished);
        else
            RemoveStream(finished);
    }
}

float TSoundManager::EffectiveVolume(int group) const
{
    const auto found = mState->mGroupVolumes.find(group);
    return found == mState->mGroupVolumes.end() ? mState->mMasterVolume : mState->mMasterVolume * found->second;
}

float TSoundManager::GetGroupVolume(int group)
{
    TSoundLock lock(this);
    return EffectiveVolume(group);
}

void TSoundManager::SetMasterVolume(float volume)
{
    TSoundLock lock(this);
    mState->mMasterVolume = volume;
    ReapplyVolumes();
}

void TSoundManager::SetGroupVolume(int group, float volume)
{
    TSoundLock lock(this);
    mState->mGroupVolumes[group] = volume;
    ReapplyVolumes();
}

void TSoundManager::ReapplyVolumes()
{
    TSoundLock lock(this);
    for (const auto& stream : mState->mActiveStreams) {
        // A small step away first, so the device takes the final value as
        // a change.
        const float volume = EffectiveVolume(stream->GetGroup());
        // Stepping toward the middle keeps the detour inside 0..1: 0 goes to 0.05 and 1 to 0.95,
        // where a step outward would be clamped away.
        stream->SetVolume(volume < 0.5f ? volume + 0.05f : volume - 0.05f);
        stream->SetVolume(volume);
    }
}

void TSoundManager::StopGroup(int group)
{
    TSoundLock lock(this);
    // Walks a copy because Stop takes the stream out of the active list. The copy also keeps each
    // stream alive until the loop is over.
    const std::list<std::shared_ptr<TSoundStream>> streams = mState->mActiveStreams;
    for (const auto& stream : streams)
        if (group == -1 || stream->GetGroup() == group)
            stream->Stop(false);
}

void TSoundManager::PauseGroup(bool paused, int group)
{
    TSoundLock lock(this);
    const std::list<std::shared_ptr<TSoundStream>> streams = mState->mActiveStreams;
    for (const auto& stream : streams)
        if (group == -1 || stream->GetGroup() == group)
            stream->Pause(paused);
    if (!paused)
        ReapplyVolumes();
}

void TSoundManager::PauseAll(bool running)
{
    TSoundLock lock(this);
    // Stored before the loop: resuming ends in TSoundStream::Start, which asks IsRunning and would
    // mark the stream paused again on the old value.
    mRunning = running;
    const std::list<std::shared_ptr<TSoundStream>> streams = mState->mActiveStreams;
    for (const auto& stream : streams) {
        stream->SetGlobalPause(!running);
        if (running)
            ReapplyVolumes();
    }
}

void TSoundManager::DispatchEndedSounds()
{
    TSoundLock lock(this);
    std::list<std::shared_ptr<TSoundStream>> finished = std::move(mState->mFinishedStreams);
    mState->mFinishedStreams.clear();
    finished.clear();
    // A copy again, since a listener may start or stop sounds. Streams destroyed above have
    // already announced their ends from their destructors.
    const std::list<std::shared_ptr<TSoundStream>> streams = mState->mActiveStreams;
    for (const auto& stream : streams)
        if (std::shared_ptr<TSoundData> previous = stream->GetPreviousData())
            previous->OnStreamEnded(stream.get());
}

#pragma once
// The sound manager owns the sound device and every playing stream. One
// service thread keeps the streams' buffers filled and retires finished
// streams; the main thread releases them and tells listeners at its next
// idle pass. All shared sound state is guarded by one recursive lock, which
// the mixer on the audio thread never takes.
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/platform/clock.h"

class TAudioDevice;
class TSoundStream;

class TSoundManager {
public:
    TSoundManager();
    virtual ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    // Starts the service thread and opens the system's sound device. False
    // when there is no device: sounds then play silently on their clocks.
    // A later call after a successful one returns true at once.
    bool Init();
    // The same with the device chosen by the caller (tests pick the
    // manual-pump device); null means no device.
    bool Init(std::shared_ptr<TAudioDevice> device);

    // The lock is recursive for its owning thread.
    void Lock();
    void Unlock();

    void AddStream(const std::shared_ptr<TSoundStream>& stream);
    void RemoveStream(TSoundStream* stream);
    // The caller holds the lock.
    void MoveToFinished(TSoundStream* stream);
    // One service pass; the caller holds the lock.
    void Update(bool deferRelease);

    // Master volume times the group's volume (master alone for a group
    // never set). Group -1 has no entry, so it reads the master volume.
    float GetGroupVolume(int group);
    void SetMasterVolume(float volume);
    void SetGroupVolume(int group, float volume);
    void ReapplyVolumes();

    // Group -1 means every group.
    void StopGroup(int group);
    void PauseGroup(bool paused, int group);
    // Application-wide pause: false when the application goes inactive.
    void PauseAll(bool running);

    // Main thread, every idle pass: releases retired streams (their end
    // reaches the listeners here) and announces the ends of sounds that
    // streams have left for their queued follow-ups.
    void DispatchEndedSounds();
    void IdleUpdate() { DispatchEndedSounds(); }

    bool IsInitialised() const { return mInitialised; }
    bool IsShutDown() const { return mShutDown; }
    bool IsRunning() const { return mRunning; }
    TAudioDevice* GetDevice() const { return mState->mDevice.get(); }

    // The manager sound objects use: the application's, or, where there is
    // no application object (tests, tools), the one given to
    // UseWithoutApplication. Null when there is none.
    static TSoundManager* Current();
    static void UseWithoutApplication(TSoundManager* manager);

private:
    // State shared with the service thread.
    struct TState {
        std::shared_ptr<TAudioDevice> mDevice;
        std::list<std::shared_ptr<TSoundStream>> mActiveStreams;
        float mMasterVolume = 1.0f;
        std::map<int, float> mGroupVolumes;
        std::thread mThread;
        bool mStopRequest = false;
        std::condition_variable_any mWake;
        std::list<std::shared_ptr<TSoundStream>> mFinishedStreams;
        std::recursive_mutex mMutex;
    };

    void ServiceThread();
    float EffectiveVolume(int group) const;

    std::unique_ptr<TState> mState;
    TClock mServiceClock;
    bool mInitialised = false;
    bool mShutDown = false;
    bool mRunning = true;
};

// Holds the application's sound lock for a scope; does nothing when there
// is no manager.
class TSoundLock {
public:
    TSoundLock() : TSoundLock(TSoundManager::Current()) {}
    explicit TSoundLock(TSoundManager* manager) : mManager(manager)
    {
        if (mManager)
            mManager->Lock();
    }
    ~TSoundLock()
    {
        if (mManager)
            mManager->Unlock();
    }
    TSoundLock(const TSoundLock&) = delete;
    TSoundLock& operator=(const TSoundLock&) = delete;

private:
    TSoundManager* mManager;
};

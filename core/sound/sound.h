#pragma once
// Sound assets and their instances. A TSound is the asset behind one sound
// name and group; every Play makes a TSoundInstance with its own stream. An
// instance can have a follow-up sound queued behind it and a listener that
// hears, on the main thread, when the instance's current sound has ended.
#include <memory>
#include <set>

#include "core/platform/asset.h"
#include "core/platform/string.h"

class TSound;
class TSoundCallBack;
class TSoundDataSource;
class TSoundInstance;
class TSoundStream;

class TStreamNotify {
public:
    virtual ~TStreamNotify();
    virtual void OnStreamEnded(TSoundStream* stream) = 0;
};

class TSoundData : public TStreamNotify {
public:
    // A stream has finished this sound's part: tells the instance's
    // listener (unless the manager is shutting down) and forgets the
    // instance when nothing was queued behind it.
    void OnStreamEnded(TSoundStream* stream) override;

private:
    friend class TSound;

    std::set<std::shared_ptr<TSoundInstance>, std::owner_less<>> mInstances;
    std::shared_ptr<TSoundDataSource> mSource;
    int mGroup = 0;
    TString mName;
};

class TSound : public TAsset {
public:
    static const void* TypeTag();

    // The sound of the name, whose "?group=<n>" query part chooses the
    // volume group (else defaultGroup); cached under "name;flag;group".
    // Decoded into memory or streamed from the file as loadIntoMemory says.
    // Empty, after a log line, when no sound file fits the name.
    static std::shared_ptr<TSound> Get(const TString& name, bool loadIntoMemory, int defaultGroup);

    ~TSound() override;

    const char* GetClassName() const override;
    bool IsKindOf(const void* typeTag) const override;

    std::shared_ptr<TSoundInstance> Play(bool loop);
    bool StopInstance(const std::shared_ptr<TSoundInstance>& instance);
    bool StopAllInstances();
    void Enqueue(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* listener,
                 const std::shared_ptr<TSound>& followUp);

    int GetGroup() const { return mData->mGroup; }
    const TString& GetName() const { return mData->mName; }

private:
    TSound();

    std::shared_ptr<TSoundData> mData;
};

// Makes ".ogg" and ".spx" files load into asset maps as sounds.
void RegisterSoundAssetKind();

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
public:
    virtual ~TSoundInstance();

    void Stop();
    // Queues a follow-up sound and/or sets the listener; both empty clears them.
    void Enqueue(TSoundCallBack* listener, const std::shared_ptr<TSound>& followUp);

    std::shared_ptr<TSound> GetSound() const { return mSound.lock(); }
    std::shared_ptr<TSound> GetFollowUp() const { return mFollowUp.lock(); }
    TSoundStream* GetStream() const { return mStream; }

    // Stream notices.
    void DetachStream(TSoundStream* stream);
    void TakeUpFollowUp(TSoundStream* stream);

private:
    friend class TSound;
    friend class TSoundData;
    friend class TSoundCallBack;

    TSoundStream* mStream = nullptr;
    std::weak_ptr<TSound> mSound;
    std::weak_ptr<TSound> mFollowUp;
    TSoundCallBack* mListener = nullptr;
};

class TSoundCallBack {
public:
    TSoundCallBack();
    // Detaches from every instance still listened to; they play on without
    // notices.
    virtual ~TSoundCallBack();

    // Main thread: the instance's current sound has ended; followUp is the
    // sound then queued behind it, if any.
    virtual void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                                 const std::shared_ptr<TSound>& followUp) = 0;

private:
    friend class TSound;
    friend class TSoundData;

    std::set<std::weak_ptr<TSoundInstance>, std::owner_less<>> mInstances;
};

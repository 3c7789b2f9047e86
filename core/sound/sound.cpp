// Sound assets and their instances.
#include "core/sound/sound.h"

#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/log.h"
#include "core/sound/sounddatasource.h"
#include "core/sound/soundmanager.h"
#include "core/sound/soundstream.h"
#include "core/sound/streamspooler.h"

namespace {

// Every stream buffer holds this much sound.
constexpr float kStreamSeconds = 2.0f;

}  // namespace

TStreamNotify::~TStreamNotify() = default;

// Runs under the stream manager's lock, so the listener is called with that lock held. A follow-up
// that has since been destroyed counts as none, because the instance keeps only a weak reference
// to it.
void TSoundData::OnStreamEnded(TSoundStream* stream)
{
    TSoundLock lock(stream->GetManager());
    if (stream->GetPreviousData().get() == this)
        stream->SetPreviousData({});
    const std::shared_ptr<TSoundInstance> instance = stream->GetInstance();
    if (!instance)
        return;
    const std::shared_ptr<TSound> followUp = instance->mFollowUp.lock();
    instance->mFollowUp.reset();
    if (TSoundCallBack* listener = instance->mListener) {
        listener->mInstances.erase(instance);
        if (!stream->GetManager()->IsShutDown())
            listener->OnSoundFinished(instance, followUp);
    }
    if (!followUp)
        mInstances.erase(instance);
}

TSound::TSound() : mData(std::make_shared<TSoundData>()) {}

TSound::~TSound()
{
    TSoundLock lock;
    // Done before stopping, so that an ending stream finds no listener to call.
    for (const auto& instance : mData->mInstances)
        instance->mListener = nullptr;
    StopAllInstances();
    mData.reset();
}

// The address of the static, not its value, identifies the type.
const void* TSound::TypeTag()
{
    static const char tag = 0;
    return &tag;
}

const char* TSound::GetClassName() const
{
    return "TSound";
}

bool TSound::IsKindOf(const void* typeTag) const
{
    return typeTag == TypeTag() || TAsset::IsKindOf(typeTag);
}

std::shared_ptr<TSound> TSound::Get(const TString& requested, bool loadIntoMemory, int defaultGroup)
{
    if (requested.IsEmpty())
        return nullptr;
    TString name = requested;
    int group = defaultGroup;
    const int query = requested.FindChar('?');
    if (query >= 0) {
        const int found = requested.Find("group=", 0, query);
        // For "click.ogg?group=1000" the '?' is at 9 and "group=" at 10, so the number is read
        // from 16 and the name is "click.ogg".
        if (found >= 0)
            group = requested.Substring(static_cast<unsigned>(found) + 6).ToInt();
        name = requested.Substring(0, query);
    }

    // Group and memory flag are part of the key, so the same file asked for with another group is
    // a separate asset.
    const TString key = TString::Format("%s;%d;%d", name.CStr(), loadIntoMemory ? 1 : 0, group);
    TAssetManager* assets = TAssetManager::Instance();
    if (assets) {
        if (std::shared_ptr<TSound> cached = CastFromAsset<TSound>(assets->Find(key)))
            return cached;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<TSound> sound(new TSound());
    if (assets)
        assets->Add(key, sound);
    sound->mData->mName = name;
    sound->mData->mGroup = group;
    sound->mData->mSource = BuildSoundDataSource(name, !loadIntoMemory);
    if (!sound->mData->mSource) {
        WriteLog("TSound::Get: No valid sound file found: %s", name.CStr());
        return nullptr;
    }
    return sound;
}

void RegisterSoundAssetKind()
{
    TAssetKind kind;
    // The query part keeps its '?': "a.ogg?group=5" is split into "a.ogg" and "?group=5".
    kind.mMakeKey = [](const TString& requested) {
        const int query = requested.FindChar('?');
        return query >= 0 ? MakeSoundAssetKey(requested.Substring(0, query), requested.Substring(static_cast<unsigned>(query)))
                          : MakeSoundAssetKey(requested, TString());
    };
    kind.mFactory = [](const TString& fileName) -> std::shared_ptr<TAsset> { return TSound::Get(fileName, true, -1); };
    kind.mTypeId = TSound::TypeTag();
    RegisterAssetKind("ogg", kind);
    RegisterAssetKind("spx", kind);
}

std::shared_ptr<TSoundInstance> TSound::Play(bool loop)
{
    if (!mData || !mData->mSource) {
        WriteLog("Play of uninitialized sound");
        return nullptr;
    }
    TSoundManager* manager = TSoundManager::Current();
    if (manager == nullptr) {
        WriteLog("No Sound Manager");
        return nullptr;
    }
    TSoundLock lock(manager);
    const TSoundDataSource& source = *mData->mSource;
    // Each play gets its own spooler and stream over the one shared source, so plays of the same
    // sound do not share a position.
    std::shared_ptr<TSoundStream> stream = TSoundStream::Create(
        manager, std::make_unique<TStreamSpooler>(mData->mSource), loop, mData->mGroup, mData);
    auto instance = std::make_shared<TSoundInstance>();
    instance->mStream = stream.get();
    // Held weakly: the sound's data owns its instances, so a strong reference back would be a
    // cycle that keeps the sound alive.
    instance->mSound = std::static_pointer_cast<TSound>(shared_from_this());
    // This reference keeps the instance alive when the caller drops the returned one.
    mData->mInstances.insert(instance);
    stream->CreateBuffer(source.GetSampleRate(), source.GetChannels(), 16, kStreamSeconds);
    // Short sounds play once through the buffer; long or looping ones
    // stream through it in halves.
    stream->Start(!loop && source.GetDuration() < stream->GetBufferLength());
    // OnStreamEnded takes the same manager's lock, so it cannot run on another thread between
    // Start and this line and find no instance.
    stream->SetInstance(instance);
    return instance;
}

// True says only that an instance was given, not that it was still playing.
bool TSound::StopInstance(const std::shared_ptr<TSoundInstance>& instance)
{
    if (!instance)
        return false;
    TSoundLock lock;
    mData->mInstances.erase(instance);
    if (TSoundStream* stream = instance->mStream) {
        // The stream may have moved on to a follow-up, which has other data; that sound is left
        // playing.
        if (stream->GetCurrentData() == mData)
            stream->Stop(false);
    }
    return true;
}

bool TSound::StopAllInstances()
{
    TSoundLock lock;
    // A copy, because StopInstance erases from the set during the loop.
    const auto instances = mData->mInstances;
    for (const auto& instance : instances)
        StopInstance(instance);
    return !instances.empty();
}

// A follow-up the stream refuses changes nothing: the old follow-up and listener stay. An accepted
// one with a null listener removes the old listener. Setting a listener alone needs an attached
// stream and drops the recorded follow-up.
void TSound::Enqueue(const std::shared_ptr<TSoundInstance>& instance, TSoundCallBack* listener,
                     const std::shared_ptr<TSound>& followUp)
{
    if (!instance)
        return;
    TSoundLock lock;
    if (followUp) {
        if (instance->mStream &&
            instance->mStream->AcceptFollowUp(followUp->mData,
                                              std::make_unique<TStreamSpooler>(followUp->mData->mSource))) {
            instance->mFollowUp = followUp;
            if (listener)
                listener->mInstances.insert(instance);
            instance->mListener = listener;
        }
    } else if (listener) {
        if (instance->mStream) {
            listener->mInstances.insert(instance);
            instance->mSound = std::static_pointer_cast<TSound>(shared_from_this());
            instance->mListener = listener;
            instance->mFollowUp.reset();
        }
    } else {
        instance->mListener = nullptr;
        instance->mFollowUp.reset();
    }
}

TSoundInstance::~TSoundInstance() = default;

// Goes to the instance's current sound, which after TakeUpFollowUp is the former follow-up. Does
// nothing once that sound is gone.
void TSoundInstance::Stop()
{
    if (std::shared_ptr<TSound> sound = mSound.lock())
        sound->StopInstance(shared_from_this());
}

void TSoundInstance::Enqueue(TSoundCallBack* listener, const std::shared_ptr<TSound>& followUp)
{
    if (std::shared_ptr<TSound> sound = mSound.lock())
        sound->Enqueue(shared_from_this(), listener, followUp);
}

void TSoundInstance::DetachStream(TSoundStream* stream)
{
    // A notice from a stream that is no longer the current one must not clear the pointer to its
    // successor.
    if (mStream == stream)
        mStream = nullptr;
}

void TSoundInstance::TakeUpFollowUp(TSoundStream* stream)
{
    // Must come before the reset, which would otherwise leave mSound empty.
    mSound = mFollowUp;
    mFollowUp.reset();
    mStream = stream;
}

TSoundCallBack::TSoundCallBack() = default;

TSoundCallBack::~TSoundCallBack()
{
    TSoundLock lock;
    // The set holds weak references, so listening does not keep an instance alive, and those
    // already gone are skipped.
    for (const auto& weak : mInstances) {
        // Only what still points here: a listener that replaced this one
        // on the same instance stays attached.
        if (std::shared_ptr<TSoundInstance> instance = weak.lock()) {
            if (instance->mListener == this) {
                instance->mListener = nullptr;
                instance->mFollowUp.reset();
            }
        }
    }
}

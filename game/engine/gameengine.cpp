// The game rules engine.
#include "game/engine/gameengine.h"

#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "core/script/lualib.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/windows/message.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelscore.h"
#include "game/engine/metrics.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/soundlistener.h"

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Ties loading, the frame, pauses, checkpoints, wins and sound together behind one object reached
// through sEngine. A level is opened by LoadLevel and then read in steps by LoadLevelStep and
// LoadLevelAssetsStep; the asset step that completes the set either starts the level or reads the
// checkpoint. From then on Update advances the clock and passes one change record through
// tutorials, tips, level and medals before it notifies the observers, while DispatchEvent feeds
// events to the same helpers. A loading failure posts a quit message, whereas an unusable
// checkpoint is dropped and remembered for the caller.
constexpr int kEffectsGroup = 1;
constexpr int kMusicGroup = 2;
constexpr int kEveryGroup = -1;
// On the last level the first press of the build button of a level start
// is reported to the observers.
constexpr int32_t kFinalLevel = 35;

// Set by the constructor and not an owner. An engine built by GetGameEngine or ResetGameEngine is
// held by sOwnedEngine; one constructed elsewhere is used through this pointer but belongs to its
// creator.
CGameEngine* sEngine = nullptr;
TPrefsDB* sPrefsDB = nullptr;
std::unique_ptr<CGameEngine> sOwnedEngine;
CSoundListener* sSoundListener = nullptr;

void Report(CSoundListener::TRequest request, const TString& sound)
{
    if (sSoundListener)
        sSoundListener->OnSoundRequest(request, sound);
}

// Unpacks the id into four characters, lowest byte first, so 0x44434241 is reported as "ABCD". The
// fifth, zeroed character ends the text.
void Report(CSoundListener::TRequest request, uint32_t id)
{
    char text[5] = {};
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((id >> (8 * i)) & 0xFFu);
    Report(request, TString(text));
}

// The application's window script; null while no window manager stands.
TWindowScript* WindowScript()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetWindowScript() : nullptr;
}

// A checkpoint names its level by file. Only a level file of the game's own
// asset tree may be opened from it, so a damaged or edited row can open no
// other file, whatever it names.
bool IsShippedLevelFile(const char* name)
{
    int number = 0;
    if (std::sscanf(name, "levels/level%d.map", &number) != 1 || number < 1)
        return false;
    // The scan alone is too lenient: it reports success once the number is read, whatever follows
    // it. Writing the name anew from the number and comparing catches the rest;
    // "levels/level07.map" scans as 7, becomes "levels/level7.map" and is refused because the two
    // differ.
    const TString canonical = TString::Format("levels/level%d.map", number);
    return std::strcmp(canonical.CStr(), name) == 0 && FileExists(canonical);
}

} // namespace

CGameEngine::CGameEngine()
    : mCore(std::make_unique<core::CCore>()), mLevelData(std::make_unique<core::CLevel>()),
      mAssets(std::make_unique<CAssetManager>()), mProfiles(std::make_unique<CProfiles>())
{
    sEngine = this;
}

CGameEngine::~CGameEngine()
{
    // A newer engine may have taken over sEngine in its constructor; its pointers must then
    // survive the end of this one.
    if (sEngine == this) {
        sEngine = nullptr;
        if (sPrefsDB == mPrefsDB.get())
            sPrefsDB = nullptr;
    }
}

CGameEngine& GetGameEngine()
{
    // The constructor sets sEngine, so the pointer is valid after this line. The static getters
    // below do not create an engine and answer null without one.
    if (!sEngine)
        sOwnedEngine = std::make_unique<CGameEngine>();
    return *sEngine;
}

void ResetGameEngine()
{
    // The old engine goes first, while sEngine can still point at it, so that its destructor
    // clears the shared pointers. If the new one were built first, it would have replaced sEngine
    // and a pointer to the old preferences database would stay behind.
    sOwnedEngine.reset();
    sOwnedEngine = std::make_unique<CGameEngine>();
}

CLevel* CGameEngine::GetLevel()
{
    return sEngine ? &sEngine->mLevel : nullptr;
}

CMaterialManager* CGameEngine::GetMaterialManager()
{
    return sEngine ? &sEngine->mLevel.mMaterials : nullptr;
}

CWorkerManager* CGameEngine::GetWorkerManager()
{
    return sEngine ? &sEngine->mLevel.mWorkers : nullptr;
}

core::CCore* CGameEngine::GetCore()
{
    return sEngine ? sEngine->mCore.get() : nullptr;
}

core::CLevel* CGameEngine::GetLevelData()
{
    return sEngine ? sEngine->mLevelData.get() : nullptr;
}

TPrefsDB* CGameEngine::GetPrefsDB()
{
    // Set only between Init and Shutdown, so it can be null while an engine exists.
    return sPrefsDB;
}

bool IsCheatMode()
{
    return IsEnabled("cheatmode");
}

void CGameEngine::Init()
{
    mParser.SetFileInfo("SIM", "0.1", "TheQuorvane");
    mPrefsDB = std::make_unique<TPrefsDB>(true);
    sPrefsDB = mPrefsDB.get();
    mProfiles->AssignRows();
    mSoundManager = TSoundManager::Current();
    mClock.Reset();
    if (!mUiPaused)
        mClock.Pause();
    mUiPaused = true;
    if (TWindowScript* script = WindowScript()) {
        lua_State* L = script->GetState();
        // The stack height is noted and restored, so whatever luaopen_math leaves on the stack
        // does not pile up there.
        const int height = lua_gettop(L);
        luaopen_math(L);
        lua_settop(L, height);
    }
}

void CGameEngine::Shutdown()
{
    // The loops are stopped before the sound manager is forgotten. Assigning a fresh slot also
    // clears the name and reference count, which Free leaves alone.
    for (TLoopSound& slot : mLoopSounds) {
        slot.Free();
        slot = TLoopSound();
    }
    if (sPrefsDB == mPrefsDB.get())
        sPrefsDB = nullptr;
    mPrefsDB.reset();
    mSoundManager = nullptr;
    // From here on GetLevelData answers null, and the methods that dereference mLevelData must not
    // be called.
    mLevelData.reset();
}

void CGameEngine::LoadCommonAssets()
{
    if (!mAssets->LoadCommonAssets())
        ReportLoadFailure("the common assets");
}

bool CGameEngine::LoadMedals(const char* fileName)
{
    if (!mParser.LoadMedals(fileName, *mCore))
        ReportLoadFailure(TString::Format("the medals of %s", fileName));
    return true;
}

bool CGameEngine::LoadGameData(const char* mainFile, const char* structuresFile, const char* storyFile)
{
    if (!mParser.LoadGameFiles(mainFile, structuresFile, storyFile, *mCore))
        ReportLoadFailure("the game data files");
    return true;
}

bool CGameEngine::LoadGameDataStep(int& progress)
{
    // The loader moves progress on, so the step is noted beforehand for the failure message to
    // name the one that was tried.
    const int step = progress;
    const bool loaded = mParser.LoadGameDataStep(*mCore, progress);
    if (!loaded)
        ReportLoadFailure(TString::Format("step %d of the game data", step));
    return loaded;
}

bool CGameEngine::LoadGameAssetsStep(int& progress)
{
    const int step = progress;
    const bool loaded = mAssets->LoadGameAssetsStep(*mCore, progress);
    if (!loaded)
        ReportLoadFailure(TString::Format("step %d of the game's assets", step));
    return loaded;
}

void CGameEngine::LoadLevel(const char* fileName, int levelNumber, bool resume)
{
    mLevelNumber = levelNumber;
    mBuildRequestRaised = false;
    StopAllSounds();
    // Declared outside the resume branch because fileName points into it for the rest of the
    // method.
    char savedName[core::CLevel::kMaxFileName + 1] = {};
    if (resume) {
        // On a resume the passed file name is ignored and the checkpoint's own is used. A refusal
        // returns before any level data is touched; the caller learns of it through
        // TakeRefusedCheckpoint.
        if (!ReadEngineRecord(savedName)) {
            RefuseCheckpoint("its level record cannot be read");
            return;
        }
        if (!IsShippedLevelFile(savedName)) {
            RefuseCheckpoint("it names no level file of the game");
            return;
        }
        fileName = savedName;
    }
    // Checked before the loaded mark is cleared, so an invalid file leaves the level data already
    // in memory as it was.
    if (!mParser.IsXmlFileValid(fileName)) {
        ReportLoadFailure(TString::Format("the level file %s", fileName));
        return;
    }
    mLevelDataLoaded = false;
    if (!mParser.LoadLevelFile(fileName, *mLevelData, *mCore))
        ReportLoadFailure(TString::Format("the level file %s", fileName));
    // Without this, LoadLevelAssetsStep could take the previous level's assets for the new level's
    // and start too early.
    mAssets->ClearLevelAssetsLoaded();
}

core::CLevel* CGameEngine::LoadLevelStep(int& progress)
{
    const int step = progress;
    if (!mParser.LoadLevelStep(*mLevelData, *mCore, progress))
        ReportLoadFailure(TString::Format("step %d of the level file %s", step, mLevelData->mFileName));
    if (mLevelData->IsLoaded())
        mLevelDataLoaded = true;
    return mLevelData.get();
}

void CGameEngine::LoadLevelAssetsStep(int& progress, bool resume)
{
    const int step = progress;
    if (!mAssets->LoadLevelAssetsStep(*mLevelData, progress))
        ReportLoadFailure(TString::Format("step %d of the level's assets", step));
    // Earlier steps end here. The call that finds the assets complete goes on to start or resume
    // the level, so callers should stop stepping then; another call would start it over.
    if (!mAssets->AreLevelAssetsLoaded())
        return;
    if (!resume) {
        StartLevel();
    } else if (!LoadCheckpoint()) {
        RefuseCheckpoint("its records cannot be read back");
    } else {
        // A resume is asked for without a level number (the estate map
        // does not know it); the checkpoint's level record holds it.
        mLevelNumber = mLevel.mLevelNumber;
    }
}

bool CGameEngine::SaveEngineRecord(CSerializableBuffer& buffer)
{
    // The terminator is counted and stored too: "levels/level7.map" has 17 characters and is
    // written with length 18. ReadEngineRecord depends on it.
    const int32_t length = static_cast<int32_t>(std::strlen(mLevelData->mFileName)) + 1;
    buffer.WriteInt(length);
    buffer.Write(mLevelData->mFileName, length);
    return CGameEngineComponent::CommitRecord(buffer, "engine");
}

bool CGameEngine::ReadEngineRecord(char (&fileName)[core::CLevel::kMaxFileName + 1])
{
    CSerializableBuffer buffer("checkpoint");
    int32_t length = 0;
    if (!CGameEngineComponent::FetchRecord(buffer, "engine") || !buffer.ReadInt(length))
        return false;
    // A length of 1 is an empty name with just its terminator, and kMaxFileName + 1 fills the
    // array exactly. Anything else is turned away before the read can run past the array.
    if (length < 1 || length > core::CLevel::kMaxFileName + 1) {
        WriteLog("Checkpoint level name of %d bytes does not fit", length);
        return false;
    }
    // The last stored byte must be the terminator, since callers pass the name on to string
    // functions.
    return buffer.Read(fileName, length) && fileName[length - 1] == '\0';
}

bool CGameEngine::IsCheckpointOfLoadedLevel()
{
    return IsCheckpointOf(mLevelData->mFileName);
}

bool CGameEngine::IsCheckpointOf(const char* levelFile)
{
    char savedName[core::CLevel::kMaxFileName + 1] = {};
    return ReadEngineRecord(savedName) && std::strcmp(savedName, levelFile) == 0;
}

bool CGameEngine::SaveCheckpoint()
{
    CGameEngineChanges saving;
    saving.mFlags = CGameEngineChanges::kCheckpointSaving;
    // Observers hear of the save before the pause and before the first record is written.
    Notify(saving);
    // A pause the application already held outlives the save.
    const bool wasAppPaused = mAppPaused;
    // Stops the game timer, so that game time does not run on while the records are written.
    PauseApplication();
    // The records go to the file together or not at all: a checkpoint
    // stored in part would mix the new level with the old one.
    TPrefsDB::TChange change(mPrefsDB.get());
    CSerializableBuffer buffer("checkpoint");
    bool saved = SaveEngineRecord(buffer);
    // The call stands left of the && so that each part writes its record even after an earlier one
    // failed. The commit below is the other way round: it is reached only when every part
    // succeeded.
    saved = mClock.Save(buffer) && saved;
    saved = mLevel.Save(buffer) && saved;
    saved = mUiState.Save(buffer) && saved;
    saved = mTutorials.Save(buffer) && saved;
    saved = mTips.Save(buffer) && saved;
    saved = saved && change.Commit();
    if (!wasAppPaused)
        ResumeApplication();
    return saved;
}

bool CGameEngine::LoadCheckpoint()
{
    CSerializableBuffer buffer("checkpoint");
    // As in saving, each part is loaded even after an earlier failure. A false result can
    // therefore leave the parts partly replaced, and LoadLevelAssetsStep answers it by refusing
    // the whole checkpoint.
    bool loaded = mClock.Load(buffer);
    loaded = mLevel.Load(buffer) && loaded;
    loaded = mUiState.Load(buffer) && loaded;
    loaded = mTutorials.Load(buffer) && loaded;
    loaded = mTips.Load(buffer) && loaded;
    return loaded;
}

CGameEngine::TWonLevel CGameEngine::StoreWin()
{
    TWonLevel won;
    CProfile* profile = mProfiles->GetCurrentProfile();
    if (!profile)
        return won;
    const CLevelScore score = CLevelScore::Of(mLevel);
    int best = 0;
    int time = 0;
    bool quality = false;
    // Read before the win is stored, because the new seal is judged against the old record: a seal
    // earned now counts as new only if the profile had none for this level.
    profile->GetLevelRecord(mLevelNumber, best, time, quality);
    won.mSealNewlyEarned = !quality && score.IsSealEarned();
    won.mOpenChateauPart = won.mSealNewlyEarned || mLevelNumber == kLastLevel;
    // The win is kept in mUnstoredWin first, so a failed write can be tried again through
    // StoreUnstoredWin. Whether the checkpoint belongs to this level is settled now, while the won
    // level is still the loaded one.
    mUnstoredWin = TWin{mLevelNumber,          score.GetTotal(),         score.mPlayedSeconds,
                        score.IsSealEarned(), mLevelNumber == kLastLevel, HoldsCheckpointOfLoadedLevel(*profile)};
    StoreUnstoredWin();
    return won;
}

// True means that nothing is left to store, which includes having had no win at all or no current
// profile. After a failed write the win is kept for another attempt.
bool CGameEngine::StoreUnstoredWin()
{
    if (!mUnstoredWin)
        return true;
    const TWin& win = *mUnstoredWin;
    CProfile* profile = mProfiles->GetCurrentProfile();
    if (profile && !profile->StoreWonLevel(win.mLevel, win.mScore, win.mTime, win.mQuality, win.mLastLevel,
                                           win.mEndCheckpoint))
        return false;
    mUnstoredWin.reset();
    return true;
}

void CGameEngine::DropCheckpointOfEndedLevel()
{
    CProfile* profile = mProfiles->GetCurrentProfile();
    if (profile && HoldsCheckpointOfLoadedLevel(*profile))
        profile->SetInt("checkpoint", 0);
}

bool CGameEngine::HoldsCheckpointOfLoadedLevel(const CProfile& profile)
{
    // The checkpoint belongs to the level its resume would load. Another
    // level's checkpoint is kept to be continued.
    return profile.GetInt("checkpoint", 0) != 0 && IsCheckpointOfLoadedLevel();
}

void CGameEngine::PostLoadFailure()
{
    // Counted even when no window manager stands to receive the quit message.
    ++mLoadFailures;
    if (TWindowManager* manager = GetWindowManager())
        manager->PostMessage(new TMessage(kQuitNow, TString(), nullptr));
}

void CGameEngine::RefuseCheckpoint(const TString& reason)
{
    CProfile* profile = mProfiles->GetCurrentProfile();
    WriteLog("ERROR: Checkpoint of profile %d is refused: %s; it is dropped", profile ? profile->GetRow() : -1,
             reason.CStr());
    // It would fail every later resume the same way; the profile's other
    // values stay as they are.
    if (profile)
        profile->SetInt("checkpoint", 0);
    mCheckpointRefused = true;
}

bool CGameEngine::TakeRefusedCheckpoint()
{
    // Reading clears the mark, so one refusal is reported to one caller only.
    const bool refused = mCheckpointRefused;
    mCheckpointRefused = false;
    return refused;
}

void CGameEngine::ReportLoadFailure(const TString& what)
{
    WriteLog("ERROR: Loading failed: %s", what.CStr());
    mLoadFailed = true;
    PostLoadFailure();
}

void CGameEngine::RunScript(TWindow* window, const TString& text, const TString& file)
{
    // With a window the scripts run through the window manager for that window, otherwise through
    // the application's window script. In both cases the text runs before the file, and without a
    // window manager nothing runs.
    if (window) {
        if (TWindowManager* manager = GetWindowManager()) {
            manager->RunLuaString(window, text);
            manager->RunLuaFile(window, file);
        }
        return;
    }
    if (TWindowScript* script = WindowScript()) {
        script->DoLuaString(text.CStr());
        script->RunScriptFile(file);
    }
}

void CGameEngine::StartLevel()
{
    mLevel.Reset();
    // Set after the reset so that the reset cannot discard it.
    mLevel.mLevelNumber = mLevelNumber;
    mBuildRequestRaised = false;
    mMedals.Reset();
    mUiState.Reset();
    // Tips start disabled and are switched on one at a time through EnableTip.
    mTips.DisableAllTips();
}

void CGameEngine::Update()
{
    CGameEngineChanges changes;
    // Comes first so that everything later in the frame reads the same new times. The listener is
    // updated ahead of the pause check and thus runs during a pause as well.
    mClock.Update();
    if (mEventListener)
        mEventListener->Update();
    // A pause ends the frame here unless the level is over; then the tutorials still run, while
    // tips, level and medals stay still.
    if (mClock.IsPaused() && !mLevel.IsOver())
        return;
    // DispatchEvent only notes the press; it enters the change record here, on the next running
    // frame. The raised mark then blocks further presses until LoadLevel or StartLevel clears it.
    if (mBuildRequest) {
        changes.mFlags |= CGameEngineChanges::kBuildRequest;
        mBuildRequest = false;
        mBuildRequestRaised = true;
    }
    mTutorials.Update(changes, mClock);
    if (!mLevel.IsOver()) {
        mTips.Update(changes, mClock);
        mLevel.Update(changes, mClock);
        mMedals.Update(changes);
    }
    if (changes.mFlags != 0)
        Notify(changes);
}

// The interface and the application hold the one game timer independently, and it restarts only
// when neither does. If both pause and the application resumes, the timer stays stopped until
// ResumeGame; in the opposite order it waits for ResumeApplication.
void CGameEngine::PauseGame()
{
    if (!mUiPaused)
        mClock.Pause();
    mUiPaused = true;
}

void CGameEngine::ResumeGame()
{
    if (mUiPaused && !mAppPaused)
        mClock.Start();
    mUiPaused = false;
}

void CGameEngine::PauseApplication()
{
    if (!mAppPaused)
        mClock.Pause();
    // Sounds follow the application's pause alone; PauseGame leaves them playing.
    SetSoundsPaused(true);
    mAppPaused = true;
}

void CGameEngine::ResumeApplication()
{
    if (mAppPaused && !mUiPaused)
        mClock.Start();
    SetSoundsPaused(false);
    mAppPaused = false;
}

bool CGameEngine::DispatchEvent(const tutorials::CCustomEvent& event)
{
    if (mEventListener)
        mEventListener->OnEvent(event);
    // During a pause the event is answered with true and reaches neither tips, medals nor
    // tutorials, though the listener has seen it. Once the level is over, medals and tutorials get
    // events even while paused.
    if (mClock.IsPaused() && !mLevel.IsOver())
        return true;
    if (!mLevel.IsOver())
        mTips.DispatchEvent(event);
    if (IsFinalBuildPress(event))
        mBuildRequest = true;
    mMedals.OnEvent(event);
    return mTutorials.FilterEvent(event);
}

bool CGameEngine::IsFinalBuildPress(const tutorials::CCustomEvent& event) const
{
    // Two presses before the next Update both pass, since the raised mark is set there, but they
    // share one flag and make one request. The window is tested before its name is read.
    return mLevel.mLevelNumber == kFinalLevel && !mLevel.IsOver() && !mBuildRequestRaised &&
           event.mCode == tutorials::kEventButtonPressed && event.mWindow && event.mWindow->GetName() == "Button_Build";
}

void CGameEngine::ApplyOptions(bool fullScreen, bool muted, int soundVolume, int musicVolume)
{
    if (TApplication* application = TApplication::Instance()) {
        if (application->IsFullScreen() != fullScreen)
            application->SetFullScreen(fullScreen);
    }
    // Kept before the early return, so GetOptions reports the chosen volumes even without a sound
    // manager.
    mSoundVolume = soundVolume;
    mMusicVolume = musicVolume;
    if (!mSoundManager)
        return;
    mSoundManager->SetMasterVolume(muted ? 0.0f : 1.0f);
    // Options are in thousandths and the sound manager takes fractions, so the default of 750
    // becomes 0.75.
    mSoundManager->SetGroupVolume(kEffectsGroup, static_cast<float>(soundVolume) / 1000.0f);
    mSoundManager->SetGroupVolume(kMusicGroup, static_cast<float>(musicVolume) / 1000.0f);
}

void CGameEngine::ApplyProfileOptions(const CProfile& profile)
{
    ApplyOptions(profile.GetInt("fullscreen", 1) == 1, profile.GetInt("muteall", 0) == 1,
                 profile.GetInt("svolume", 750), profile.GetInt("mvolume", 750));
}

void CGameEngine::GetOptions(bool& fullScreen, bool& muted, int& soundVolume, int& musicVolume) const
{
    const TApplication* application = TApplication::Instance();
    fullScreen = application && application->IsFullScreen();
    muted = IsMuted();
    soundVolume = mSoundVolume;
    musicVolume = mMusicVolume;
}

void CGameEngine::SetMuted(bool muted)
{
    // Muting goes through the master volume, so the effects and music volumes need not be
    // remembered and restored.
    if (mSoundManager)
        mSoundManager->SetMasterVolume(muted ? 0.0f : 1.0f);
}

bool CGameEngine::IsMuted() const
{
    return mSoundManager && mSoundManager->GetGroupVolume(kEveryGroup) == 0.0f;
}

void CGameEngine::SetSoundVolume(float volume)
{
    // Takes the fraction directly and leaves mSoundVolume alone, so GetOptions goes on reporting
    // the volume last given to ApplyOptions. SetMusicVolume works alike.
    if (mSoundManager)
        mSoundManager->SetGroupVolume(kEffectsGroup, volume);
}

void CGameEngine::SetMusicVolume(float volume)
{
    if (mSoundManager)
        mSoundManager->SetGroupVolume(kMusicGroup, volume);
}

void CGameEngine::SetSoundsPaused(bool paused)
{
    if (mSoundManager)
        mSoundManager->PauseGroup(paused, kEveryGroup);
    mSoundsPaused = paused;
}

void CGameEngine::StopAllSounds()
{
    Report(CSoundListener::kStopAll, TString());
    if (mSoundManager)
        mSoundManager->StopGroup(kEveryGroup);
}

namespace {

// True means that the sound was found and asked to play. When it is null, the caller's instance
// pointer is left untouched.
bool Play(const std::shared_ptr<TSound>& sound, bool loop, std::shared_ptr<TSoundInstance>* instance)
{
    if (!sound)
        return false;
    std::shared_ptr<TSoundInstance> played = sound->Play(loop);
    if (instance)
        *instance = played;
    return true;
}

} // namespace

bool CGameEngine::PlaySound(uint32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance)
{
    // Reported before the lookup, so the listener also hears of requests for sounds that are not
    // found.
    Report(loop ? CSoundListener::kLoop : CSoundListener::kPlay, id);
    return Play(mAssets->FindSound(id), loop, instance);
}

bool CGameEngine::PlayMusic(uint32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance)
{
    return PlaySound(id, loop, instance);
}

bool CGameEngine::PlaySoundByName(const TString& name, bool loop, std::shared_ptr<TSoundInstance>* instance)
{
    Report(loop ? CSoundListener::kLoop : CSoundListener::kPlay, name);
    return Play(mAssets->FindSoundByName(name), loop, instance);
}

bool CGameEngine::StopSound(uint32_t id)
{
    Report(CSoundListener::kStop, id);
    const std::shared_ptr<TSound> sound = mAssets->FindSound(id);
    return sound && sound->StopAllInstances();
}

bool CGameEngine::StopMusic(uint32_t id)
{
    return StopSound(id);
}

bool CGameEngine::StartLoopSound(const TString& name)
{
    Report(CSoundListener::kStartLoop, name);
    for (TLoopSound& slot : mLoopSounds) {
        // One playing instance is shared per name. After two starts the count is 2, so the first
        // StopLoopSound leaves the sound running and the second ends it.
        if (slot.mInUse && slot.mName == name) {
            ++slot.mReferences;
            return true;
        }
    }
    const std::shared_ptr<TSound> sound = mAssets->FindSoundByName(name);
    if (!sound)
        return false;
    for (TLoopSound& slot : mLoopSounds) {
        if (slot.mInUse)
            continue;
        slot.mInUse = true;
        slot.mReferences = 1;
        slot.mName = name;
        slot.mInstance = sound->Play(true);
        return true;
    }
    // Every slot is taken by another name, so the loop is not started.
    return false;
}

bool CGameEngine::StopLoopSound(const TString& name)
{
    Report(CSoundListener::kStopLoop, name);
    for (TLoopSound& slot : mLoopSounds) {
        if (!slot.mInUse || !(slot.mName == name))
            continue;
        if (--slot.mReferences < 1)
            slot.Free();
        return true;
    }
    return false;
}

void CGameEngine::StopAllLoopSounds()
{
    Report(CSoundListener::kStopLoops, TString());
    // Frees the slots whatever their reference counts, so a StopLoopSound that follows finds
    // nothing and returns false.
    for (TLoopSound& slot : mLoopSounds)
        slot.Free();
}

void CGameEngine::TLoopSound::Free()
{
    if (mInstance)
        mInstance->Stop();
    mInstance.reset();
    // The name and count may stay stale, because both are read only for slots in use and
    // StartLoopSound sets them anew.
    mInUse = false;
}

void CGameEngine::SetSoundListener(CSoundListener* listener)
{
    // The listener is not owned and outlives engine resets in this pointer, so whoever registers
    // one must pass null before destroying it.
    sSoundListener = listener;
}

void CGameEngine::SelectTutorial(int number)
{
    mTutorials.ReadEnabledSetting();
    // Callers count tutorials from 1 and the list counts from 0, so 3 selects 2, while -1 is
    // passed on unchanged.
    mTutorials.SelectTutorial(number == -1 ? -1 : number - 1);
    mTips.ReadEnabledSetting();
}

void CGameEngine::EnableTip(int id)
{
    mTips.EnableTip(id, true);
}

CMaterial* CGameEngine::GetMaterial(uint32_t id)
{
    return mLevel.mMaterials.GetMaterial(id);
}

int CGameEngine::GetCommitables(std::vector<CLevelCommitable*>* out, bool clearFirst)
{
    return mLevel.mCommitables.GetActive(out, clearFirst);
}

int32_t CGameEngine::AssignWorkersToStructure(uint32_t typeCode, CStructure* structure, int32_t count)
{
    return mLevel.mWorkers.AssignWorkers(typeCode, structure, count);
}

int32_t CGameEngine::ReleaseWorkersFromStructure(uint32_t typeCode, CStructure* structure, int32_t count)
{
    return mLevel.mWorkers.ReleaseWorkers(typeCode, structure, count);
}

int32_t CGameEngine::AssignWorkersToEntity(uint32_t typeCode, CMapEntity* entity, int32_t count)
{
    // The kind check is what makes the cast below valid; other entities, and null, get 0 workers.
    // ReleaseWorkersFromEntity follows the same rule.
    if (!entity || entity->GetKind() != CMapEntity::kFruitTree)
        return 0;
    return mLevel.mWorkers.AssignWorkersToFruitTree(typeCode, static_cast<CLevelMapFruitTree*>(entity), count);
}

int32_t CGameEngine::ReleaseWorkersFromEntity(uint32_t typeCode, CMapEntity* entity, int32_t count)
{
    if (!entity || entity->GetKind() != CMapEntity::kFruitTree)
        return 0;
    return mLevel.mWorkers.ReleaseWorkersFromFruitTree(typeCode, static_cast<CLevelMapFruitTree*>(entity), count);
}

} // namespace engine

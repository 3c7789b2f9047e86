#pragma once
// The game rules engine: the one object through which the screens reach the
// rules. It owns the game's clock, random generator, profiles, the running
// level and its tutorial, tip and medal managers; once per frame it gathers
// what changed into one change record for its observers. It also keeps the
// level checkpoint and offers the screens a small sound and options
// interface.
#include "core/platform/random.h"
#include "core/platform/string.h"
#include "game/core/core.h"
#include "game/core/coreparser.h"
#include "game/core/level.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameclock.h"
#include "game/engine/level.h"
#include "game/engine/medalmanager.h"
#include "game/engine/profiles.h"
#include "game/engine/subject.h"
#include "game/engine/uistate.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/tutorials/tutorialtipmanager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TPrefsDB;
class TSoundInstance;
class TSoundManager;
class TWindow;

namespace tutorials {
class CCustomEvent;
}

namespace engine {

class CMetrics;
class CSoundListener;

// The "cheatmode" setting: the debug keys and shortcuts act only with it.
bool IsCheatMode();

class CGameEngine : public patterns::CSubject {
public:
    static constexpr int kLoopSoundSlots = 64;
    static constexpr int kLastLevel = 35;

    // Publishes itself; the global accessors reach this engine until it is
    // destroyed.
    CGameEngine();
    ~CGameEngine() override;

    // Opens "user:prefsdb.dat", gives the profiles their rows, takes the
    // sound manager, resets the clock with game time held by a UI pause and
    // gives the window script the math library.
    void Init();
    // Closes the preferences store and releases the loop sounds; once, at
    // program exit.
    void Shutdown();

    // The loading steps, in the order the screens call them. Every failure
    // is reported once through PostLoadFailure.
    void LoadCommonAssets();
    bool LoadMedals(const char* fileName);
    bool LoadGameData(const char* mainFile, const char* structuresFile, const char* storyFile);
    bool LoadGameDataStep(int& progress);
    bool LoadGameAssetsStep(int& progress);
    // Reads the level file; a resumed level takes its file name from the
    // checkpoint instead of the one given.
    void LoadLevel(const char* fileName, int levelNumber, bool resume);
    core::CLevel* LoadLevelStep(int& progress);
    // Once the level's assets are in, the level starts, or is read back from
    // the checkpoint when resuming.
    void LoadLevelAssetsStep(int& progress, bool resume);
    // Starts the level afresh: the level, the medals' level state and the UI
    // state are reset and every tip is out.
    void StartLevel();
    bool IsLevelDataLoaded() const { return mLevelDataLoaded; }

    // Writes the running level into the current profile's row, every
    // record or none; false when a record was not stored or the file could
    // not be written.
    bool SaveCheckpoint();
    // Reads it back; false when a record is missing or damaged.
    bool LoadCheckpoint();

    // What a won level earned beyond its score: the royal seal for the
    // first time, which opens the story's chateau part, as the last level
    // does too.
    struct TWonLevel {
        bool mSealNewlyEarned = false;
        bool mOpenChateauPart = false;
    };
    // The running level was won: its score (CLevelScore) goes into the
    // current profile with the level reached, the game completed after the
    // last level and the end of a checkpoint of the level, all in one
    // commit. A win the file refuses waits for StoreUnstoredWin, so that
    // nothing of it is lost while the game runs. Without a profile nothing
    // is stored and nothing is earned.
    TWonLevel StoreWin();
    // Stores the win the file refused before; true once none waits.
    bool StoreUnstoredWin();
    bool HasUnstoredWin() const { return mUnstoredWin.has_value(); }
    // The running level was lost: a checkpoint the current profile holds
    // of it would resume a finished level, so it goes.
    void DropCheckpointOfEndedLevel();
    // The window manager's quit message. A failed load posts it, and so
    // does the player leaving the game.
    void PostLoadFailure();
    // A load failed (a data file, a screen's script): logs what, remembers
    // it and posts the quit message, after which the program names the log
    // to the player.
    void ReportLoadFailure(const TString& what);
    // How many load failures were posted so far; a screen that loads step
    // by step compares it to stop at the first failure.
    int GetLoadFailureCount() const { return mLoadFailures; }
    // A load failed since the start: the program says so once it has ended.
    bool HasLoadFailed() const { return mLoadFailed; }
    // A resume found the checkpoint unusable (its level is no level of the
    // game, or its records cannot be read) and dropped it: the level can
    // only be played from its start. Answers once per refusal.
    bool TakeRefusedCheckpoint();

    // The frame step: clock, listener, then (unless paused while the level
    // runs) the tutorials, tips, level and medals; observers hear the record
    // when a bit is set.
    void Update();

    // Two independent pause sources hold game time; time runs only when
    // neither holds it.
    void PauseGame();
    void ResumeGame();
    void PauseApplication();
    void ResumeApplication();
    bool IsUiPaused() const { return mUiPaused; }
    bool IsAppPaused() const { return mAppPaused; }

    // Gives a game event to the listener, then (unless the game is paused
    // while the level runs) to the tips, the medals and the tutorials; false
    // when the tutorial refuses the action.
    bool DispatchEvent(const tutorials::CCustomEvent& event);

    // Options and sound. Group 1 is effects, 2 music.
    void ApplyOptions(bool fullScreen, bool muted, int soundVolume, int musicVolume);
    void ApplyProfileOptions(const CProfile& profile);
    void GetOptions(bool& fullScreen, bool& muted, int& soundVolume, int& musicVolume) const;
    void SetMuted(bool muted);
    bool IsMuted() const;
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void SetSoundsPaused(bool paused);
    bool AreSoundsPaused() const { return mSoundsPaused; }
    void StopAllSounds();
    // By four-character id from the asset table; false when it is unknown.
    bool PlaySound(uint32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    bool PlayMusic(uint32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    bool PlaySoundByName(const TString& name, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    // False when the id is unknown or nothing of it was playing.
    bool StopSound(uint32_t id);
    bool StopMusic(uint32_t id);
    // Loop sounds are shared by name and counted: the sound stops when the
    // last holder lets it go. False when the name is unknown or all 64 slots
    // are taken.
    bool StartLoopSound(const TString& name);
    bool StopLoopSound(const TString& name);
    void StopAllLoopSounds();
    // One listener for the whole program (it outlives engine restarts);
    // null stops the reports.
    static void SetSoundListener(CSoundListener* listener);

    // Runs the text, then the file, in the window script: with the window as
    // the script's current window, or in the script's own state without one.
    static void RunScript(TWindow* window, const TString& text, const TString& file);

    // Re-reads "tutsenabled", selects tutorial n (1-based; -1 for none) and
    // re-reads "tipsenabled".
    void SelectTutorial(int number);
    // A tutorial runs and the player has tutorials enabled: workers and
    // support levels then work faster.
    bool IsTutorialRunning() const { return mTutorials.IsRunning() && mTutorials.IsEnabled(); }
    // The debug switch that finishes a work phase on every update; it acts
    // only under "cheatmode".
    void SetInstantCompletion(bool on) { mInstantCompletion = on; }
    bool IsInstantCompletion() const { return mInstantCompletion && IsCheatMode(); }
    void EnableTip(int id);

    // The running level's material of the four-character id; null when the
    // level has none.
    CMaterial* GetMaterial(uint32_t id);
    // Copies the level's pending effects (commitables) into the list;
    // answers how many there are.
    int GetCommitables(std::vector<CLevelCommitable*>* out, bool clearFirst);
    // Sends up to count free workers of the type to the site, or takes up
    // to count of its workers of the type back; answers how many moved.
    int32_t AssignWorkersToStructure(uint32_t typeCode, CStructure* structure, int32_t count);
    int32_t ReleaseWorkersFromStructure(uint32_t typeCode, CStructure* structure, int32_t count);
    // The same for a fruit tree; any other entity takes and gives none.
    int32_t AssignWorkersToEntity(uint32_t typeCode, CMapEntity* entity, int32_t count);
    int32_t ReleaseWorkersFromEntity(uint32_t typeCode, CMapEntity* entity, int32_t count);

    // Counts, money and times in the forms the string tables give.
    static TString FormatNumber(int32_t value);
    static TString FormatMoney(int32_t value);
    static TString FormatTime(int32_t seconds);

    // The metrics listener: sees every game event first, runs every frame.
    void SetEventListener(CMetrics* listener) { mEventListener = listener; }
    CMetrics* GetEventListener() const { return mEventListener; }

    CAssetManager& GetAssets() { return *mAssets; }
    CGameClock& GetClock() { return mClock; }
    TRandom& GetRandom() { return mRandom; }
    CProfiles& GetProfiles() { return *mProfiles; }
    CUiState& GetUiState() { return mUiState; }
    CMedalManager& GetMedals() { return mMedals; }
    CTutorialManager& GetTutorials() { return mTutorials; }
    CTutorialTipManager& GetTips() { return mTips; }
    int GetLevelNumber() const { return mLevelNumber; }
    // The current profile's stored checkpoint was taken in the level now
    // loaded: its resume would load the same level file.
    bool IsCheckpointOfLoadedLevel();
    // ... in the level of that file ("levels/level%d.map").
    bool IsCheckpointOf(const char* levelFile);

    // The running level, its stock and its workforce, the game data and the
    // level data of the published engine.
    static CLevel* GetLevel();
    static CMaterialManager* GetMaterialManager();
    static CWorkerManager* GetWorkerManager();
    static core::CCore* GetCore();
    static core::CLevel* GetLevelData();
    // The preferences store opened by Init; null before and after.
    static TPrefsDB* GetPrefsDB();

private:
    struct TLoopSound {
        // Kept after StopAllLoopSounds frees the slot.
        TString mName;
        std::shared_ptr<TSoundInstance> mInstance;
        int32_t mReferences = 0;
        bool mInUse = false;

        // Silences the sound and frees the slot; a free slot stays as it is.
        void Free();
    };

    bool mInstantCompletion = false;
    // Raised by the final level's build check; the next Update reports it.
    bool mBuildRequest = false;
    bool mBuildRequestRaised = false;
    int32_t mSoundVolume = 0;
    int32_t mMusicVolume = 0;
    // A won level as the profile stores it.
    struct TWin {
        int mLevel = 0;
        int mScore = 0;
        int mTime = 0;
        bool mQuality = false;
        bool mLastLevel = false;
        bool mEndCheckpoint = false;
    };

    // Logs why, drops the current profile's checkpoint and remembers it.
    void RefuseCheckpoint(const TString& reason);
    // The profile holds a checkpoint taken in the level now loaded, which
    // finishing that level, won or lost, makes stale.
    bool HoldsCheckpointOfLoadedLevel(const CProfile& profile);
    bool IsFinalBuildPress(const tutorials::CCustomEvent& event) const;
    // The record "engine": the level file's name with its terminator.
    bool SaveEngineRecord(CSerializableBuffer& buffer);
    // The level file name of the checkpoint; false when the record is
    // missing or its name does not fit the level data's name field.
    bool ReadEngineRecord(char (&fileName)[core::CLevel::kMaxFileName + 1]);

    std::unique_ptr<core::CCore> mCore;
    core::CCoreParser mParser;
    int32_t mLevelNumber = 0;
    std::unique_ptr<core::CLevel> mLevelData;
    bool mLevelDataLoaded = false;
    int mLoadFailures = 0;
    bool mLoadFailed = false;
    bool mCheckpointRefused = false;
    // The win the file could not take, kept until it does.
    std::optional<TWin> mUnstoredWin;
    std::unique_ptr<CAssetManager> mAssets;
    bool mUiPaused = false;
    bool mAppPaused = false;
    CGameClock mClock;
    TRandom mRandom;
    TSoundManager* mSoundManager = nullptr;
    bool mSoundsPaused = false;
    TLoopSound mLoopSounds[kLoopSoundSlots];
    std::unique_ptr<CProfiles> mProfiles;
    CLevel mLevel;
    CTutorialManager mTutorials;
    CTutorialTipManager mTips;
    CMedalManager mMedals;
    CMetrics* mEventListener = nullptr;
    CUiState mUiState;
    std::unique_ptr<TPrefsDB> mPrefsDB;
};

// The published engine; the program's one engine is built on first use.
CGameEngine& GetGameEngine();
// Destroys the program's engine and builds a fresh one (tests).
void ResetGameEngine();

} // namespace engine

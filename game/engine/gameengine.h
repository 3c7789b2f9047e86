#pragma once
// The game rules engine: the one object through which the screens reach the
// rules. It owns the game's clock, random generator, profiles, the running
// level and its tutorial, tip and medal managers; once per frame it gathers
// what changed into one change record for its observers. It also keeps the
// level checkpoint and offers the screens a small sound and options
// interface.
#include "core/platform/random.h"
#include "core/platform/string.h"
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

class TPrefsDB;
class TSoundInstance;
class TSoundManager;
class TWindow;

namespace tutorials {
class CCustomEvent;
}

namespace engine {

class CMetrics;

class CGameEngine : public patterns::CSubject {
public:
    static constexpr int kLoopSoundSlots = 64;

    // Publishes itself; the global accessors reach this engine until it is
    // destroyed.
    CGameEngine();
    ~CGameEngine() override;

    // Opens "user:prefsdb.dat", gives the profiles their rows, takes the
    // sound manager and resets the clock with game time held by a UI pause.
    void Init();
    // Closes the preferences store and releases the loop sounds; once, at
    // program exit.
    void Shutdown();

    // Starts the level afresh: the level, the medals' level state and the UI
    // state are reset and every tip is out.
    void StartLevel();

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
    void StopAllSounds();
    // By four-character id from the asset table; false when it is unknown.
    bool PlaySound(int32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    bool PlayMusic(int32_t id, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    bool PlaySoundByName(const TString& name, bool loop, std::shared_ptr<TSoundInstance>* instance = nullptr);
    // False when the id is unknown or nothing of it was playing.
    bool StopSound(int32_t id);
    bool StopMusic(int32_t id);
    // Loop sounds are shared by name and counted: the sound stops when the
    // last holder lets it go. False when the name is unknown or all 64 slots
    // are taken.
    bool StartLoopSound(const TString& name);
    bool StopLoopSound(const TString& name);
    void StopAllLoopSounds();

    // Re-reads "tutsenabled", selects tutorial n (1-based; -1 for none) and
    // re-reads "tipsenabled".
    void SelectTutorial(int number);
    void EnableTip(int id);

    // Counts, money and times in the forms the string tables give.
    static TString FormatNumber(int32_t value);
    static TString FormatMoney(int32_t value);
    static TString FormatTime(int32_t seconds);

    // The metrics listener: sees every game event first, runs every frame.
    void SetEventListener(CMetrics* listener) { mEventListener = listener; }

    CAssetManager& GetAssets() { return *mAssets; }
    CGameClock& GetClock() { return mClock; }
    TRandom& GetRandom() { return mRandom; }
    CProfiles& GetProfiles() { return *mProfiles; }
    CUiState& GetUiState() { return mUiState; }
    CMedalManager& GetMedals() { return mMedals; }
    CTutorialManager& GetTutorials() { return mTutorials; }
    CTutorialTipManager& GetTips() { return mTips; }
    int GetLevelNumber() const { return mLevelNumber; }

    // The running level of the published engine.
    static CLevel* GetLevel();
    // The preferences store opened by Init; null before and after.
    static TPrefsDB* GetPrefsDB();

private:
    struct TLoopSound {
        // Kept after StopAllLoopSounds frees the slot.
        TString mName;
        std::shared_ptr<TSoundInstance> mInstance;
        int32_t mReferences = 0;
        bool mInUse = false;
    };

    // Raised by the final level's build check; the next Update reports it.
    bool mBuildRequest = false;
    bool mBuildRequestRaised = false;
    int32_t mSoundVolume = 0;
    int32_t mMusicVolume = 0;
    int32_t mLevelNumber = 0;
    bool mLevelDataLoaded = false;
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

// The "cheatmode" setting: the debug keys and shortcuts act only with it.
bool IsCheatMode();

} // namespace engine

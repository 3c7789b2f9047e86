#pragma once
// The platform object: the program's folders, command line, single-instance
// guard, version, engine time, random generator, task list and the managers
// it creates (window, assets, strings, sound). One instance, from the start
// of EngineMain to the end of shutdown. The main window and its event pump
// are members added by the window layer.
#include "core/platform/random.h"
#include "core/platform/string.h"
#include "core/platform/tasklist.h"
#include "port/system/instanceguard.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class TAssetManager;
class TSoundManager;
class TStringTable;
class TWindowManager;

class TWinPlatform {
public:
    TWinPlatform(const TString& commandLine, int showCommand, bool skipInstanceCheck);
    ~TWinPlatform();
    TWinPlatform(const TWinPlatform&) = delete;
    TWinPlatform& operator=(const TWinPlatform&) = delete;

    // The one platform object; null outside its life.
    static TWinPlatform* Instance();

    // True when another instance holds the single-instance guard; the
    // program then ends at once with status 0.
    bool IsSecondInstance() const { return mSecondInstance; }

    // Chooses the user, common and desktop folders and applies "-wd=".
    void ChooseDataFolders(const TString& gameName);

    // The platform's side of a setting change.
    void ApplyConfig(const TString& name, const TString& value);

    // Engine milliseconds since the platform was built.
    unsigned GetTimer() const;

    const TString& GetCommandLine() const { return mCommandLine; }

    int mShowCommand;
    bool mChildMode = false;
    bool mHostTestMode = false;
    float mViewportScale = 1.0f;
    bool mCursorShown = true;
    TString mAssetFolder;
    TString mProgramFolder;
    TString mProgramFile;
    TString mUserDataFolder;
    TString mCommonDataFolder;
    TString mDesktopFolder;
    TString mStartupFolder;
    unsigned mStartTime = 0;
    int mTimeOffset = 0;
    TWindowManager* mWindowManager = nullptr;
    TAssetManager* mAssetManager = nullptr;
    TStringTable* mStringTable = nullptr;
    TSoundManager* mSoundManager = nullptr;
    TRandom mRandom;
    TTaskList mTasks;
    TString mGameName;
    TString mVersion;
    TString mInternalName;
    bool mUtf8Mode = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;

private:
    void StartCursorThread();
    void StopCursorThread();
    void CursorThreadMain();

    TString mCommandLine;
    TInstanceGuard mInstanceGuard;
    bool mSecondInstance = false;
    std::thread mCursorThread;
    std::mutex mCursorLock;
    std::condition_variable mCursorWake;
    bool mCursorThreadStop = false;
};

// True when the command line holds "-pq=".
bool HasPqOption();

// The single-instance name of a program path: lower case, without "/", "\"
// and ":".
TString MakeInstanceName(const TString& programFile);

// Systems before 6.1 need a thread that draws the mouse cursor.
bool NeedsCursorThread(int major, int minor);

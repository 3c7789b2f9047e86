// The platform object.
#include "core/platform/winplatform.h"

#include "core/graphics/platform.h"
#include "core/platform/assetmanager.h"
#include "core/platform/log.h"
#include "core/platform/nativepath.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/services/portalbridge.h"
#include "core/sound/soundmanager.h"
#include "core/windows/windowmanager.h"
#include "port/system/datafolders.h"
#include "port/system/largeblocks.h"
#include "port/system/programpath.h"
#include "port/system/systeminfo.h"
#include "port/system/systemtime.h"

#include <cctype>
#include <climits>
#include <unistd.h>

namespace {

TWinPlatform* gPlatform = nullptr;

// The longest instance name kept; the tail of a longer one is used.
constexpr unsigned kMaxInstanceName = 200;

TString CurrentFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof(buffer)) ? TString(buffer) : TString();
}

// The text of a "-wd=" switch: a quoted path, or the first word.
TString WorkingFolderSwitch(const TString& commandLine)
{
    const int at = commandLine.Find("-wd=");
    if (at < 0)
        return TString();
    TString rest = commandLine.Substring(static_cast<unsigned>(at) + 4);
    if (rest.CharAt(0) == '"') {
        rest.Erase(0, 1);
        const int quote = rest.FindChar('"');
        return quote >= 0 ? rest.Substring(0, quote) : rest;
    }
    const int space = rest.FindChar(' ');
    return space >= 0 ? rest.Substring(0, space) : rest;
}

// The folder of the player's data: the publisher's folder of the game, or
// the program's own when the system names none or it cannot be made.
TString UserDataFolder(const TString& gameName, const TString& programFolder)
{
    const TString user = GetPublisherDataFolder(false, gameName);
    return user.IsEmpty() ? programFolder : user;
}

} // namespace

TWinPlatform::TWinPlatform(const TString& commandLine, int showCommand, bool skipInstanceCheck)
    : mShowCommand(showCommand), mCommandLine(commandLine)
{
    KeepLargeBlocksFresh();
    gPlatform = this;
    mUtf8Mode = IsEnabled("utf8mode");

    mWindowManager = new TWindowManager;
    mAssetManager = new TAssetManager;
    mStringTable = new TStringTable;

    mProgramFile = TString(GetProgramPath().c_str());
    mProgramFolder = TString(GetProgramFolder().c_str());
    mStartupFolder = CurrentFolder();
    if (chdir(mProgramFolder.CStr()) != 0)
        WriteLog("ERROR: cannot switch to the program folder %s", mProgramFolder.CStr());

    mAssetFolder = mProgramFolder.Concat("assets/");
    mStartTime = GetSystemMilliseconds();
    mTimeOffset = 0;
    mUserDataFolder = mProgramFolder;
    mCommonDataFolder = mProgramFolder;
    mDesktopFolder = mProgramFolder;

    const TProductVersion version = GetProductVersion();
    mVersion.Printf("%d.%d.%d.%d", version.mMajor, version.mMinor, version.mPatch, version.mTweak);
    const char* productName = version.mProductName;
    while (*productName && std::isspace(static_cast<unsigned char>(*productName)))
        ++productName;
    mGameName = GetConfig("gamename", productName);
    mInternalName = version.mInternalName;
    if (mGameName.IsEmpty())
        mGameName = GetConfig("gamename", "Wickyard Application");

    // Without a runtime folder the lock lives beside the store, in the data
    // folder the game will use, whatever the environment names. Copies
    // started with "--multiple" take it too, to learn whether another one
    // runs.
    const bool multiple = mCommandLine.Find("--multiple") >= 0;
    if (!skipInstanceCheck || multiple) {
        const TString name = MakeInstanceName(mProgramFile);
        const TString folder = UserDataFolder(mGameName, mProgramFolder);
        if (!mInstanceGuard.Acquire(name.CStr(), folder.CStr())) {
            mAnotherInstanceRuns = true;
            if (!skipInstanceCheck) {
                mSecondInstance = true;
                return;
            }
        }
    }

    const TOsVersion os = GetOsVersion();
    if (NeedsCursorThread(os.mMajor, os.mMinor))
        mCursorThread.Start();
}

TWinPlatform::~TWinPlatform()
{
    mCursorThread.Stop();
    mInstanceGuard.Release();
    delete mSoundManager;
    delete mStringTable;
    delete mAssetManager;
    delete mWindowManager;
    if (gPlatform == this)
        gPlatform = nullptr;
    // The portal state belongs to this run; a later run in the same process
    // starts afresh.
    ResetPortalBridge();
}

TWinPlatform* TWinPlatform::Instance()
{
    return gPlatform;
}

void TWinPlatform::ChooseDataFolders(const TString& gameName)
{
    if (!mChildMode || HasPqOption()) {
        mUserDataFolder = UserDataFolder(gameName, mProgramFolder);
        const TString common = GetPublisherDataFolder(true, gameName);
        mCommonDataFolder = common.IsEmpty() ? mUserDataFolder : common;
        const TString desktop = GetDesktopFolder();
        mDesktopFolder = desktop.IsEmpty() ? mUserDataFolder : desktop;
    }
    for (TString* folder : {&mUserDataFolder, &mCommonDataFolder}) {
        if (folder->Length() > 1 && folder->CharAt(folder->Length() - 1) == '/')
            folder->Erase(folder->Length() - 1);
    }
    const TString workingFolder = WorkingFolderSwitch(mCommandLine);
    if (!workingFolder.IsEmpty()) {
        WriteLog("Switching current directory to: %s", workingFolder.CStr());
        if (chdir(workingFolder.CStr()) != 0)
            WriteLog("ERROR: cannot switch to %s", workingFolder.CStr());
    }
}

void TWinPlatform::ApplyConfig(const TString& name, const TString& value)
{
    // The display layer does not read the setting when it is made; a value
    // stored before then waits for the next change.
    if (name == TString("vsync")) {
        if (TPlatform* display = TPlatform::Instance())
            display->SetVsync(value.ToInt() != 0);
    } else if (name == TString("memorymax"))
        SetLogFolder(TString::Format("__MEMORYMAX__=%d", value.ToInt()).CStr());
    else if (name == TString("viewportscale"))
        mViewportScale = value.ToFloat();
}

unsigned TWinPlatform::GetTimer() const
{
    return GetSystemMilliseconds() - mStartTime + static_cast<unsigned>(mTimeOffset) - GetPortalPausedMilliseconds();
}

bool HasPqOption()
{
    const TWinPlatform* platform = TWinPlatform::Instance();
    return platform && platform->GetCommandLine().Find("-pq=") >= 0;
}

TString MakeInstanceName(const TString& programFile)
{
    TString name = programFile;
    name.ToLower();
    for (const char* removed : {"/", "\\", ":"})
        name.Replace(removed, "", TString::kReplaceAll);
    if (name.Length() > kMaxInstanceName)
        name = name.Substring(name.Length() - kMaxInstanceName);
    return name;
}

bool NeedsCursorThread(int major, int minor)
{
    return !(major >= 6 && minor >= 1);
}

// The application object.
#include "core/platform/application.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/model.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmanager.h"
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/nativepath.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/winplatform.h"
#include "core/platform/xmlnode.h"
#include "core/services/foreglancehandler.h"
#include "core/services/portalbridge.h"
#include "core/services/postmetricshandler.h"
#include "core/services/simplehttp.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/windows/screen.h"
#include "core/windows/scriptcode.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "port/http/httptransfer.h"
#include "port/system/runtimerand.h"
#include "port/system/systemtime.h"

#include <cstring>
#include <vector>

namespace {

// Builds the program's services around a platform object, passes later calls through to it, and
// tears everything down again at exit. The constructor publishes this pointer first, then fills
// the settings, seeds the random generator and sets up data folders, string tables, asset kinds
// and metrics. Window, task, sound and clipboard calls then go through the platform object, which
// the destructor deletes. Settings outlive the platform, because the exit upload still reads them
// once it is gone. The free functions at the end apply a settings file and wait on a status by
// polling.
TApplication* gApplication = nullptr;

// The exit statistics sent at most.
constexpr int kExitStatisticsMaxBytes = 65536;
// The host for the exit statistics when no "site" setting names another.
constexpr char kDefaultSite[] = "www.moonquill.com";

// The word behind a switch, up to the next space.
TString SwitchWord(const TString& commandLine, const char* name)
{
    const int at = commandLine.Find(name);
    // An absent switch gives the same empty string as a switch followed directly by a space, so a
    // caller that must tell them apart searches for the switch first.
    if (at < 0)
        return TString();
    // Skips the switch itself. In "game -url=abc -w" the switch is found at 5 and is 5 long, so
    // the rest is "abc -w", and the space at 3 cuts it to "abc".
    const TString rest = commandLine.Substring(static_cast<unsigned>(at) + static_cast<unsigned>(std::strlen(name)));
    const int space = rest.FindChar(' ');
    return space >= 0 ? rest.Substring(0, space) : rest;
}

// Loads the main table, whose success also sets the window manager's script flag, and then adds
// further tables found in the user and common folders, user first.
void LoadStringTables(TStringTable* table, TWindowManager* windowManager)
{
    if (table->Load("strings.xml"))
        windowManager->SetScriptFlag(true);
    for (const char* prefix : {"user:", "common:"}) {
        // Enumerated names are compared from behind the prefix, so its length is needed to step
        // over it.
        const unsigned prefixLength = static_cast<unsigned>(std::strlen(prefix));
        TString name;
        while (FileEnumerate(prefix, name, false)) {
            // The test is case-sensitive: "user:strings_extra.xml" is compared from offset 5 as
            // "strings_extra.xml" and matches, while "user:Strings.xml" does not.
            if (std::strncmp(name.CStr() + prefixLength, "string", 6) == 0 && name.Find(".xml") >= 0)
                table->LoadFile(name);
        }
    }
}

} // namespace

TApplication::TApplication(TWinPlatform* platform)
{
    // Set before anything else so that code called during construction can already reach the
    // object through Instance().
    gApplication = this;
    // These defaults come before the settings file is applied, so the file can set the same names
    // again.
    SetConfig("memorymax", "100000000");
    SetConfig("texturememorymax", "100000000");

    const TString& commandLine = platform->GetCommandLine();
    if (commandLine.Find("-url=") >= 0)
        SetConfig("downloadurl", SwitchWord(commandLine, "-url="));
    if (commandLine.Find("--stringtest") >= 0)
        SetConfig("stringtest", "1");
    // Keeps the value "utf8mode" had before the settings file is read; a change made there does
    // not reach this copy.
    SetConfig("utf8modeinit", GetConfig("utf8mode", ""));

    // From here on the forwarding methods work; before this line they would go through a null
    // pointer.
    mPlatform = platform;

    uint32_t keys[4];
    for (uint32_t& key : keys) {
        const uint32_t r1 = static_cast<uint32_t>(RuntimeRand());
        const uint32_t r2 = static_cast<uint32_t>(RuntimeRand());
        const uint32_t r3 = static_cast<uint32_t>(RuntimeRand());
        // The product is a multiple of 8, so its low three bits are zero until the third number is
        // added. With 3, 5 and 17 the key is 3 * 8 * 5 + 2 = 122. Unsigned arithmetic makes
        // overflow wrap harmlessly.
        key = r1 * 8u * r2 + (r3 >> 3);
    }
    mPlatform->mRandom.SeedArray(keys, 4);

    mPlatform->mWindowManager->AttachScript(new TWindowScript);
    SetConfig("computerid", ComputeComputerId());

    ApplySettingsFile("::assets/settings.xml");

    // The folders must be known before the string tables are loaded, since that step enumerates
    // the "user:" and "common:" names.
    SetDataFolders(mPlatform->mUserDataFolder, mPlatform->mCommonDataFolder, mPlatform->mDesktopFolder);
    BuildAssetIndex();
    LoadStringTables(mPlatform->mStringTable, mPlatform->mWindowManager);

    SetConfig("buildtag", mPlatform->mInternalName);
    WriteLog("%s, version %s.", mPlatform->mGameName.CStr(), mPlatform->mVersion.CStr());
    // Name and version are copied into the settings as well; the exit upload takes the version
    // from there because the platform object no longer exists by then.
    SetConfig("gamename", mPlatform->mGameName);
    SetConfig("version", mPlatform->mVersion);

    // TAssetMap can load a file only once a kind is registered for its extension, so this happens
    // before any screen or level fills a map.
    RegisterOggDataSourceBuilder();
    RegisterSoundAssetKind();
    RegisterTextureAssetKinds();
    RegisterAnimatedTextureAssetKind();
    RegisterModelAssetKind();
    RegisterScriptCodeAssetKind();

    // Runs after the settings file has been applied, so the file can decide which metrics handler
    // is made.
    AddPendingPortalHandlers();
    CreateMetricsHandler();
}

// The order matters: windows and tasks go while sound, renderer and string table still exist, and
// the platform object goes after the managers it points to. Manager pointers are cleared after
// deletion, so a later getter call returns null rather than a dangling pointer.
TApplication::~TApplication()
{
    TWinPlatform* platform = mPlatform;
    delete platform->mWindowManager;
    platform->mWindowManager = nullptr;
    platform->mTasks.DeleteAll();
    delete platform->mSoundManager;
    platform->mSoundManager = nullptr;
    TRenderer::Shutdown();
    TGameState::Shutdown();
    // From here on Instance() returns null, so code run by the remaining deletions cannot reach
    // the application through it.
    gApplication = nullptr;
    delete platform->mStringTable;
    platform->mStringTable = nullptr;
    delete platform->mAssetManager;
    platform->mAssetManager = nullptr;
    delete platform;
    mPlatform = nullptr;
    // The upload needs the settings, the file functions and HTTP, so it must come before the three
    // shutdown steps below. It does not touch mPlatform, which is already null.
    if (IsEnabled("postmetrics"))
        UploadExitStatistics();
    // Every request has been released by now; a worker still winding down
    // keeps the HTTP library alive until the process ends.
    ShutdownHttp();
    ClearSettings();
    ClearFileIndex();
    mRestoreListeners.DeleteAll();
}

TApplication* TApplication::Instance()
{
    return gApplication;
}

unsigned TApplication::GetTimer() const
{
    return mPlatform->GetTimer();
}

void TApplication::Sleep(unsigned milliseconds)
{
    mPlatform->Sleep(milliseconds);
}

void TApplication::GetNextEvent(TPlatformEvent& event)
{
    mPlatform->GetNextEvent(event);
}

void TApplication::Quit(int exitCode)
{
    mPlatform->PostQuit(exitCode);
}

void TApplication::SetWindowTitle(const TString& text)
{
    mPlatform->SetWindowTitle(text);
}

bool TApplication::IsWindowForeground() const
{
    return mPlatform->IsWindowForeground();
}

bool TApplication::SetFullScreen(bool fullScreen)
{
    return mPlatform->SetFullScreen(fullScreen);
}

bool TApplication::IsFullScreen() const
{
    return mPlatform->IsFullScreen();
}

void TApplication::GetDisplayMode(int& width, int& height, bool& fullScreen) const
{
    mPlatform->GetDisplayMode(width, height, fullScreen);
}

// Installs and sizes a root screen if there is none yet; an existing screen is not resized here.
void TApplication::SetDisplay(int width, int height, bool fullScreen)
{
    TWindowManager* manager = mPlatform->mWindowManager;
    if (manager && !manager->GetScreen()) {
        TScreen* screen = new TScreen;
        manager->SetRootWindow(screen);
        screen->MoveTo(0, 0);
        screen->SetSize(width, height);
    }
    mPlatform->SetDisplay(width, height, fullScreen);
    TRenderer* renderer = TRenderer::Instance();
    // Replaces the top viewport instead of stacking another one, so repeated mode changes do not
    // make the stack grow.
    renderer->PopViewport();
    renderer->PushViewport(TRect(0, 0, width, height));
}

// Without a display the answer is false, the same as for a flip still in progress, so a loop
// waiting for true needs another way out.
bool TApplication::IsFlipComplete() const
{
    TPlatform* display = TPlatform::Instance();
    return display && display->IsPresentDone();
}

void TApplication::ReportOutOfVideoMemory()
{
    if (TPlatform* display = TPlatform::Instance())
        display->HandleOutOfVideoMemory();
}

bool TApplication::OpenUrl(const TString& address)
{
    return mPlatform->OpenUrl(address);
}

bool TApplication::StringToClipboard(const TString& text)
{
    return mPlatform->StringToClipboard(text);
}

TString TApplication::GetClipboardString()
{
    return mPlatform->GetClipboardString();
}

void TApplication::SetMousePosition(int x, int y)
{
    mPlatform->SetMousePosition(x, y);
}

void TApplication::SetMouseMode(int mode)
{
    mPlatform->SetMouseMode(mode);
}

int TApplication::GetMouseMode() const
{
    return mPlatform->GetMouseMode();
}

void TApplication::ShowMouseCursor(bool shown)
{
    // An unchanged state returns early, which spares the display a redundant call. A new state is
    // recorded even when there is no display to receive it.
    if (shown == mPlatform->mCursorShown)
        return;
    mPlatform->mCursorShown = shown;
    if (TPlatform* display = TPlatform::Instance())
        display->SetCursorVisible(shown);
}

void TApplication::SetMouseCursor(std::shared_ptr<TTexture> texture, int hotX, int hotY, bool secondary)
{
    mPlatform->SetMouseCursor(texture, hotX, hotY, secondary);
}

void TApplication::AddTask(TTask* task)
{
    mPlatform->mTasks.Add(task);
}

bool TApplication::RemoveTask(TTask* task)
{
    return mPlatform->mTasks.Remove(task);
}

// The list is a member of the platform object, so the pointer must not be kept beyond the
// application's shutdown.
TTaskList* TApplication::GetTaskList() const
{
    return &mPlatform->mTasks;
}

void TApplication::AddRestoreListener(TTask* task)
{
    mRestoreListeners.Add(task);
}

bool TApplication::RemoveRestoreListener(TTask* task)
{
    return mRestoreListeners.Remove(task);
}

void TApplication::RunRestoreListeners()
{
    mRestoreListeners.RunTasks(0);
}

TStringTable* TApplication::GetStringTable() const
{
    return mPlatform->mStringTable;
}

TAssetManager* TApplication::GetAssetManager() const
{
    return mPlatform->mAssetManager;
}

TWindowManager* TApplication::GetWindowManager() const
{
    return mPlatform->mWindowManager;
}

TSoundManager* TApplication::GetSoundManager() const
{
    return mPlatform->mSoundManager;
}

// The manager is created on the first call and reused afterwards, but Init runs on every call.
void TApplication::InitSound()
{
    if (!mPlatform->mSoundManager)
        mPlatform->mSoundManager = new TSoundManager;
    mPlatform->mSoundManager->Init();
}

TString TApplication::GetGameName() const
{
    return mPlatform->mGameName;
}

TString TApplication::GetVersion() const
{
    return mPlatform->mVersion;
}

uint32_t TApplication::Random()
{
    return mPlatform->mRandom.Next();
}

// The leading :: selects the free function; without it the method would call itself without end.
void TApplication::NewGuid(uint8_t guid[16])
{
    ::NewGuid(guid);
}

// "foreglance" wins when both settings are on. When neither yields a handler the flag stays false,
// so a later call can try again with changed settings.
void TApplication::CreateMetricsHandler()
{
    if (mMetricsHandlerCreated)
        return;
    TGameStateHandler* handler = nullptr;
    if (IsEnabled("foreglance"))
        handler = TForeglanceHandler::Create();
    else if (IsEnabled("postmetrics"))
        handler = TPostMetricsHandler::Create();
    mMetricsHandlerCreated = handler != nullptr;
    TGameState::Instance()->AddHandler(handler);
}

void TApplication::UploadExitStatistics()
{
    const TString metricsName("user:metrics.txt");
    TFile file;
    if (!FileExists(metricsName) || !file.Open(metricsName, kFileReadBinary))
        return;
    // One byte more than is ever read, all zero, so the text stays terminated even when 65536
    // bytes arrive.
    std::vector<char> bytes(kExitStatisticsMaxBytes + 1, '\0');
    const int read = file.Read(bytes.data(), kExitStatisticsMaxBytes);
    // Closed before the upload, so the file is no longer open when it is deleted below.
    file.Close();
    if (read <= 0)
        return;

    TSimpleHttp http;
    const TString address = TString::Format("http://%s/servlet/exitStats", GetConfig("site", kDefaultSite).CStr());
    http.SetRequest(address, true, nullptr);
    http.AddParameter("game", GetConfig("mqgamehandle", ""));
    http.AddParameter("game_version", GetConfig("version", ""));
    http.AddParameter("game_variant", "windows");
    http.AddParameter("guid", GetConfig("computerid", ""));
    http.AddParameter("game_data", TString(bytes.data(), static_cast<unsigned>(read)));
    http.Start(1);
    // A server that never answers must not keep the program from ending.
    const int status = WaitForStatus([&http] { return http.GetStatus(); }, kExitStatisticsLimit, kExitStatisticsPoll);
    // On a failure or timeout the file stays where it is, so the next exit can send it.
    if (status == TSimpleHttp::kDone)
        FileDelete(metricsName);
}

bool IsDisplayAvailable()
{
    TPlatform* display = TPlatform::Instance();
    return display && display->IsReady();
}

std::unique_ptr<TTextureData> CreateTextureData()
{
    return TPlatform::CreateTextureData();
}

void ApplySettingsFile(const TString& name)
{
    // The file as the player finds it, without the engine's own name prefix.
    const TString shown = name.Find("::") == 0 ? name.Substring(2) : name;
    if (!FileExists(name)) {
        WriteLog("No settings file %s; using the built-in settings.", shown.CStr());
        return;
    }
    TXmlNode document;
    document.LoadFile(name);
    TXmlNode* settings = document.FindChild("settings");
    // The load result is judged by its outcome: a file cut off in the middle leaves the element
    // unclosed, and then none of its settings are applied.
    if (!settings || !settings->IsClosed()) {
        WriteLog("ERROR: %s is damaged (%s); using the built-in settings.", shown.CStr(),
                 settings ? "the settings element is not closed" : "no settings element");
        return;
    }
    TString elementName;
    TXmlNode* element = nullptr;
    // Iteration keeps its position inside the node, so it is rewound before a walk over the
    // children.
    document.RewindChildren();
    while (document.NextChild(elementName, element)) {
        // Names starting with '?' or '!' are XML declarations and comments, not elements. A second
        // "settings" element is a different node and is reported as unknown.
        if (element != settings && elementName.CharAt(0) != '?' && elementName.CharAt(0) != '!')
            WriteLog("ERROR: %s: unknown element <%s> ignored.", shown.CStr(), elementName.CStr());
    }
    settings->RewindChildren();
    while (settings->NextChild(elementName, element)) {
        if (element->HasChildren()) {
            WriteLog("ERROR: %s: setting <%s> holds elements; ignored.", shown.CStr(), elementName.CStr());
            continue;
        }
        // Applied in document order, so a name given twice is set twice, the later value last.
        SetConfig(elementName, element->GetText());
    }
}

// Polls once before sleeping, so a finished status returns at once; a result of 0 means the time
// ran out. The limit counts sleeps, not the time spent in status(): with limit 100 and poll 30 it
// sleeps four times, 120 milliseconds in all. poll must be above 0, or an unchanging status would
// never end the loop.
int WaitForStatus(const std::function<int()>& status, unsigned limit, unsigned poll)
{
    int current = status();
    for (unsigned waited = 0; current == 0 && waited < limit; waited += poll) {
        SleepMilliseconds(poll);
        current = status();
    }
    return current;
}

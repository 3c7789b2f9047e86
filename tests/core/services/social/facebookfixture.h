#pragma once
// The social-network client set up as the game sets it up, on the manual
// time source, against the local fixture server, which answers the REST
// calls with recorded replies and checks each call on its own (fields,
// signature, call order). The queue is pumped by hand.
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/facebookrequest.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/script/lua.h"
#include "core/windows/modalwindow.h"
#include "core/windows/script.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "port/display/surface.h"
#include "port/system/systemtime.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/core/services/waitfor.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace facebookfixture {

using namespace WYFacebook;

constexpr char kApiKey[] = "0123456789abcdef0123456789abcdef";
constexpr char kAppId[] = "100000000000";
constexpr char kSecret[] = "sessionsecret";
constexpr unsigned kGameFlags = 0x17;

// Records what reaches the game-state handlers.
class TRecordingHandler : public TGameStateHandler {
public:
    explicit TRecordingHandler(std::vector<std::pair<std::string, std::string>>* calls) : mCalls(calls) {}
    bool SetState(const TString& key, const TString& value) override
    {
        mCalls->emplace_back(key.CStr(), value.CStr());
        return false;
    }
    std::vector<std::pair<std::string, std::string>>* mCalls;
};

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class TFacebookFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(mServer.Port(), 0);
        SetManualTime(1000000);
        SetLogFolder(mFolder.Path().c_str());
        ClearFileIndex();
        SetDataFolders((mFolder / "user").c_str(), (mFolder / "common").c_str(), (mFolder / "desktop").c_str());
        std::filesystem::create_directories(mFolder / "user");
        SetConfig("encryptionkey", "QuorvaneBldr");
        SetConfig("encryptionkeysuffix", "Mq7");
        SetConfig("installkey", "/Games/Wickyard");
        SetConfig("facebook", "1");
        SetConfig("facebookapiurl", mServer.Base().c_str());
        SetConfig("facebookweburl", mServer.Base().c_str());
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        ScanAssetFolder(MQ_ASSETS_DIR "/facebook", "facebook/");
        TGameState::Instance()->AddHandler(new TRecordingHandler(&mStates));
        mPrefs = std::make_unique<TPrefsDB>(false);
        mManager = TFacebookManager::Instance();
        mManager->Init(kAppId, kApiKey, TString(), mPrefs.get(), kGameFlags);
    }

    void TearDown() override
    {
        TFacebookManager::Shutdown();
        mPrefs.reset();
        delete mApplication;
        UseRealTime();
        SetLogFolder(nullptr);
    }

    void LogIn(const char* userId = "1234", const char* sessionKey = "sessionkey")
    {
        mManager->LoadSession(TString::Format("<session><userid>%s</userid><sessiontoken>%s</sessiontoken>"
                                              "<sessionsecret>%s</sessionsecret></session>",
                                              userId, sessionKey, kSecret));
    }

    // One run of the event pump's idle pass, 50 ms later.
    void Pump()
    {
        AdvanceManualTime(TFacebookManager::kPumpPeriod);
        mApplication->GetTaskList()->RunTasks(kIdlePass);
    }

    static int Finish(TFacebookRequest& request)
    {
        WaitFor([&request] { return request.GetStatus() != TFacebookRequest::kPending; });
        return request.GetStatus();
    }

    // The fixture's verdicts, one "<call_id> <method> <verdict>" per call.
    std::vector<std::string> RestCalls(size_t expected)
    {
        WaitFor([&] { return Lines(mServer.Report("/_rest")).size() >= expected; });
        return Lines(mServer.Report("/_rest"));
    }

    std::string State(const char* key) { return TGameState::Instance()->GetState(key).CStr(); }

    TFixtureServer mServer{{"--api-key", kApiKey, "--secret", kSecret}};
    TTempFolder mFolder;
    TCurrentFolder mCurrent{mFolder.Path()};
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
    std::unique_ptr<TPrefsDB> mPrefs;
    TFacebookManager* mManager = nullptr;
    std::vector<std::pair<std::string, std::string>> mStates;
};

// The same with the display of the game's size, its window script and a
// screen to put windows on.
class TFacebookScreenFixture : public TFacebookFixture {
protected:
    void SetUp() override
    {
        TFacebookFixture::SetUp();
        ASSERT_TRUE(mPlatform->CreateMainWindow());
        TRenderer::Instance();
        mApplication->SetDisplay(800, 600, false);
        mWindows = mApplication->GetWindowManager();
        mScript = mWindows->GetWindowScript();
        ASSERT_NE(mScript, nullptr);
    }

    void Run(const std::string& text) { mScript->DoLuaString(text.c_str()); }

    // The value of the expression as the script's tostring gives it.
    std::string Eval(const std::string& expression)
    {
        Run("gResult = tostring(" + expression + ")");
        lua_State* L = mScript->GetState();
        lua_getglobal(L, "gResult");
        std::string value = GetLuaString(L, -1).CStr();
        lua_pop(L, 1);
        return value;
    }

    TModalWindow* PushModal(const char* name)
    {
        auto* modal = new TModalWindow;
        modal->SetName(name);
        modal->SetSize(200, 100);
        mWindows->PushModal(modal);
        return modal;
    }

    // The posts as the fixture read them, one JSON object per line.
    std::vector<std::string> Posts(size_t expected)
    {
        WaitFor([&] { return Lines(mServer.Report("/_posts")).size() >= expected; });
        return Lines(mServer.Report("/_posts"));
    }

    // Time passes: the manager's queue and the top modal window's timers
    // run, and a frame is drawn when one is due.
    void Tick(unsigned milliseconds)
    {
        AdvanceManualTime(milliseconds);
        mApplication->GetTaskList()->RunTasks(kIdlePass);
        TPlatformEvent idle;
        idle.type = kEventIdle;
        mWindows->HandleEvent(idle);
    }

    // Ticks until the condition holds; the bound only keeps a broken test
    // from hanging on work of other threads.
    template <typename TCondition>
    bool TickUntil(unsigned period, TCondition condition)
    {
        return WaitFor([&] {
            Tick(period);
            return condition();
        });
    }

    // Draws the whole tree into the back buffer.
    void DrawFrame()
    {
        mWindows->Invalidate();
        Tick(1000);
    }

    // A pixel of the back buffer as ARGB.
    uint32_t BackPixel(int x, int y)
    {
        TSurface* back = TPlatform::Instance()->GetData()->mBackBuffer;
        return back->Format().Unpack(ReadPixel(back->Bits() + y * back->Pitch() + x * back->Format().BytesPerPixel(),
                                               back->Format().BytesPerPixel()));
    }

    TWindowManager* mWindows = nullptr;
    TWindowScript* mScript = nullptr;
};

} // namespace facebookfixture

using facebookfixture::TFacebookFixture;
using facebookfixture::TFacebookScreenFixture;

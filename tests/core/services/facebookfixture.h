/*
 * Gives each test its own server, temporary folder, application and manager, built in SetUp and
 * taken down in TearDown. A test logs in, issues calls, moves the clock with Pump and waits with
 * Finish. It then compares the server's verdicts from RestCalls with what the client reports.
 * State changes made along the way collect in mStates, while the clock, settings and log folder
 * are process-wide and are set anew for each test.
 */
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
#include "core/services/facebookmanager.h"
#include "core/services/facebookrequest.h"
#include "port/system/systemtime.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/core/services/waitfor.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace facebookfixture {

using namespace WYFacebook;

// The key goes both to the server's command line and to the manager, and kSecret to the server and
// the session, so the two sides sign with the same values.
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
    // Borrowed, not owned: the vector has to live as long as states can still reach this handler.
    std::vector<std::pair<std::string, std::string>>* mCalls;
};

// A final newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none, so the
// size of the result can serve as a call count.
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
        // A fatal failure here makes gtest skip the test body but still run TearDown, which then
        // meets the null pointers the members start with.
        ASSERT_NE(mServer.Port(), 0);
        // Set before the platform, application and manager exist, so that none of them starts out
        // on real time.
        SetManualTime(1000000);
        SetLogFolder(mFolder.Path().c_str());
        ClearFileIndex();
        SetDataFolders((mFolder / "user").c_str(), (mFolder / "common").c_str(), (mFolder / "desktop").c_str());
        std::filesystem::create_directories(mFolder / "user");
        SetConfig("encryptionkey", "QuorvaneBldr");
        SetConfig("encryptionkeysuffix", "Mq7");
        SetConfig("installkey", "/Games/Wickyard");
        SetConfig("facebook", "1");
        // The server's port is known only once it runs, so the addresses are put together here.
        // REST and web traffic both go to the same server.
        SetConfig("facebookapiurl", mServer.Base().c_str());
        SetConfig("facebookweburl", mServer.Base().c_str());
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        ScanAssetFolder(MQ_ASSETS_DIR "/facebook", "facebook/");
        // Added ahead of the manager's Init, so that states set during Init are recorded too.
        TGameState::Instance()->AddHandler(new TRecordingHandler(&mStates));
        mPrefs = std::make_unique<TPrefsDB>(false);
        mManager = TFacebookManager::Instance();
        mManager->Init(kAppId, kApiKey, TString(), mPrefs.get(), kGameFlags);
    }

    void TearDown() override
    {
        // The manager was handed a bare pointer to mPrefs, so it is shut down before the database
        // is freed.
        TFacebookManager::Shutdown();
        mPrefs.reset();
        delete mApplication;
        UseRealTime();
        SetLogFolder(nullptr);
    }

    // Loads a ready-made session instead of going through a login. The arguments are pasted into
    // the XML unescaped, so they must not contain markup characters.
    void LogIn(const char* userId = "1234", const char* sessionKey = "sessionkey")
    {
        mManager->LoadSession(TString::Format("<session><userid>%s</userid><sessiontoken>%s</sessiontoken>"
                                              "<sessionsecret>%s</sessionsecret></session>",
                                              userId, sessionKey, kSecret));
    }

    // One run of the event pump's idle pass, 50 ms later.
    void Pump()
    {
        // The clock moves first, so the tasks run at the new time.
        AdvanceManualTime(TFacebookManager::kPumpPeriod);
        mApplication->GetTaskList()->RunTasks(kIdlePass);
    }

    // The status is read again after the wait; a request still pending comes back as kPending,
    // which fails a comparison with kDone.
    static int Finish(TFacebookRequest& request)
    {
        WaitFor([&request] { return request.GetStatus() != TFacebookRequest::kPending; });
        return request.GetStatus();
    }

    // The fixture's verdicts, one "<call_id> <method> <verdict>" per call.
    std::vector<std::string> RestCalls(size_t expected)
    {
        // Waiting for at least the expected number lets a surplus call show up in the result
        // instead of blocking the wait. With 0 it returns whatever has arrived so far.
        WaitFor([&] { return Lines(mServer.Report("/_rest")).size() >= expected; });
        return Lines(mServer.Report("/_rest"));
    }

    std::string State(const char* key) { return TGameState::Instance()->GetState(key).CStr(); }

    TFixtureServer mServer{{"--api-key", kApiKey, "--secret", kSecret}};
    TTempFolder mFolder;
    // Declared after mFolder because it needs that folder's path when constructed; members are
    // destroyed in reverse, so it also goes before the folder does.
    TCurrentFolder mCurrent{mFolder.Path()};
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
    std::unique_ptr<TPrefsDB> mPrefs;
    TFacebookManager* mManager = nullptr;
    std::vector<std::pair<std::string, std::string>> mStates;
};

} // namespace facebookfixture

using facebookfixture::TFacebookFixture;

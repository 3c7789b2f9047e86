#pragma once
// A fresh game engine over a preferences database in a temporary user
// folder, on the manual time source.
#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/services/social/facebookmanager.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "port/system/systemtime.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetManualTime(1000000);
        SetDataFolders((mFolder.Path() / "user").c_str(), (mFolder.Path() / "common").c_str(),
                       (mFolder.Path() / "desktop").c_str());
        SetConfig("encryptionkey", "QuorvaneBldr");
        SetConfig("encryptionkeysuffix", "Mq7");
        SetConfig("installkey", "/Games/Wickyard");
        engine::ResetGameEngine();
        Engine().Init();
    }
    void TearDown() override
    {
        Engine().Shutdown();
        engine::ResetGameEngine();
        ClearFileIndex();
        ClearSettings();
        UseRealTime();
    }

    // Gives the level a money goal it never reaches, so that a test level runs
    // until its time is out instead of being won by having no goal at all.
    static void SetUnreachableGoal()
    {
        core::CObjectiveFinancial& goal = engine::CGameEngine::GetLevelData()->mObjectives.mFinancial;
        goal.mObjective = true;
        goal.mMain = true;
        goal.mCoins = 1 << 30;
    }

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    static engine::CProfiles& Profiles() { return Engine().GetProfiles(); }
    static TPrefsDB& Store() { return *engine::CGameEngine::GetPrefsDB(); }

    // The stored bytes of a checkpoint record of the row; "<none>" when absent.
    static std::string Record(const char* key, int row)
    {
        const TString name = TString("checkpoint_").Concat(key);
        const int size = Store().GetBinary(name, nullptr, 0, row);
        if (size < 0)
            return "<none>";
        std::string bytes(static_cast<size_t>(size), '\0');
        Store().GetBinary(name, bytes.data(), size, row);
        return bytes;
    }

    TTempFolder mFolder;
};

// The same with the application object standing, for what needs its string
// tables, asset index or sound kinds.
class TEngineApplicationTest : public TEngineTest {
protected:
    void SetUp() override
    {
        SetManualTime(1000000);
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        // The platform moved to the program's folder; tests work in theirs.
        mInFolder = std::make_unique<TCurrentFolder>(mFolder.Path());
        TEngineTest::SetUp();
    }
    void TearDown() override
    {
        TEngineTest::TearDown();
        WYFacebook::TFacebookManager::Shutdown();
        delete mApplication;
        mInFolder.reset();
    }

    TCurrentFolder mCurrent{std::filesystem::current_path()};
    std::unique_ptr<TCurrentFolder> mInFolder;
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
};

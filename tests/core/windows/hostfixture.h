#pragma once
// The platform and application with a hidden main window on the manual time
// source, inside a fresh current folder that also holds the log, and the
// browser and movie controls of the test in place of the system's.
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/windows/windowmanager.h"
#include "port/system/systemtime.h"
#include "tests/support/fakehostcontrols.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetManualTime(1000000);
        SetLogFolder(mFolder.Path().c_str());
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        ASSERT_TRUE(mPlatform->CreateMainWindow());
        // The platform works in the program's folder; the test's files are here.
        mCurrent.emplace(mFolder.Path());
        for (int i = 0; i < 100 && Next().type != kEventIdle; ++i) {
        }
        SetHostControls(&mControls);
    }

    void TearDown() override
    {
        SetHostControls(nullptr);
        mCurrent.reset();
        delete mApplication;
        SetLogFolder(nullptr);
        ClearSettings();
        UseRealTime();
    }

    TPlatformEvent Next()
    {
        TPlatformEvent event;
        mApplication->GetNextEvent(event);
        return event;
    }

    TWindowManager& Manager() { return *mPlatform->mWindowManager; }
    bool DrawingStopped() { return Manager().mDrawDisabled; }
    bool ClicksBlocked() { return Manager().mEmbeddedHostOpen; }
    bool CursorShown() const { return mPlatform->mCursorShown; }

    int CountInLog(const std::string& text)
    {
        const std::string log = mFolder.Read("logfile.txt");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    TTempFolder mFolder;
    std::optional<TCurrentFolder> mCurrent;
    TFakeHostControls mControls;
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
};

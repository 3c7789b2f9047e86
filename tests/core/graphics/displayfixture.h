#pragma once
// An 800 x 600 windowed display on a hidden SDL window (dummy driver), with
// the renderer front end over it, the log in a fresh folder and an asset
// manager for the textures a test makes.
#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/assetmanager.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "port/display/displaysystem.h"
#include "port/display/faults.h"
#include "port/display/surface.h"
#include "tests/support/tempfolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A running, active program in front, with a hidden window.
class TTestDisplayHost : public TDisplayHost {
public:
    explicit TTestDisplayHost(SDL_Window* window) : mWindow(window) { }
    SDL_Window* GetGameWindow() override { return mWindow; }
    bool ApplicationExists() override { return true; }
    bool IsActive() override { return true; }
    bool IsAppActiveFlag() override { return true; }
    bool IsWindowForeground() override { return true; }
    void Sleep(unsigned) override { }
    void ShowMessage(const char*, const char*) override { }
    void RestoreAllAssets() override { }
    void RunRestoreListeners() override { }
    void InvalidateWindows() override { }

    SDL_Window* mWindow;
};

// A hidden 800 x 600 SDL window (dummy driver) over a desktop of 1280 x 1024,
// the log and the data folders in a fresh folder, no display faults armed.
class THeadlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TDisplayFaults::DisarmAll();
        TDisplaySystem::ResetFacts();
        TDisplaySystem::OverrideDesktop({1280, 1024, -1});
        SetLogFolder(mFolder.Path().c_str());
        ClearFileIndex();
        SetDataFolders(TString((mFolder / "user").c_str()), TString((mFolder / "common").c_str()),
            TString((mFolder / "desktop").c_str()));
        std::filesystem::create_directories(mFolder / "common");
        std::filesystem::create_directories(mFolder / "user");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        mWindow = SDL_CreateWindow("display", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        ASSERT_NE(mWindow, nullptr);
    }
    // Whatever draws into the window is gone by now.
    void TearDown() override
    {
        SDL_DestroyWindow(mWindow);
        SDL_Quit();
        SetLogFolder(nullptr);
        TDisplayFaults::DisarmAll();
        TDisplaySystem::ResetDesktop();
        TDisplaySystem::ResetFacts();
        ClearSettings();
        ClearFileIndex();
    }
    std::string Log() { return mFolder.Read("logfile.txt"); }
    bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }

    TTempFolder mFolder;
    SDL_Window* mWindow = nullptr;
};

// The display set up in that window, with the renderer front end over it and
// an asset manager for the textures a test makes.
class TDisplayTest : public THeadlessWindowTest {
protected:
    void SetUp() override
    {
        THeadlessWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        TPlatform::Create(MakeHost());
        mRenderer = TRenderer::Instance();
        TPlatform::Instance()->SetDisplay(800, 600, false, false, false, false);
        ASSERT_TRUE(Data().mDisplayReady);
    }
    void TearDown() override
    {
        TRenderer::Shutdown();
        delete TPlatform::Instance();
        THeadlessWindowTest::TearDown();
    }
    // Tests that need other answers derive their host from TTestDisplayHost.
    virtual std::unique_ptr<TDisplayHost> MakeHost() { return std::make_unique<TTestDisplayHost>(mWindow); }
    TPlatformData& Data() { return *TPlatform::Instance()->GetData(); }
    // A pixel of the back buffer as ARGB.
    uint32_t BackPixel(int x, int y)
    {
        TSurface* back = Data().mBackBuffer;
        return back->Format().Unpack(ReadPixel(back->Bits() + y * back->Pitch() + x * back->Format().BytesPerPixel(),
            back->Format().BytesPerPixel()));
    }

    TAssetManager mAssets;
    TRenderer* mRenderer = nullptr;
};

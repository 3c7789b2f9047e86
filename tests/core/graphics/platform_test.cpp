/*
 * These tests drive the platform's display set-up, frame cycle and recovery against a headless
 * window. A test host supplies the answers about the application and records messages, quits and
 * restores, while a fault switchboard makes chosen display calls fail. The usual path is Make,
 * then SetDisplay, then pairs of BeginDraw and EndDraw, with Restore after the display has been
 * marked broken. Results are read from the platform's data, the device states, the log and the
 * host's records.
 */
#include "core/graphics/dxcontext.h"
#include "core/graphics/platform.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "port/display/faults.h"
#include "port/display/presenter.h"
#include "tests/core/graphics/displayfixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Thrown by the test host where a real one would end the process. Code after the exit call is
// skipped just as it would be then, and the test can go on to look at what was left behind.
struct TExitCalled {
    int mCode;
};

// Answers of a program that is running, active and in front, with a real
// (headless) window; every message box and sleep is recorded.
class TTestHost : public TDisplayHost {
public:
    explicit TTestHost(SDL_Window* window) : mWindow(window) { }
    SDL_Window* GetGameWindow() override { return mWindow; }
    bool ApplicationExists() override { return true; }
    bool IsActive() override { return mActive; }
    bool IsAppActiveFlag() override { return mActive; }
    bool IsLostInBackground() override { return false; }
    bool IsWindowForeground() override { return mForeground; }
    bool IsChildMode() override { return false; }
    bool HasHostWindow() override { return false; }
    bool IsZylomPortalMode() override { return mZylom; }
    unsigned GetTime() override { return mTime; }
    // No real time passes. A sleep only moves the host's clock, so tests can measure how long the
    // platform chose to wait.
    void Sleep(unsigned milliseconds) override { mTime += milliseconds; }
    void ShowMessage(const char* caption, const char* text) override
    {
        mMessages.push_back(std::string(caption) + ": " + text);
    }
    void ExitProcess(int code) override { throw TExitCalled{code}; }
    void PostQuit() override { ++mQuits; }
    void PurgeExpiredAssets() override { ++mPurges; }
    void RestoreAllAssets() override { ++mRestores; }
    void RunRestoreListeners() override { ++mListenerRuns; }
    void InvalidateWindows() override { }
    bool IsDrawingSuspended() override { return false; }

    SDL_Window* mWindow;
    // Active and foreground are separate switches, so a test can describe an active program that
    // is not in front.
    bool mActive = true;
    bool mForeground = true;
    bool mZylom = false;
    // Only Sleep and the tests themselves move this clock.
    unsigned mTime = 10000;
    std::vector<std::string> mMessages;
    int mQuits = 0, mPurges = 0, mRestores = 0, mListenerRuns = 0;
};

class PlatformTest : public THeadlessWindowTest {
protected:
    void TearDown() override
    {
        // The platform goes first, because its host still refers to the window that the base
        // fixture owns. Deleting null is harmless, which covers tests that have already deleted
        // theirs.
        delete mPlatform;
        THeadlessWindowTest::TearDown();
    }

    TPlatform& Make()
    {
        auto host = std::make_unique<TTestHost>(mWindow);
        // The plain pointer is taken before ownership passes to the platform. It is valid only
        // while the platform exists, and a second Make needs the first platform to be deleted
        // beforehand.
        mHost = host.get();
        mPlatform = TPlatform::Create(std::move(host));
        return *mPlatform;
    }
    TPlatformData& Data() { return *mPlatform->GetData(); }

    TPlatform* mPlatform = nullptr;
    TTestHost* mHost = nullptr;
};

// Three frames, so that the display counts as working.
void DrawFrames(TPlatform& platform, int count)
{
    for (int i = 0; i < count; ++i) {
        // A failed assertion here leaves only this helper. The calling test carries on, so its own
        // checks still have to notice the missing frames.
        ASSERT_TRUE(platform.BeginDraw());
        platform.EndDraw(true);
    }
}

} // namespace

TEST_F(PlatformTest, WindowedSetUpAndTheSameModeShortcut)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    ASSERT_TRUE(Data().mDisplayReady);
    EXPECT_FALSE(platform.IsFullScreen());
    EXPECT_EQ(Data().mDisplayBits, 32);
    EXPECT_STREQ(platform.GetOption("16bitmode").CStr(), "0");
    EXPECT_TRUE(platform.IsReady());
    EXPECT_STREQ(GetConfig("dxbroken").CStr(), "0");
    // One completed set-up restores the assets and runs the listeners once. Later tests count
    // upwards from this 1.
    EXPECT_EQ(mHost->mRestores, 1);
    EXPECT_EQ(mHost->mListenerRuns, 1);

    // The address of the back buffer is the evidence: a set-up that really ran again would have
    // made another surface.
    TSurface* back = Data().mBackBuffer;
    platform.SetDisplay(800, 600, false, false, false, false);
    EXPECT_TRUE(Data().mDisplayReady);
    EXPECT_EQ(Data().mBackBuffer, back); // nothing was made again
    EXPECT_TRUE(mHost->mMessages.empty());
}

TEST_F(PlatformTest, ForcedFullScreenModes)
{
    struct Case {
        const char* name;
        // The third number is the desktop's colour count. The value 256 leads to the palette case,
        // while -1 triggers neither that case nor the refusal of desktops with too few colours.
        TDesktopMode desktop;
        bool lowMemoryFile;
        const char* logLine;
        int bits;
    };
    const Case cases[] = {
        {"small desktop", {800, 600, -1}, false, "SetDisplay Forcing Fullscreen (SMALL)", 32},
        {"palette desktop", {1280, 1024, 256}, false, "SetDisplay Forcing Fullscreen (PALLETTED)", 32},
        {"low-memory mode", {1280, 1024, -1}, true, "SetDisplay Forcing Fullscreen (MEMORY)", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplaySystem::OverrideDesktop(c.desktop);
        // All cases share one folder, so the file is removed first and only the low-memory case
        // finds one. It must be in place before Make, because the flag is already checked right
        // after creation.
        std::filesystem::remove(mFolder / "common/display.xml");
        if (c.lowMemoryFile)
            mFolder.Write("common/display.xml", "<Settings LowMemoryVideo=\"1\"/>\n");
        TPlatform& platform = Make();
        EXPECT_EQ(Data().mLowMemoryVideo, c.lowMemoryFile);
        // A window is requested each time. It is the desktop or the low-memory setting that turns
        // the request into full screen.
        platform.SetDisplay(800, 600, false, false, false, false);
        EXPECT_TRUE(Data().mDisplayReady);
        EXPECT_TRUE(platform.IsFullScreen());
        EXPECT_TRUE(Logged(c.logLine));
        EXPECT_EQ(Data().mDisplayBits, c.bits);
        EXPECT_STREQ(platform.GetOption("16bitmode").CStr(), c.bits == 16 ? "1" : "0");
        EXPECT_TRUE(mHost->mMessages.empty());
        if (c.lowMemoryFile) {
            EXPECT_TRUE(Logged("Low memory video card setting enabled!"));
        }
        delete mPlatform;
        // Cleared so that TearDown does not delete the last case's platform a second time.
        mPlatform = nullptr;
    }
}

TEST_F(PlatformTest, FullScreenFailureFallsBackToAWindowAndThenGivesUp)
{
    TPlatform& platform = Make();
    // Armed without a count, the fault strikes once. The full-screen attempt fails and the
    // platform retries in a window, which succeeds.
    TDisplayFaults::Arm(TFaultSite::kSetDisplayMode, TDisplayResult::kUnsupportedMode);
    platform.SetDisplay(800, 600, true, false, false, false);
    EXPECT_TRUE(Data().mDisplayReady);
    EXPECT_FALSE(platform.IsFullScreen());
    ASSERT_FALSE(mHost->mMessages.empty());
    EXPECT_EQ(mHost->mMessages.back(),
        "Error: Failed to initialize full screen mode. Your video card is not supported. Trying to run in a "
        "window.");
    EXPECT_TRUE(Logged("Failed to create screen at 32 bpp."));
    EXPECT_FALSE(Data().mInFallback);

    // Both ways failing: the application is told to quit.
    TDisplayFaults::Arm(TFaultSite::kSetDisplayMode, TDisplayResult::kUnsupportedMode, -1);
    TDisplayFaults::Arm(TFaultSite::kOpenWindowed, TDisplayResult::kFailed, -1);
    mHost->mMessages.clear();
    platform.SetDisplay(800, 600, true, true, false, false);
    EXPECT_FALSE(Data().mDisplayReady);
    EXPECT_TRUE(Logged("ERROR FALLBACK FAILED"));
    // The failed fallback only asks the application to quit and sets the fatal flag. The process
    // is not ended within this call, which is why it returns normally.
    EXPECT_EQ(mHost->mQuits, 1);
    EXPECT_TRUE(Data().mFatal);
    ASSERT_FALSE(mHost->mMessages.empty());
    EXPECT_NE(mHost->mMessages.front().find("Failed to initialize window."), std::string::npos);
    // The next set-up ends the process.
    EXPECT_THROW(platform.SetDisplay(800, 600, false, true, false, false), TExitCalled);
    // The flag has to be cleared even when an exception leaves SetDisplay. If it stayed set, the
    // platform would seem to be inside a set-up that is long over.
    EXPECT_FALSE(Data().mInSetDisplay);
}

TEST_F(PlatformTest, ZylomPortalOpensAWindowWithoutMessageBoxes)
{
    TPlatform& platform = Make();
    mHost->mZylom = true;
    // In portal mode a request for full screen is answered with a window.
    platform.SetDisplay(800, 600, true, false, false, false);
    EXPECT_TRUE(Data().mDisplayReady);
    EXPECT_FALSE(platform.IsFullScreen());
    // Here the window itself fails to open, a failure that brings up a message box outside portal
    // mode. The portal must show none.
    TDisplayFaults::Arm(TFaultSite::kOpenWindowed, TDisplayResult::kFailed);
    platform.SetDisplay(800, 600, true, true, false, false);
    EXPECT_TRUE(mHost->mMessages.empty());
}

TEST_F(PlatformTest, FewColoursEndTheProcessAfterItsMessage)
{
    // Sixteen colours are fewer than the 256 required. The message box comes first and the exit
    // follows inside the same call, so the one recorded message is checked after the exception.
    TDisplaySystem::OverrideDesktop({1280, 1024, 16});
    TPlatform& platform = Make();
    EXPECT_THROW(platform.SetDisplay(800, 600, false, false, false, false), TExitCalled);
    ASSERT_EQ(mHost->mMessages.size(), 1u);
    EXPECT_NE(mHost->mMessages[0].find("256 color mode or higher"), std::string::npos);
    EXPECT_TRUE(Data().mFatal);
}

TEST_F(PlatformTest, InactiveFailureMarksTheDisplayBroken)
{
    TPlatform& platform = Make();
    // The program still counts as active but is not in front, which is the pair of words the log
    // line ends with.
    mHost->mForeground = false;
    TDisplayFaults::Arm(TFaultSite::kOpenWindowed, TDisplayResult::kFailed);
    platform.SetDisplay(800, 600, false, true, false, false);
    EXPECT_TRUE(Logged("SetDisplay marking DirectX Broken: ACTIVE, BACKGROUND"));
    EXPECT_TRUE(Data().mBroken);
    // The broken state is also written to the configuration, where a successful set-up leaves 0.
    EXPECT_STREQ(GetConfig("dxbroken").CStr(), "1");
}

TEST_F(PlatformTest, LossRestoreAndDrawCycle)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    // Three finished frames raise the working count to 3, enough for the restore further down to
    // work in place instead of setting up again.
    DrawFrames(platform, 3);
    EXPECT_EQ(Data().mWorkingCount, 3);

    // The screen is taken away: the next frame marks the display broken.
    Data().mDirectDraw->LoseAllSurfaces();
    EXPECT_FALSE(platform.BeginDraw());
    EXPECT_TRUE(Data().mBroken);
    EXPECT_FALSE(platform.IsActive());
    EXPECT_FALSE(platform.BeginDraw());

    // Restored in place: assets and listeners run again, drawing resumes.
    Data().Restore();
    EXPECT_FALSE(Data().mBroken);
    // The first of the two restores belongs to the set-up and the second to this recovery.
    EXPECT_EQ(mHost->mRestores, 2);
    EXPECT_EQ(mHost->mListenerRuns, 2);
    ASSERT_TRUE(platform.BeginDraw());
    TRenderDevice& device = *platform.GetDevice();
    // With depth test, lighting, culling and blending off, the quad's colour reaches the back
    // buffer unchanged, whatever its winding or the old contents.
    device.States().mDepthTest = false;
    device.States().mLighting = false;
    device.States().mCull = TCullMode::kNone;
    device.States().mBlend = false;
    // Pixel centres lie on whole coordinates, so edges at 9.5 and 13.5 cover columns 10 to 13, and
    // rows 20 to 23 likewise. The checks below take two corners of this block and the first pixel
    // to its right.
    TDeviceVertex quad[4] = {{9.5f, 19.5f, 0, 1, 0xFF00FF00, 0, 0, 0}, {13.5f, 19.5f, 0, 1, 0xFF00FF00, 0, 0, 0},
        {13.5f, 23.5f, 0, 1, 0xFF00FF00, 0, 0, 0}, {9.5f, 23.5f, 0, 1, 0xFF00FF00, 0, 0, 0}};
    ASSERT_EQ(device.Draw(TPrimitive::kTriangleFan, TVertexKind::kScreen, quad, 4), TDisplayResult::kOk);
    platform.EndDraw(true);
    TSurface* back = Data().mBackBuffer;
    auto pixel = [&](int x, int y) { return ReadPixel(back->Bits() + y * back->Pitch() + x * 4, 4) & 0xFFFFFF; };
    EXPECT_EQ(pixel(10, 20), 0x00FF00u);
    EXPECT_EQ(pixel(13, 23), 0x00FF00u);
    EXPECT_EQ(pixel(14, 23), 0u); // restored content was zeroed

    // A second restore before three frames have been drawn sets the display
    // up anew. The old back buffer is held, so a new one cannot take its place.
    const std::shared_ptr<TSurface> held = platform.GetContext()->mDisplay.mBack;
    Data().Restore();
    // The first restore put the count back to zero and one frame has been drawn since, hence the 1
    // in the message.
    EXPECT_TRUE(Logged("TPlatformData::Restore: Working count too small (1). Calling SetDisplay()"));
    EXPECT_NE(Data().mBackBuffer, held.get());
    EXPECT_TRUE(Data().mDisplayReady);
}

TEST_F(PlatformTest, InjectedFrameFailures)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    DrawFrames(platform, 3);

    // A present still running skips the frame without counting it.
    TDisplayFaults::Arm(TFaultSite::kPresentStatus, TDisplayResult::kStillDrawing);
    // A present that is still running is no error. The frame is refused, but the working count
    // stays at 3 and the display is not marked broken.
    EXPECT_FALSE(platform.BeginDraw());
    EXPECT_EQ(Data().mWorkingCount, 3);
    // An end without a begun frame does nothing.
    platform.EndDraw(true);
    EXPECT_FALSE(Data().mBroken);

    // A failed scene end marks the display broken.
    ASSERT_TRUE(platform.BeginDraw());
    TDisplayFaults::Arm(TFaultSite::kEndScene, TDisplayResult::kSceneEndFailed);
    platform.EndDraw(true);
    EXPECT_TRUE(Data().mBroken);
    Data().Restore();
    EXPECT_FALSE(Data().mBroken);
    // The restore started the count again. Three more frames bring the display back to a working
    // state before the next fault.
    DrawFrames(platform, 3);

    // A present that finds the surfaces lost restores at once.
    ASSERT_TRUE(platform.BeginDraw());
    TDisplayFaults::Arm(TFaultSite::kPresent, TDisplayResult::kSurfaceLost);
    platform.EndDraw(true);
    EXPECT_TRUE(Logged("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene"));
    EXPECT_TRUE(Data().mDisplayReady);
    DrawFrames(platform, 3);

    // A scene that cannot begin on lost surfaces restores and tries once more.
    TDisplayFaults::Arm(TFaultSite::kBeginScene, TDisplayResult::kSurfaceLost);
    // The fault strikes once. BeginDraw restores the surfaces, its second attempt succeeds, and
    // the caller sees an ordinary true.
    EXPECT_TRUE(platform.BeginDraw());
    EXPECT_TRUE(Logged("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene"));
    platform.EndDraw(true);

    // Another program holding the screen: the restore gives up quietly.
    platform.MarkBroken();
    // The cooperative test reports that someone else has exclusive use of the screen. The restore
    // then leaves the display broken for a later attempt, having slept 100 in total on the host's
    // clock.
    TDisplayFaults::Arm(TFaultSite::kTestCooperative, TDisplayResult::kExclusiveModeAlreadySet);
    unsigned before = mHost->mTime;
    Data().Restore();
    EXPECT_TRUE(Data().mBroken);
    EXPECT_EQ(mHost->mTime - before, 100u);
}

TEST_F(PlatformTest, ThrottledMarkingAndOutOfVideoMemory)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    platform.MarkBrokenThrottled();
    unsigned first = Data().mBrokenTime;
    EXPECT_TRUE(Data().mBroken);
    // The flag is cleared by hand so that the second call would be seen setting it. Coming only
    // 100 later, the call is ignored and the recorded time does not move either.
    Data().mBroken = false;
    mHost->mTime += 100;
    platform.MarkBrokenThrottled();
    EXPECT_FALSE(Data().mBroken);
    EXPECT_EQ(Data().mBrokenTime, first);

    DrawFrames(platform, 3);
    platform.HandleOutOfVideoMemory();
    platform.HandleOutOfVideoMemory();
    EXPECT_TRUE(Data().mLowMemoryVideo);
    EXPECT_TRUE(Data().mBroken);
    // Finding the same position from the front and from the back means that the message was not
    // logged twice. The second call must not repeat the switch to low memory.
    EXPECT_EQ(Log().find("OutOfVideoMemory triggered!"), Log().rfind("OutOfVideoMemory triggered!"));
    // The setting is already on disk before any restore. It is the same file from which a new
    // platform takes its low-memory flag, so the choice lasts beyond this run.
    std::string saved = mFolder.Read("common/display.xml");
    EXPECT_NE(saved.find("<Settings"), std::string::npos);
    EXPECT_NE(saved.find("LowMemoryVideo=\"1\""), std::string::npos);

    // The restore sets the display up again quietly, at 16 bits, after the notice.
    Data().Restore();
    ASSERT_FALSE(mHost->mMessages.empty());
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // box's caption is the expected one.
    EXPECT_EQ(mHost->mMessages[0].rfind("Reconfiguring: ", 0), 0u);
    EXPECT_TRUE(Data().mDisplayReady);
    // The display was a window before. Low memory forces full screen at 16 bits here just as it
    // does in a first set-up.
    EXPECT_TRUE(platform.IsFullScreen());
    EXPECT_EQ(Data().mDisplayBits, 16);
    EXPECT_STREQ(platform.GetOption("16bitmode").CStr(), "1");
}

TEST_F(PlatformTest, DeviceStatesOfSetUpAndTheirSetters)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    // This refers to the device's live states, so the effect of each setter below is visible
    // without fetching them again. It would not survive a set-up that makes a new device.
    const TRenderStates& states = platform.GetDevice()->States();
    auto same = [](const TDeviceColor& c, float r, float g, float b, float a) {
        return c.r == r && c.g == g && c.b == b && c.a == a;
    };
    // What set-up leaves for lit drawing.
    EXPECT_TRUE(same(states.mAmbient, 1, 1, 1, 1));
    EXPECT_TRUE(same(states.mMaterial.mAmbient, 0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(same(states.mMaterial.mEmissive, 0, 0, 0, 1));
    EXPECT_EQ(states.mMaterial.mPower, 1.0f);
    EXPECT_EQ(states.mShade, TShadeMode::kGouraud);

    platform.SetAmbientColor(TColor(0.25f, 0.5f, 0.75f, 1));
    // The order is diffuse, ambient, specular, emissive and power. Each colour differs from the
    // others, so two that were swapped on the way to the device would be noticed.
    platform.SetMaterial({TColor(1, 0, 0, 1), TColor(0, 1, 0, 1), TColor(0, 0, 1, 1), TColor(0.5f, 0, 0, 1), 4});
    EXPECT_TRUE(same(states.mAmbient, 0.25f, 0.5f, 0.75f, 1));
    EXPECT_TRUE(same(states.mMaterial.mDiffuse, 1, 0, 0, 1));
    EXPECT_TRUE(same(states.mMaterial.mAmbient, 0, 1, 0, 1));
    EXPECT_TRUE(same(states.mMaterial.mSpecular, 0, 0, 1, 1));
    EXPECT_TRUE(same(states.mMaterial.mEmissive, 0.5f, 0, 0, 1));
    EXPECT_EQ(states.mMaterial.mPower, 4.0f);

    // Only mode 2 gives smooth shading. The other values tried, 0 and 3 among them, fall to flat.
    for (auto [mode, shade] : {std::pair{2, TShadeMode::kGouraud}, std::pair{1, TShadeMode::kFlat},
             std::pair{3, TShadeMode::kFlat}, std::pair{0, TShadeMode::kFlat}}) {
        platform.SetShadeMode(mode);
        EXPECT_EQ(states.mShade, shade) << mode;
    }

    // Depth test and write are kept in the display data as well as the device.
    platform.SetZEnable(false);
    platform.SetZWrite(true);
    EXPECT_FALSE(Data().mZEnable);
    EXPECT_FALSE(states.mDepthTest);
    EXPECT_TRUE(Data().mZWrite);
    EXPECT_TRUE(states.mDepthWrite);
    // Beginning 3d drawing overrides both settings made just above, and beginning 2d drawing turns
    // both off again. Settings that should differ have to be made after these calls.
    platform.Begin3d();
    EXPECT_TRUE(Data().mZEnable && states.mDepthTest && Data().mZWrite && states.mDepthWrite);
    EXPECT_EQ(states.mCull, TCullMode::kCounterClockwise);
    platform.Begin2d();
    EXPECT_FALSE(Data().mZEnable || states.mDepthTest || Data().mZWrite || states.mDepthWrite);
    EXPECT_EQ(states.mCull, TCullMode::kNone);
}

TEST_F(PlatformTest, OptionsAndContextChecks)
{
    TPlatform& platform = Make();
    // Options are not simply stored and handed back: this one reads as empty after being set, and
    // the antialias value 2 comes back as 1.
    platform.SetOption("new_render_blend", "1");
    platform.SetOption("antialias", "2");
    EXPECT_STREQ(platform.GetOption("new_render_blend").CStr(), "");
    EXPECT_STREQ(platform.GetOption("antialias").CStr(), "1");
    EXPECT_STREQ(platform.GetOption("new_subtractive").CStr(), "0");

    TDXContext& context = *platform.GetContext();
    EXPECT_TRUE(context.WindowExceedsDesktop(1280, 1024));
    EXPECT_FALSE(context.WindowExceedsDesktop(800, 600));
    uint8_t bytes[3] = {0x0A, 0xFF, 0x10};
    // Each byte becomes two upper-case digits with its leading zero kept, so 0x0A gives 0A. No
    // bytes give an empty string.
    EXPECT_STREQ(HexEncode(bytes, 3).CStr(), "0AFF10");
    EXPECT_STREQ(HexEncode(bytes, 0).CStr(), "");

    // Hardware the game cannot use is refused.
    struct Case {
        const char* name;
        void (*change)(TDeviceFacts&);
        const char* logLine;
    };
    const Case cases[] = {
        {"no hardware", [](TDeviceFacts& f) { f.mHardware = false; },
            "TDXContext::Create failed! Could not find a hardware renderer."},
        {"small textures", [](TDeviceFacts& f) { f.mMaxTextureWidth = 512; },
            "TDXContext::Create - context does not support 1024x1024 textures! Failing!"},
    };
    for (const Case& c : cases) {
        // Every case starts from the default facts and changes a single one, so a refusal can only
        // come from that change.
        TDeviceFacts facts;
        c.change(facts);
        TDisplaySystem::OverrideFacts(facts);
        EXPECT_FALSE(context.Create(mWindow, false, 800, 600, 32, 1)) << c.name;
        EXPECT_TRUE(Logged(c.logLine)) << c.name;
    }
    // An adapter whose indexed drawing is broken, with "largevramusage", ends in 16 bits.
    TDeviceFacts sis;
    sis.mDescription = "SiS Mirage 3 Graphics";
    TDisplaySystem::OverrideFacts(sis);
    SetConfig("largevramusage", "1");
    // The call asks for 32 bits and succeeds, yet the back buffer checked below has 16. Callers
    // have to read the depth from the result and not from their request.
    ASSERT_TRUE(context.Create(mWindow, true, 800, 600, 32, 1));
    EXPECT_TRUE(platform.mExpandIndexed);
    EXPECT_TRUE(Data().mLowMemoryVideo);
    EXPECT_EQ(context.GetBackBuffer()->Format().mBits, 16u);
}

TEST_F(PlatformTest, HeadlessPresentedFrameIsWrittenAsPng)
{
    TPlatform& platform = Make();
    platform.SetDisplay(800, 600, false, false, false, false);
    ASSERT_TRUE(platform.BeginDraw());
    // The viewport spans the whole picture, so the clear reaches the centre pixel that is checked
    // below.
    TDeviceViewport all{0, 0, 800, 600, 0, 1};
    platform.GetDevice()->SetViewport(all);
    platform.GetDevice()->Clear(true, 0xFF336699, false, 1.0f);
    platform.EndDraw(true);
    // Read back what the window's renderer shows and keep it as a picture.
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform.GetContext()->mDisplay.ReadPresentedFrame(&pixels, &w, &h));
    // Row 300 and column 400 are the centre of an 800 by 600 picture. Rows are w pixels apart, and
    // the mask drops the top byte so that only the colour is compared.
    EXPECT_EQ(pixels[300 * w + 400] & 0xFFFFFF, 0x336699u);
    std::string path = mFolder / "frame.png";
    EXPECT_TRUE(WriteFramePng(path.c_str(), pixels.data(), w, h, w));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

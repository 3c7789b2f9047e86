// The screen library's splash: without a movie control its picture shows
// for the given time, or until a key unless the style forbids it.
#include "core/windows/image.h"
#include "tests/core/windows/widgetfixture.h"

namespace {

class SplashTest : public TWidgetTest {
protected:
    // Starts a screen coroutine that shows the splash for two seconds, then
    // lets the picture load (the splash waits twice 50 ms for it).
    void ShowSplash(const std::string& style)
    {
        mStart = mApplication->GetTimer();
        const std::string picture = Picture("splash", 16, 12, 0xFF336699);
        Build("return function() " + style + " DisplaySplash('intro.swf', '" + picture +
              "', 2000); gDone = 'done' end");
        Wait(50);
        Wait(50);
    }
    // Lets time pass and gives the screen coroutine its turn.
    void Wait(unsigned milliseconds)
    {
        AdvanceManualTime(milliseconds);
        mApplication->GetTaskList()->RunTasks(kIdlePass);
    }
    void WaitUntil(unsigned sinceStart)
    {
        Wait(mStart + sinceStart - mApplication->GetTimer());
    }
    bool Showing()
    {
        TModalWindow* top = mManager->GetTopModal();
        return top->GetName() == TString("DisplaySplash") && top->FindChild("splashimage", -1);
    }
    void PressKey()
    {
        PushKey(true, SDLK_a, SDL_SCANCODE_A);
        PushKey(false, SDLK_a, SDL_SCANCODE_A);
        Pump();
    }

    unsigned mStart = 0;
};

} // namespace

TEST_F(SplashTest, WithoutAMoviePlayerThePictureShowsForItsTime)
{
    ShowSplash("");
    ASSERT_TRUE(Showing()) << Log();
    auto* image = Find<TImage>("splashimage");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->GetFlags() & kWindowVisible);
    WaitUntil(1990);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Global("gDone"), "nil");
    WaitUntil(2000);
    Wait(1);
    EXPECT_EQ(Global("gDone"), "done");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    const std::string log = Log();
    EXPECT_NE(log.find("no movie control is available on this system"), std::string::npos) << log;
}

TEST_F(SplashTest, AKeySkipsThePictureUnlessAbortIsDisabled)
{
    ShowSplash("");
    ASSERT_TRUE(Showing());
    PressKey();
    EXPECT_EQ(Global("gDone"), "done");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);

    Build("gDone = nil");
    ShowSplash("SetDefaultStyle({disableAbort = true})");
    ASSERT_TRUE(Showing());
    PressKey();
    EXPECT_TRUE(Showing());
    WaitUntil(2000);
    Wait(1);
    EXPECT_EQ(Global("gDone"), "done");
}

TEST_F(SplashTest, WithoutAPictureOrWithOneThatDoesNotLoadNothingWaits)
{
    struct Case {
        const char* label;
        const char* image;
    };
    const Case cases[] = {{"no picture", "nil"}, {"missing picture", "'absent.png'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Build("gDone = nil");
        Build(std::string("return function() DisplaySplash('intro.swf', ") + c.image + ", 2000); gDone = 'done' end");
        Wait(50);
        Wait(50);
        EXPECT_EQ(Global("gDone"), "done");
        EXPECT_EQ(mManager->GetTopModal(), mScreen);
    }
}

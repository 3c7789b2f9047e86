// The friend feed window on the headless display against the fixture
// server's recorded feed, on the manual time source: stories in a loop with
// their fades, pictures shrunk into their box, names cut to their lines,
// the script's callbacks, and the feed stopping and restarting with the
// login.
#include "core/graphics/texture.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbui_friendfeed.h"
#include "core/windows/text.h"
#include "tests/core/services/social/facebookfixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace WYFacebook;
using namespace facebookfixture;

namespace {

class FriendFeedTest : public TFacebookScreenFixture {
protected:
    void SetUp() override
    {
        TFacebookScreenFixture::SetUp();
        PushModal("dialog")->SetSize(800, 600);
        Run("gCalls = ''\n"
            "function Facebook_FriendFeed_Start() gCalls = gCalls .. 'start;' end\n"
            "function Facebook_FriendFeed_Stop() gCalls = gCalls .. 'stop;' end\n"
            "function Facebook_FriendFeed_Connecting(on) gCalls = gCalls .. 'connecting ' .. tostring(on) .. ';' end\n"
            "function Facebook_FriendFeed_Error() gCalls = gCalls .. 'error;' end\n");
    }

    TFBUI_FriendFeed* BuildFeed()
    {
        mWindows->RunLuaString(mWindows->GetTopModal(),
                               "FBUI_FriendFeed{name = 'feed', x = 0, y = 0, w = 400, h = 200, picx = 10, picy = 10,"
                               " picwidth = 50, picheight = 50, nametruncatelines = 1, maxfeeds = 5, timer = 5000,"
                               " fadetime = 1000,"
                               " Text{name = 'friendfeed_friendname', x = 70, y = 10, w = 120, h = 60, label = ''},"
                               " Text{name = 'friendfeed_friendtitle', x = 70, y = 80, w = 300, h = 30, label = ''},"
                               " Text{name = 'friendfeed_friendcomment', x = 70, y = 120, w = 300, h = 30, label = ''}"
                               "}()");
        TWindow* window = mWindows->GetTopModal()->FindChild("feed", -1);
        return window && window->IsKindOf(&TFBUI_FriendFeed::Create) ? static_cast<TFBUI_FriendFeed*>(window)
                                                                      : nullptr;
    }

    std::string Label(TFBUI_FriendFeed* feed, const char* name)
    {
        TWindow* window = feed->FindChild(name, -1);
        return window ? static_cast<TText*>(window)->GetLabel().CStr() : "<none>";
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick(TFBUI_FriendFeed::kTimerPeriod);
    }
};

} // namespace

TEST_F(FriendFeedTest, StoriesCycleWithFadesAndPictures)
{
    LogIn("3");
    TFBUI_FriendFeed* feed = BuildFeed();
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->IsRunning());
    EXPECT_EQ(Eval("gCalls"), "start;");
    ASSERT_TRUE(TickUntil(TFBUI_FriendFeed::kTimerPeriod, [&] { return feed->GetItemIndex() == 0; }));
    EXPECT_EQ(Eval("gCalls"), "start;connecting false;");
    EXPECT_EQ(Eval("Facebook_FriendFeed_NumFriends()"), "3");
    EXPECT_EQ(Label(feed, "friendfeed_friendtitle"), "first title");
    EXPECT_EQ(Label(feed, "friendfeed_friendcomment"), "first comment");
    // A name of three words that needs two lines is cut by words to one.
    const std::string name = Label(feed, "friendfeed_friendname");
    EXPECT_TRUE(name == "Annabel Marie..." || name == "Annabel...") << name;
    EXPECT_EQ(static_cast<TText*>(feed->FindChild("friendfeed_friendname", -1))->GetLineCount(), 1);

    // Show 5000, fade 1000: the first tick of the story takes the clock.
    Ticks(1);
    const struct {
        int ticks;
        float alpha;
    } kFade[] = {{10, 0.5f}, {40, 1.0f}, {40, 0.5f}};
    for (const auto& step : kFade) {
        Ticks(step.ticks);
        EXPECT_FLOAT_EQ(feed->GetAlpha(), step.alpha);
        EXPECT_EQ(feed->GetItemIndex(), 0);
    }
    Ticks(10);
    EXPECT_EQ(feed->GetItemIndex(), 1);
    EXPECT_EQ(Label(feed, "friendfeed_friendname"), "Bob");
    Ticks(100);
    EXPECT_EQ(feed->GetItemIndex(), 2);
    // No picture address: no picture.
    EXPECT_EQ(feed->GetPicture(), nullptr);
    Ticks(100);
    EXPECT_EQ(feed->GetItemIndex(), 0);

    // 100 x 50 in a box of 50 x 50 is shrunk to half; 20 x 20 stays whole.
    // The pictures come from another thread: the test waits for them in real
    // time with the feed's clock standing, so a slow download never lets the
    // story move on.
    const auto pictureOfThisStory = [&] {
        EXPECT_TRUE(WaitFor([&] { return !feed->IsFetchingPicture(); }));
        Ticks(1);
        return feed->GetPicture() != nullptr;
    };
    ASSERT_TRUE(pictureOfThisStory());
    EXPECT_EQ(feed->GetItemIndex(), 0);
    EXPECT_EQ(feed->GetPicture()->GetWidth(), 100);
    EXPECT_FLOAT_EQ(feed->GetPictureScale(), 0.5f);
    ASSERT_TRUE(TickUntil(TFBUI_FriendFeed::kTimerPeriod, [&] { return feed->GetItemIndex() == 1; }));
    ASSERT_TRUE(pictureOfThisStory());
    EXPECT_EQ(feed->GetItemIndex(), 1);
    EXPECT_FLOAT_EQ(feed->GetPictureScale(), 1.0f);

    // Logged out, the feed stops at the next tick; logged in again, it
    // starts over.
    Run("gCalls = ''");
    mManager->LogoutCurrentUser();
    Ticks(1);
    EXPECT_FALSE(feed->IsRunning());
    EXPECT_EQ(feed->GetPicture(), nullptr);
    EXPECT_EQ(Eval("gCalls"), "stop;");
    // Longer than a story passes while the feed is stopped.
    Tick(6000);
    Pump();
    LogIn("3");
    Ticks(1);
    EXPECT_TRUE(feed->IsRunning());
    EXPECT_EQ(feed->GetItemIndex(), -1);
    EXPECT_EQ(Eval("gCalls"), "stop;start;");
    // The first story of the new run gets its full time.
    ASSERT_TRUE(TickUntil(TFBUI_FriendFeed::kTimerPeriod, [&] { return feed->GetItemIndex() == 0; }));
    Ticks(2);
    EXPECT_EQ(feed->GetItemIndex(), 0);
}

TEST_F(FriendFeedTest, PicturesAreShrunkIntoTheirBoxWhenDrawn)
{
    LogIn("3");
    TFBUI_FriendFeed* feed = BuildFeed();
    ASSERT_NE(feed, nullptr);
    // The first story's picture drawn at full alpha. The picture arrives from
    // another thread, possibly late in its story; a frame that lands in the
    // fade-out is drawn again in a later round of the stories.
    const auto drawnAtFullAlpha = [&] {
        const auto shown = [&] {
            return feed->GetPicture() && feed->GetPicture()->GetWidth() == 100 && feed->GetAlpha() == 1.0f;
        };
        if (!shown())
            return false;
        DrawFrame();
        return shown();
    };
    ASSERT_TRUE(TickUntil(TFBUI_FriendFeed::kTimerPeriod, drawnAtFullAlpha));
    // 100 x 50 at (10, 10) in a box of 50 x 50: drawn 50 x 25.
    const uint32_t inside = BackPixel(58, 33);
    EXPECT_NEAR(static_cast<int>((inside >> 16) & 0xff), 200, 8);
    EXPECT_EQ(BackPixel(62, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(BackPixel(20, 37) & 0xFFFFFF, 0u);
}

TEST_F(FriendFeedTest, TruncationEndsWhereNoWordIsLeft)
{
    const struct {
        int width;
        const char* label;
    } kCases[] = {
        // So narrow that even "..." wraps: the cutting stops with nothing left.
        {3, "Annabel Marie Smithson"},
        {3, "Word"},
        // Wide enough for one word.
        {120, "Annabel Marie Smithson Junior"},
    };
    for (const auto& c : kCases) {
        Run(std::string("Text{name = 'cut', x = 0, y = 0, w = ") + std::to_string(c.width) +
            ", h = 200, label = '" + c.label + "'}()");
        auto* text = static_cast<TText*>(mWindows->GetTopModal()->FindChild("cut", -1));
        ASSERT_NE(text, nullptr);
        TFBUI_FriendFeed::TruncateToLines(text, 1);
        const std::string cut = text->GetLabel().CStr();
        EXPECT_TRUE(text->GetLineCount() <= 1 || cut == "...") << c.label << " -> " << cut;
        EXPECT_EQ(cut.substr(cut.size() >= 3 ? cut.size() - 3 : 0), "...") << c.label;
        mWindows->GetTopModal()->RemoveChild(text);
        delete text;
    }
}

TEST_F(FriendFeedTest, FailuresByCode)
{
    const struct {
        const char* user;
        const char* expected;
    } kCases[] = {
        {"9190", "start;error;stop;"},
        {"9102", "start;stop;"},
        {"9200", "start;stop;"},
        {"9612", "start;stop;"},
    };
    for (const auto& c : kCases) {
        LogIn(c.user);
        Run("gCalls = ''");
        TFBUI_FriendFeed* feed = BuildFeed();
        ASSERT_NE(feed, nullptr);
        ASSERT_TRUE(TickUntil(TFBUI_FriendFeed::kTimerPeriod, [&] { return !feed->IsRunning(); }));
        EXPECT_EQ(Eval("gCalls"), c.expected) << c.user;
        // A failed feed logs the player out.
        EXPECT_FALSE(mManager->IsLoggedIn()) << c.user;
        mWindows->GetTopModal()->RemoveChild(feed);
        delete feed;
        Pump();
    }
    EXPECT_EQ(Eval("Facebook_FriendFeed_NumFriends()"), "0");
}

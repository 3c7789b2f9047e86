// The social network's screens from the shipped scripts, against the local
// fixture server: the main menu's connect button logging in through the
// service's pages with the connecting message and its Cancel, the friend
// feed coming up, the session kept in the profile and given up again by
// Disconnect, the medal and score post forms with their friend picker
// reaching the service, and the pause the social dialogs hold, under which
// quitting asks through the social edition's own dialog.
#include "core/platform/gamestate.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbui_friendfeed.h"
#include "core/services/social/texteditfb.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "tests/core/services/fixtureserver.h"
#include "tests/core/services/waitfor.h"
#include "tests/game/ui/frontendfixture.h"

#include <string>

namespace {

constexpr char kApiKey[] = "0123456789abcdef0123456789abcdef";
// The secret of the session the fixture's login page hands out.
constexpr char kSessionSecret[] = "s3cr3t";
// The fixture's recorded feed and friend list belong to user 3.
constexpr char kUserId[] = "3";

class FacebookScreensTest : public TFrontEndTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(mServer.Port(), 0);
        TFrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        SetConfig("facebook", "1");
        SetWebAddress(mServer.Base().c_str());
        SetConfig("facebookapiurl", mServer.Base().c_str());
        RegisterFacebookCallbacks(mScript->GetState());
        Social()->Init("100000000000", kApiKey, TString(), engine::CGameEngine::GetPrefsDB(), 0x17);
        // The screen coroutine the game's main script leaves waiting.
        Run("ReadFile('ui/facebook.lua') return FacebookLoop");
    }

    static WYFacebook::TFacebookManager* Social() { return WYFacebook::TFacebookManager::Instance(); }

    static void SetWebAddress(const char* address) { SetConfig("facebookweburl", address); }

    void MakeProfile()
    {
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        Profiles().SetCurrentProfile(Profiles().GetProfile(0));
    }

    ui::CMainMenu* OpenMenu()
    {
        Manager().OpenMainMenu();
        auto* menu = Cached<ui::CMainMenu>(Slot::MainMenu);
        EXPECT_NE(menu, nullptr) << Log();
        Tick(100);
        return menu;
    }

    // Time passes for the menu, the screen coroutine's waits and the
    // social windows' timers.
    void Tick(unsigned milliseconds)
    {
        Frames(1, milliseconds, {Slot::MainMenu});
        mApplication->GetTaskList()->RunTasks(kIdlePass);
        TPlatformEvent idle;
        idle.type = kEventIdle;
        mManager->HandleEvent(idle);
    }

    // Ticks until the condition holds; the bound only keeps a broken test
    // from hanging on the service's threads.
    template <typename TCondition>
    bool TickUntil(TCondition condition)
    {
        return WaitFor([&] {
            Tick(50);
            return condition();
        });
    }

    std::string TopModal()
    {
        TModalWindow* top = mManager->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }

    TWindow* FindAnywhere(const char* name) { return mManager->GetScreen()->FindChild(name, -1); }

    void PressAnywhere(const char* name) { Press(mManager->GetScreen(), name); }

    std::string StoredSession()
    {
        return engine::CGameEngine::GetPrefsDB()->GetString("facebook", "<absent>", 0).CStr();
    }

    void Connect()
    {
        PressAnywhere("Button_Facebook_Connect");
        ASSERT_TRUE(TickUntil([&] { return Social()->IsLoggedIn() && TopModal() != "FacebookConnecting"; }))
            << Log();
    }

    TFixtureServer mServer{{"--api-key", kApiKey, "--secret", kSessionSecret, "--uid", kUserId}};
};

TEST_F(FacebookScreensTest, ConnectLogsInWithTheMessageUpAndStartsTheFeed)
{
    MakeProfile();
    OpenMenu();
    EXPECT_TRUE(Visible(FindAnywhere("Facebook_Button_Holder")));
    EXPECT_TRUE(Visible(FindAnywhere("friendfeed_offline")));
    EXPECT_FALSE(Visible(FindAnywhere("Button_Facebook_Disconnect")));

    PressAnywhere("Button_Facebook_Connect");
    EXPECT_EQ(TopModal(), "FacebookConnecting");
    ASSERT_TRUE(TickUntil([&] { return Social()->IsLoggedIn(); }));
    EXPECT_STREQ(Social()->GetUserId().CStr(), kUserId);
    Tick(50);
    EXPECT_NE(TopModal(), "FacebookConnecting");
    // The session is stored with the profile, so the next run starts logged in.
    for (const char* field : {"3.ab%2ccd-1234", "s3cr3t"})
        EXPECT_NE(StoredSession().find(field), std::string::npos) << StoredSession();

    auto* feed = dynamic_cast<WYFacebook::TFBUI_FriendFeed*>(FindAnywhere("friendfeed"));
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(TickUntil([&] { return feed->GetItemIndex() == 0; }));
    EXPECT_TRUE(Visible(FindAnywhere("Button_Facebook_Disconnect")));
    EXPECT_FALSE(Visible(FindAnywhere("friendfeed_offline")));
    EXPECT_FALSE(Visible(FindAnywhere("friendfeed_connecting")));
    EXPECT_FALSE(Visible(FindAnywhere("Facebook_Button_Holder")));
}

TEST_F(FacebookScreensTest, LoggingInSlidesTheFeedBackAndDropsTheBadge)
{
    MakeProfile();
    OpenMenu();
    TWindow* feed = FindAnywhere("friendfeed");
    TWindow* badge = FindAnywhere("Bitmap_Profile");
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(badge, nullptr);
    // Logged out the feed waits 165 pixels left of its place, the badge in
    // its own place; more time changes nothing.
    const TRect feedOut = feed->GetRect();
    const TRect badgeOut = badge->GetRect();
    Tick(500);
    EXPECT_EQ(feed->GetRect().mLeft, feedOut.mLeft);
    EXPECT_EQ(badge->GetRect().mTop, badgeOut.mTop);

    // The slide takes half a second from the update that sees the login.
    Connect();
    Tick(500);
    Tick(100);
    EXPECT_EQ(feed->GetRect().mLeft, feedOut.mLeft + 165);
    EXPECT_EQ(feed->GetRect().mTop, feedOut.mTop);
    EXPECT_EQ(badge->GetRect().mLeft, badgeOut.mLeft);
    EXPECT_EQ(badge->GetRect().mTop, badgeOut.mTop + 45);
    EXPECT_FALSE(Visible(FindAnywhere("Facebook_Button_Holder")));
}

TEST_F(FacebookScreensTest, CancelClosesTheConnectingMessageWithoutALogin)
{
    // Nothing answers there, so the login stays pending until cancelled.
    SetWebAddress("http://127.0.0.1:9");
    MakeProfile();
    OpenMenu();
    PressAnywhere("Button_Facebook_Connect");
    for (int i = 0; i < 10; ++i)
        Tick(50);
    ASSERT_EQ(TopModal(), "FacebookConnecting");
    PressAnywhere("Button_Facebook_Cancel");
    Tick(50);
    EXPECT_NE(TopModal(), "FacebookConnecting");
    EXPECT_FALSE(Social()->IsLoggedIn());
    EXPECT_TRUE(Visible(FindAnywhere("Facebook_Button_Holder")));
}

TEST_F(FacebookScreensTest, ASocialDialogHoldsTheGameAndQuittingAsksThroughItsOwnDialog)
{
    // Nothing answers there, so the connecting message stays up.
    SetWebAddress("http://127.0.0.1:9");
    MakeProfile();
    OpenMenu();
    PressAnywhere("Button_Facebook_Connect");
    Tick(50);
    ASSERT_EQ(TopModal(), "FacebookConnecting");
    EXPECT_TRUE(IsFacebookPauseActive());
    EXPECT_TRUE(engine::GetGameEngine().IsAppPaused());

    // Closing the game now asks through the social edition's dialog; its
    // No gives the connecting message back.
    ui::GetMainWindow()->CloseApp();
    ASSERT_EQ(TopModal(), "FacebookQuit");
    EXPECT_FALSE(Visible(Manager().GetCached(Slot::Quit)));
    Press(mManager->GetTopModal(), "Button_Cancel");
    ASSERT_TRUE(TickUntil([&] { return TopModal() != "FacebookQuit"; }));
    EXPECT_EQ(TopModal(), "FacebookConnecting");

    // Once the message is gone the game runs again and quitting asks as
    // ever.
    Press(mManager->GetTopModal(), "Button_Facebook_Cancel");
    Tick(50);
    EXPECT_NE(TopModal(), "FacebookConnecting");
    EXPECT_FALSE(IsFacebookPauseActive());
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());
    ui::GetMainWindow()->CloseApp();
    EXPECT_TRUE(Visible(Manager().GetCached(Slot::Quit)));
    EXPECT_NE(TopModal(), "FacebookQuit");
}

TEST_F(FacebookScreensTest, ConnectWithoutAProfileAsksForANameFirst)
{
    OpenMenu();
    PressAnywhere("Button_Facebook_Connect");
    Tick(50);
    EXPECT_NE(TopModal(), "FacebookConnecting");
    EXPECT_NE(Manager().GetCached(Slot::Name), nullptr);
    EXPECT_FALSE(Social()->IsLoggedIn());
}

TEST_F(FacebookScreensTest, DisconnectForgetsTheSession)
{
    MakeProfile();
    OpenMenu();
    Connect();
    PressAnywhere("Button_Facebook_Disconnect");
    ASSERT_TRUE(TickUntil([&] { return !Social()->IsLoggedIn(); }));
    Tick(50);
    EXPECT_NE(TopModal(), "FacebookDisconnecting");
    EXPECT_EQ(StoredSession(), "");
    ASSERT_TRUE(TickUntil([&] { return Visible(FindAnywhere("Facebook_Button_Holder")); }));
}

TEST_F(FacebookScreensTest, TheMedalPostReachesTheServiceWithTheChosenFriend)
{
    MakeProfile();
    OpenMenu();
    Connect();
    // The client asks the game's scripts for the form by the medal's handle.
    WYFacebook::Facebook_TriggerMedalPopup("the-quorvane-builder_burglars");
    ASSERT_EQ(TopModal(), "FacebookPost");
    auto* text = dynamic_cast<WYFacebook::TTextEditFB*>(FindAnywhere("FacebookPostText"));
    ASSERT_NE(text, nullptr);
    text->SetLabel("My \"gold\" medal");

    // The friend picker lists the fixture's three friends with their pictures.
    PressAnywhere("Button_Facebook_Friend");
    ASSERT_TRUE(TickUntil([&] { return FindAnywhere("Button_Friend2") != nullptr; })) << TopModal();
    EXPECT_EQ(TopModal(), "FacebookFriendPicker");
    EXPECT_EQ(FindAnywhere("Button_Friend3"), nullptr);
    PressAnywhere("Button_Friend1");
    Tick(50);
    ASSERT_EQ(TopModal(), "FacebookPost");

    PressAnywhere("Button_Facebook_Post");
    ASSERT_TRUE(TickUntil([&] { return !mServer.Report("/_posts").empty(); }));
    const std::string post = mServer.Report("/_posts");
    EXPECT_NE(post.find("\"method\": \"stream.publish\""), std::string::npos) << post;
    EXPECT_NE(post.find("\"text\": \"My \\\"gold\\\" medal\""), std::string::npos) << post;
    EXPECT_NE(post.find("\"description\": \"the-quorvane-builder_burglars\""), std::string::npos) << post;
    EXPECT_NE(post.find("\"target_id\""), std::string::npos) << post;
    // The outcome shows on the form, which then closes.
    ASSERT_TRUE(TickUntil([&] { return TopModal() != "FacebookPost"; }));
}

TEST_F(FacebookScreensTest, TheScorePostCarriesThePlayersCareerScore)
{
    MakeProfile();
    Profiles().GetCurrentProfile()->SetInt("careerscore", 12345);
    OpenMenu();
    Connect();
    ASSERT_TRUE(TickUntil([&] { return Visible(FindAnywhere("Button_Facebook_Score")); }));
    PressAnywhere("Button_Facebook_Score");
    Tick(50);
    ASSERT_EQ(TopModal(), "FacebookPost");
    // The form holds the game while it is up, the friend picker over it too.
    EXPECT_TRUE(IsFacebookPauseActive());
    const std::string score = engine::CGameEngine::FormatNumber(12345).CStr();
    const std::string caption = "I scored " + score + " points in Wickyard!";
    EXPECT_EQ(Label(mManager->GetScreen(), "Text_Facebook_Message"), caption);
    PressAnywhere("Button_Facebook_Friend");
    ASSERT_TRUE(TickUntil([&] { return FindAnywhere("Button_Friend1") != nullptr; })) << TopModal();
    Press(mManager->GetTopModal(), "Button_Facebook_Cancel");
    Tick(50);
    ASSERT_EQ(TopModal(), "FacebookPost");
    EXPECT_TRUE(IsFacebookPauseActive());

    PressAnywhere("Button_Facebook_Post");
    ASSERT_TRUE(TickUntil([&] { return !mServer.Report("/_posts").empty(); }));
    const std::string post = mServer.Report("/_posts");
    EXPECT_NE(post.find("\"caption\": \"" + caption + "\""), std::string::npos) << post;
    ASSERT_TRUE(TickUntil([&] { return TopModal() != "FacebookPost"; }));
    EXPECT_FALSE(IsFacebookPauseActive());
    EXPECT_EQ(TGameState::Instance()->GetState("FBScorePostClicks").ToInt(), 1);
    EXPECT_EQ(TGameState::Instance()->GetState("FBScorePostSubmits").ToInt(), 1);
}

} // namespace

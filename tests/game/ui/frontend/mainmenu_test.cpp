// The main menu from the shipped script: the first profile made from Play,
// the fades on real time with the stall rule, the screens it leaves for,
// its events, the button container, the preview build's locked choices and
// the keys of the menu and its name entry.
#include "core/platform/platformevent.h"
#include "core/platform/settings.h"
#include "game/engine/gameevent.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/name.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/edit.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/frontendfixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MainMenuTest : public TFrontEndTest {
protected:
    // The menu opened and faded in.
    ui::CMainMenu* OpenMenu()
    {
        Manager().OpenMainMenu();
        ui::CMainMenu* menu = Cached<ui::CMainMenu>(Slot::MainMenu);
        EXPECT_NE(menu, nullptr) << Log();
        if (menu)
            Frames(12, 100, {Slot::MainMenu});
        return menu;
    }

    TWindow* Buttons() { return Find("MainMenu_Buttons"); }
};

TEST_F(MainMenuTest, PlayWithoutAProfileCreatesTheFirstOneAndLeavesForTheEstateMap)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->GetFade(), 1.0f);
    ASSERT_EQ(Profiles().GetProfileCount(), 0);

    Press(Buttons(), "Button_Play");
    auto* name = Cached<ui::CName>(Slot::Name);
    ASSERT_NE(name, nullptr) << Log();
    EXPECT_TRUE(name->IsVisible());
    EXPECT_EQ(name->GetMode(), 1);
    EXPECT_EQ(menu->GetNextScreen(), ui::CMainMenu::kNone);
    // The accept button comes with the first character, blanks included.
    Frames(1, 16, {Slot::Name});
    EXPECT_FALSE(Visible(name->FindChild("Button_Accept", -1)));
    Find<ui::CEdit>("Edit_Name")->SetLabel("  Ann  ");
    Frames(1, 16, {Slot::Name});
    EXPECT_TRUE(Visible(name->FindChild("Button_Accept", -1)));

    Press(name, "Button_Accept");
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ann"});
    ASSERT_NE(Profiles().GetCurrentProfile(), nullptr);
    EXPECT_EQ(std::string(Profiles().GetCurrentProfile()->GetName().CStr()), "Ann");
    // kEventProfileChosen follows the entry's fade-out, which then starts the menu's.
    EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), 0);
    Frames(6, 100, {Slot::Name});
    EXPECT_FALSE(name->IsVisible());
    EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), 1);
    EXPECT_EQ(menu->GetNextScreen(), ui::CMainMenu::kPlay);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMainMenuClosing), 1);

    for (int i = 0; i < 15 && Manager().GetCached(Slot::MainMenu); ++i)
        Frames(1, 100, {Slot::MainMenu});
    EXPECT_NE(Cached<ui::CMetaStructure>(Slot::MetaStructure), nullptr) << Log();
    EXPECT_EQ(Manager().GetCached(Slot::MainMenu), nullptr);
}

TEST_F(MainMenuTest, CancellingTheFirstNameLeavesNoProfileAndTheMenuWhereItWas)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Press(Buttons(), "Button_Play");
    auto* name = Cached<ui::CName>(Slot::Name);
    ASSERT_NE(name, nullptr);
    Find<ui::CEdit>("Edit_Name")->SetLabel("Bob");
    Press(name, "Button_Cancel");
    Frames(6, 100, {Slot::Name, Slot::MainMenu});
    EXPECT_FALSE(name->IsVisible());
    EXPECT_EQ(Profiles().GetProfileCount(), 0);
    EXPECT_EQ(mEvents.Count(tutorials::kEventProfileChosen), 0);
    EXPECT_EQ(menu->GetNextScreen(), ui::CMainMenu::kNone);
    EXPECT_FLOAT_EQ(menu->GetFade(), 1.0f);
    EXPECT_TRUE(menu->IsVisible());
}

TEST_F(MainMenuTest, FadesRunOnRealTimeAndAStallCountsAsAnOrdinaryFrame)
{
    Manager().OpenMainMenu();
    auto* menu = Cached<ui::CMainMenu>(Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMainMenuOpened), 1);
    // The game clock is held; the menu still moves.
    ASSERT_TRUE(engine::GetGameEngine().GetClock().IsPaused());
    Frames(1, 200, {Slot::MainMenu});
    EXPECT_NEAR(menu->GetFade(), 0.2f, 1e-3f);
    Frames(1, 700, {Slot::MainMenu});
    EXPECT_NEAR(menu->GetFade(), 0.36f, 1e-3f);

    // Help during the fade-in turns it round; the help screen opens once the
    // fade drops below 0.
    Press(Buttons(), "Button_Help");
    EXPECT_EQ(mEvents.Count(tutorials::kEventMainMenuClosing), 1);
    Frames(3, 100, {Slot::MainMenu});
    EXPECT_NEAR(menu->GetFade(), 0.06f, 1e-3f);
    EXPECT_EQ(Manager().GetCached(Slot::Help), nullptr);
    Frames(1, 100, {Slot::MainMenu});
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_NE(Manager().GetCached(Slot::Help), nullptr) << Log();
    EXPECT_TRUE(Visible(Manager().GetCached(Slot::Help)));

    // Reopened by the screen that closed: kEventMainMenuOpened again and up from black.
    menu->Reopen();
    EXPECT_EQ(mEvents.Count(tutorials::kEventMainMenuOpened), 2);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FLOAT_EQ(menu->GetFade(), 0.0f);
}

TEST_F(MainMenuTest, TheMenuLoopsItsMusicOnceAndAReopenDoesNotStartItAgain)
{
    TSoundRecorder sounds;
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"INT1"});
    EXPECT_EQ(sounds.Count("loop INT1"), 1);
    Press(Buttons(), "Button_Help");
    Frames(12, 100, {Slot::MainMenu});
    ASSERT_FALSE(menu->IsVisible());
    menu->Reopen();
    Frames(12, 100, {Slot::MainMenu});
    EXPECT_EQ(sounds.Count("loop INT1"), 1);
    EXPECT_EQ(sounds.Count("stop INT1"), 0);
}

TEST_F(MainMenuTest, EachChoiceOpensItsScreen)
{
    Profiles().CreateProfile("Ann");
    const struct {
        const char* mButton;
        Slot mSlot;
        bool mAfterFade;
    } cases[] = {
        {"Button_Options", Slot::Options, false}, {"Button_HighScores", Slot::HighScores, false},
        {"Button_Quit", Slot::Quit, false},       {"Button_Profile", Slot::Profiles, false},
        {"Button_Trophies", Slot::Medals, true},  {"Button_Credits", Slot::Credits, true},
    };
    for (const auto& c : cases) {
        ui::CMainMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        Press(c.mButton == std::string("Button_Profile") ? static_cast<TWindow*>(menu) : Buttons(), c.mButton);
        if (c.mAfterFade) {
            EXPECT_EQ(Manager().GetCached(c.mSlot), nullptr) << c.mButton;
            Frames(12, 100, {Slot::MainMenu});
        }
        EXPECT_TRUE(Visible(Manager().GetCached(c.mSlot))) << c.mButton << "\n" << Log();
        EXPECT_EQ(menu->IsVisible(), !c.mAfterFade) << c.mButton;
    }
}

// Keys as the player presses them, through the main window: Enter takes
// the name typed, Escape on the menu asks whether to quit and a second
// Escape takes the question back.
TEST_F(MainMenuTest, EnterAcceptsTheNameAndEscapeAsksToQuit)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Press(Buttons(), "Button_Play");
    auto* name = Cached<ui::CName>(Slot::Name);
    ASSERT_NE(name, nullptr);
    Frames(6, 100, {Slot::Name});
    // Nothing typed yet: Enter has nothing to accept.
    mMain->OnKeyDown(kKeyCodeEnter, 0);
    EXPECT_EQ(Profiles().GetProfileCount(), 0);
    Find<ui::CEdit>("Edit_Name")->SetLabel("Ann");
    Frames(1, 16, {Slot::Name});
    mMain->OnKeyDown(kKeyCodeEnter, 0);
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Ann"});
    // The entry's Escape is not the menu's.
    EXPECT_FALSE(Visible(Manager().GetCached(Slot::Quit)));

    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    mMain->OnKeyDown(kKeyCodeEscape, 0);
    EXPECT_TRUE(Visible(Manager().GetCached(Slot::Quit))) << Log();
    mMain->OnKeyDown(kKeyCodeEscape, 0);
    Frames(6, 100, {Slot::Quit, Slot::MainMenu});
    EXPECT_FALSE(Visible(Manager().GetCached(Slot::Quit)));
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetNextScreen(), ui::CMainMenu::kNone);
}

TEST_F(MainMenuTest, WithoutCrossSellDataThePlainContainerIsUsed)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Visible(Find("MainMenu_Buttons")));
    EXPECT_FALSE(Visible(Find("MainMenu_Buttons_MoreGames")));
    // The social-network places stay plain windows of the layout.
    EXPECT_NE(Find("Facebook_Button_Holder"), nullptr);
    EXPECT_NE(Find("friendfeed"), nullptr);
}

TEST_F(MainMenuTest, APreviewBuildLocksTrophiesAndHighScores)
{
    for (const char* setting : {"", "foreglance", "prerelease"}) {
        ClearSettings();
        if (*setting)
            SetConfig(setting, "1");
        OpenMenu();
        for (const char* name : {"Button_Trophies", "Button_HighScores"}) {
            auto* button = ui::WindowCast<ui::CButton>(Buttons()->FindChild(name, -1));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->IsEnabled(), *setting == '\0') << setting << " " << name;
        }
        EXPECT_TRUE(ui::WindowCast<ui::CButton>(Buttons()->FindChild("Button_Play", -1))->IsEnabled()) << setting;
    }
}

TEST_F(MainMenuTest, ThePlayersNameShowsAsPlainText)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Visible(Find("Bitmap_Profile")));
    ASSERT_TRUE(Profiles().CreateProfile("<a href=Button_Quit>Ann</a>"));
    Frames(1, 16, {Slot::MainMenu});
    EXPECT_TRUE(Visible(Find("Bitmap_Profile")));
    const std::string shown = Label(menu, "Text_Profile");
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('>'), std::string::npos) << shown;
    EXPECT_NE(shown.find("Button_Quit"), std::string::npos) << shown;
}

// Left alone, the menu is drawn again only when its clouds have moved a
// whole pixel (20 pixels a second), not on every frame; input draws it.
TEST_F(MainMenuTest, AnIdleMenuIsDrawnOnlyAsItsCloudsMove)
{
    ui::CMainMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const auto menuTimer = [menu] { menu->OnTimer(); };
    DrawnFrames(6, menuTimer);
    const int drawn = DrawnFrames(60, menuTimer);
    EXPECT_GE(drawn, 18);
    EXPECT_LE(drawn, 21);
    // Without the timer that drifts the clouds nothing moves at all.
    DrawnFrames(2);
    EXPECT_EQ(DrawnFrames(60), 0);
    mMain->OnMouseMove(TPoint{400, 300});
    EXPECT_EQ(DrawnFrames(1), 1);
}

TEST_F(MainMenuTest, TheProfilesChangeButtonLiesWholeOnItsBadge)
{
    ASSERT_NE(OpenMenu(), nullptr);
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Frames(1, 16, {Slot::MainMenu});
    TWindow* badge = Find("Bitmap_Profile");
    TWindow* change = Find("Button_Profile");
    TWindow* play = Find("Button_Play");
    ASSERT_TRUE(Visible(badge));
    ASSERT_TRUE(Visible(change));
    ASSERT_NE(play, nullptr);
    const TRect outer = badge->GetScreenRect();
    const TRect inner = change->GetScreenRect();
    EXPECT_TRUE(inner.mLeft >= outer.mLeft && inner.mRight <= outer.mRight && inner.mTop >= outer.mTop &&
                inner.mBottom <= outer.mBottom)
        << inner.mLeft << "," << inner.mTop << ".." << inner.mRight << "," << inner.mBottom << " on " << outer.mLeft
        << "," << outer.mTop << ".." << outer.mRight << "," << outer.mBottom;
    // It wears the choices' picture: a window smaller than the picture
    // would cut it off.
    EXPECT_EQ(change->GetWidth(), play->GetWidth());
    EXPECT_EQ(change->GetHeight(), play->GetHeight());
}

// The scenery (clouds, chateau, title board, nobles and family) is shown to
// a player who has finished the game; every player sees the title.
TEST_F(MainMenuTest, TheSceneryShowsOnlyToAPlayerWhoHasFinishedTheGame)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "finished" : "not finished");
        Profiles().GetCurrentProfile()->SetInt("gamecompleted", completed ? 1 : 0);
        ui::CMainMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (const char* name :
             {"Bitmap_CloudsA", "Bitmap_CloudsB", "Chateau", "Bitmap_Logo", "Bitmap_Nobles", "Bitmap_Family"})
            EXPECT_EQ(Visible(Find(name)), completed) << name;
        TWindow* title = Find("Text_Title");
        ASSERT_NE(title, nullptr);
        for (TWindow* window = title; window != menu; window = window->GetParent())
            EXPECT_TRUE(Visible(window)) << window->GetName().CStr();
    }
}

} // namespace

// The help book, the high-score table and the credits from the shipped
// scripts: the pages with their buttons and the restart at page 1, the
// table's order and empty rows, and the credits' scrolling, stall rule,
// freeze under the quit confirmation, version text and medals.
#include "game/engine/gameevent.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/frontend/credits.h"
#include "game/ui/frontend/endcredits.h"
#include "game/ui/frontend/help.h"
#include "game/ui/frontend/highscores.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/edit.h"
#include "tests/game/ui/frontendfixture.h"
#include "tests/support/goldenimage.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Both helpers read what the shipped scripts built. Opening goes through the manager, and the
// checks then look at the cached window and its labels, so a script that fails to build a screen
// shows up as a null window with the log attached.
class FrontEndScreensTest : public TFrontEndTest {
protected:
    // A missing window is reported here without stopping the test, so a caller that uses the
    // pointer for the first time asserts on it again.
    ui::CHelp* OpenHelp()
    {
        Manager().OpenHelp(nullptr);
        auto* help = Cached<ui::CHelp>(Slot::Help);
        EXPECT_NE(help, nullptr) << Log();
        return help;
    }

    // Rows count from 0 and are written with two digits: Row("Name", 3) reads the label
    // Text_Local_HighScore_Name03.
    std::string Row(const char* column, int row)
    {
        return Label(mMain, TString::Format("Text_Local_HighScore_%s%.2d", column, row).CStr());
    }
};

TEST_F(FrontEndScreensTest, HelpPagesShowTheirButtonsAndEveryShowingStartsAtPageOne)
{
    ui::CHelp* help = OpenHelp();
    ASSERT_NE(help, nullptr);
    // Pages count from 0 here: the first, one in the middle and the last of 18. Done takes the
    // place of Next on the last page alone.
    const struct {
        int mPage;
        bool mPrevious;
        bool mNext;
        bool mDone;
    } cases[] = {{0, false, true, false}, {6, true, true, false}, {17, true, false, true}};
    for (const auto& c : cases) {
        help->SetPage(c.mPage);
        EXPECT_EQ(Visible(help->FindChild("Button_Previous", -1)), c.mPrevious) << c.mPage;
        EXPECT_EQ(Visible(help->FindChild("Button_Next", -1)), c.mNext) << c.mPage;
        EXPECT_EQ(Visible(help->FindChild("Button_Done", -1)), c.mDone) << c.mPage;
        // The page windows count from 1, so page 6 must show Page_07 and hide the other seventeen.
        for (int page = 1; page <= 18; ++page) {
            EXPECT_EQ(Visible(help->FindChild(TString::Format("Page_%.2d", page), -1)), page == c.mPage + 1)
                << c.mPage << " " << page;
        }
        // The heading string carries a '*' where the page number goes. For page 6 it becomes
        // "7/18".
        std::string heading = help->LookupString("IDS_HELP_PAGE").CStr();
        heading.replace(heading.find('*'), 1, std::to_string(c.mPage + 1) + "/18");
        EXPECT_EQ(Label(help, "Text_Page"), heading);
        EXPECT_EQ(Label(help, "Text_Help"),
                  help->LookupString(TString::Format("IDS_HELP_PAGE_%.2d", c.mPage + 1)).CStr());
    }
    // Page numbers out of range are clamped to the ends, 40 to 17 and -3 to 0. The second call
    // also leaves the book on page 0, from which the presses below count.
    help->SetPage(40);
    EXPECT_EQ(help->GetPage(), 17);
    help->SetPage(-3);
    EXPECT_EQ(help->GetPage(), 0);

    for (int i = 0; i < 6; ++i)
        Press(help, "Button_Next");
    EXPECT_EQ(help->GetPage(), 6);
    // The book is left on page 6, so the page 0 found after reopening can only come from a reset.
    // The 1.2 seconds of frames let the closing finish before visibility is checked.
    Press(help, "Button_Back");
    Frames(12, 100, {Slot::Help});
    EXPECT_FALSE(help->IsVisible());
    // The result is dropped on purpose: the checks below use the first pointer, as the cached
    // window is shown again.
    OpenHelp();
    EXPECT_EQ(help->GetPage(), 0);
    EXPECT_TRUE(help->IsVisible());
}

TEST_F(FrontEndScreensTest, LeavingHelpReopensTheMainMenu)
{
    Manager().OpenMainMenu();
    auto* menu = Cached<ui::CMainMenu>(Slot::MainMenu);
    ASSERT_NE(menu, nullptr);
    Press(Find("MainMenu_Buttons"), "Button_Help");
    // The menu's own timer has to run first, since the help window is expected only after the menu
    // has gone.
    Frames(12, 100, {Slot::MainMenu});
    ui::CHelp* help = Cached<ui::CHelp>(Slot::Help);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(menu->IsVisible());
    Frames(12, 100, {Slot::Help});
    Press(help, "Button_Back");
    Frames(12, 100, {Slot::Help});
    EXPECT_FALSE(help->IsVisible());
    EXPECT_TRUE(menu->IsVisible());
    // One event from the first opening and one from the return out of the help book.
    EXPECT_EQ(mEvents.Count(tutorials::kEventMainMenuOpened), 2);
}

TEST_F(FrontEndScreensTest, HighScoresRankProfilesStablyAndFillEmptyRowsWithHyphens)
{
    // An empty row still shows its position number; the name and the points are 32 hyphens each.
    const std::string hyphens(32, '-');
    Manager().OpenHighScores(nullptr);
    ASSERT_NE(Cached<ui::CHighScores>(Slot::HighScores), nullptr) << Log();
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Row("Position", row), std::to_string(row + 1) + ".");
        EXPECT_EQ(Row("Name", row), hyphens);
        EXPECT_EQ(Row("Points", row), hyphens);
    }

    // Twelve players; two pairs with equal scores keep their order.
    const int scores[] = {50, 900, 50, 10, 300, 900, 70, 5, 1, 2, 3, 4};
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Profiles().CreateProfile(TString::Format("P%.2d", i)));
        Profiles().GetProfile(i)->SetInt("careerscore", scores[i]);
    }
    Manager().OpenHighScores(nullptr);
    // Equal scores stay in profile order: P01 before P05 at 900, P00 before P02 at 50. Ten rows
    // hold twelve players, so P09 with 2 points and P08 with 1 drop off the end.
    const char* expected[] = {"P01", "P05", "P04", "P06", "P00", "P02", "P03", "P07", "P11", "P10"};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(Row("Name", row), expected[row]) << row;
        EXPECT_EQ(Row("Position", row), std::to_string(row + 1) + ".");
    }
    EXPECT_EQ(Row("Points", 0), engine::CGameEngine::FormatNumber(900).CStr());
}

TEST_F(FrontEndScreensTest, CreditsScrollWrapStallAndFreezeUnderTheQuitConfirmation)
{
    // The menu is opened first so that Back has a menu to return to at the end of the test.
    Manager().OpenMainMenu();
    Manager().OpenCredits(nullptr);
    auto* credits = Cached<ui::CCredits>(Slot::Credits);
    ASSERT_NE(credits, nullptr) << Log();
    EXPECT_EQ(Label(credits, "Text_Copyright"), "1. 0. 1. 101");
    Frames(1, 100, {Slot::Credits});
    // The text starts at 400 and moves 20 pixels a second, so 0.1 s brings it to 398. The fade
    // grows by 1 a second.
    EXPECT_NEAR(credits->GetScroll(), 398.0f, 1e-3f);
    EXPECT_NEAR(credits->GetFade(), 0.1f, 1e-3f);
    // A stall counts as 0.16 s.
    Frames(1, 2000, {Slot::Credits});
    // 0.16 s at 20 pixels a second is 3.2 pixels: 398 - 3.2 = 394.8, and the fade goes from 0.1 to
    // 0.26.
    EXPECT_NEAR(credits->GetScroll(), 394.8f, 1e-3f);
    EXPECT_NEAR(credits->GetFade(), 0.26f, 1e-3f);

    // Under the quit confirmation nothing moves.
    Manager().OpenQuit(nullptr);
    ASSERT_TRUE(Visible(Manager().GetCached(Slot::Quit)));
    Frames(10, 100, {Slot::Credits});
    EXPECT_NEAR(credits->GetScroll(), 394.8f, 1e-3f);
    EXPECT_NEAR(credits->GetFade(), 0.26f, 1e-3f);
    // The confirmation is hidden by its flag alone, without pressing a button. The next frame
    // moves the usual 2 pixels, so the time spent under it is not made up.
    Manager().GetCached(Slot::Quit)->SetFlags(Manager().GetCached(Slot::Quit)->GetFlags() & ~kWindowVisible);
    Frames(1, 100, {Slot::Credits});
    EXPECT_NEAR(credits->GetScroll(), 392.8f, 1e-3f);

    // From 400 the text passes -1880 after 114 seconds and starts again.
    Frames(1140, 100, {Slot::Credits});
    // 1140 frames cover 2280 pixels. Without the restart, 392.8 would end at -1887.2; with it the
    // text is a few frames below 400 again.
    EXPECT_GT(credits->GetScroll(), 300.0f);
    EXPECT_LE(credits->GetScroll(), 400.0f);
    EXPECT_EQ(Find("Text_Credits")->GetRect().mTop, static_cast<int>(credits->GetScroll()));

    // Back: one second to black, then the main menu comes back.
    Press(credits, "Button_Back");
    // Eleven frames make 1.1 seconds, just past the one-second fade.
    Frames(11, 100, {Slot::Credits});
    EXPECT_FALSE(credits->IsVisible());
    EXPECT_TRUE(Cached<ui::CMainMenu>(Slot::MainMenu)->IsVisible());
}

TEST_F(FrontEndScreensTest, TheCreditsShowTheCurrentPlayersMedalsEachTimeTheyOpen)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    // The current profile is used without being selected here, so this relies on creating the
    // first profile making it current.
    Profiles().GetCurrentProfile()->SetMedal(7, true);
    Manager().OpenCredits(nullptr);
    auto* credits = Cached<ui::CCredits>(Slot::Credits);
    ASSERT_NE(credits, nullptr);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Visible(credits->FindChild(TString::Format("Medal_%.2d", i), -1)), i == 7) << i;
    // The medal is won after the credits window was built, and the same pointer is checked again,
    // so opening must refresh the medals of a cached window.
    Profiles().GetCurrentProfile()->SetMedal(24, true);
    Manager().OpenCredits(nullptr);
    EXPECT_TRUE(Visible(credits->FindChild("Medal_24", -1)));
}

} // namespace

namespace {

// Each front-end screen drawn once it has faded in, over the main menu where
// it opens over it.
class FrontEndImageTest : public TFrontEndTest {
protected:
    void Expect(const char* golden)
    {
        // The order matters: the window is marked for redrawing, the idle pass draws it, and only
        // then is the back buffer read.
        mManager->Invalidate();
        Idle();
        ExpectGoldenImage(std::string("tests/game/ui/images/") + golden, ReadBackBuffer(800, 600), 800, 600, 3,
                          MQ_BUILD_DIR);
    }
};

TEST_F(FrontEndImageTest, EachScreenDrawsAsItsGoldenImage)
{
    mManager->SetScriptFlag(true);
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    ASSERT_TRUE(Profiles().CreateProfile("Bob"));
    Profiles().GetProfile(0)->SetInt("careerscore", 1200);
    Profiles().GetProfile(1)->SetInt("careerscore", 3400);
    // Medal 7 is among those won because the medals case below opens its details.
    for (int medal : {0, 7, 16})
        Profiles().GetCurrentProfile()->SetMedal(medal, true);

    // Each case names its golden image, how to open the screen, and the windows whose timers must
    // run for it to finish appearing.
    const struct {
        const char* mGolden;
        std::function<void()> mOpen;
        std::vector<Slot> mSlots;
    } cases[] = {
        {"profiles.png", [this] { Manager().OpenProfiles(nullptr); }, {Slot::Profiles}},
        {"name.png",
         [this] {
             Manager().OpenNameEntry(nullptr, 0, nullptr);
             Find<ui::CEdit>("Edit_Name")->SetLabel("Cid");
         },
         {Slot::Name}},
        {"help.png", [this] { Manager().OpenHelp(nullptr); }, {Slot::Help}},
        {"highscores.png", [this] { Manager().OpenHighScores(nullptr); }, {Slot::HighScores}},
        {"credits.png", [this] { Manager().OpenCredits(nullptr); }, {Slot::Credits}},
        {"medals.png",
         [this] {
             // The medal is looked up in the screen just opened, so the details can only be shown
             // after it.
             Manager().OpenMedals(nullptr);
             Manager().ShowMedalInfo(ui::WindowCast<ui::CMedal>(Find("Medal_07")));
         },
         {Slot::Medals, Slot::MedalInfo}},
        {"messagebox.png",
         [this] {
             Manager().OpenMessageBox(2, nullptr, "IDS_MESSAGEBOX_TITLE_DELETE_PROFILE",
                                      "IDS_MESSAGEBOX_MESSAGE_DELETE_PROFILE", nullptr);
         },
         {Slot::Messagebox}},
        {"medalachieved.png",
         [this] {
             // The medal window is taken from the cache and used at once, so it has to exist by
             // the time the map is open.
             Manager().OpenProgressMap(-1);
             Cached<ui::CMedalAchieved>(Slot::MedalAchieved)->Enqueue(4);
         },
         {Slot::MedalAchieved}},
    };
    for (const auto& c : cases) {
        Manager().OpenMainMenu();
        Frames(12, 100, {Slot::MainMenu});
        c.mOpen();
        // Fifteen frames give 1.5 seconds to settle. Slots are looked up anew in each frame, and
        // one with no window yet is passed over.
        for (int frame = 0; frame < 15; ++frame) {
            Frame(100);
            for (Slot slot : c.mSlots) {
                if (TWindow* window = Manager().GetCached(slot))
                    window->OnTimer();
            }
        }
        // A fade still running would put a half-dark picture against the golden image, so this
        // tells an unfinished fade from a drawing change.
        EXPECT_FALSE(Manager().IsFading()) << c.mGolden;
        Expect(c.mGolden);
    }
}

} // namespace

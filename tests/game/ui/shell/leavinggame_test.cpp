// Leaving the game as the player does it, in-process on the shipped assets:
// closing the window and accepting the quit confirmation ends the program
// through the window manager's quit message, and a failed load ends it
// with a message naming the log file.
#include "core/platform/log.h"
#include "game/ui/dialogs/quit.h"
#include "tests/game/ui/gamefixture.h"

#include <fstream>

namespace {

using LeavingGameTest = TGameTest;

TEST_F(LeavingGameTest, AcceptingTheQuitConfirmationEndsTheProgram)
{
    bool ranOn = false;
    Wait(1200);
    Then([](TNativeWindow& window) { window.InputCloseRequest(); });
    Wait(700);
    TPoint accept{};
    Then([&] {
        TWindow* quit = ui::GetWindowManager().FindWindowByName("Quit");
        ASSERT_NE(quit, nullptr);
        TWindow* button = quit->FindChild("Button_Accept", -1);
        ASSERT_NE(button, nullptr);
        const TRect rect = button->GetScreenRect();
        accept = TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
    });
    Then([&](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, accept.x, accept.y); });
    Then([&](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, accept.x, accept.y); });
    // Steps the game would still take had it gone on.
    Frames(60);
    Then([&] { ranOn = true; });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_FALSE(ranOn) << "the game went on after the quit was accepted";
    EXPECT_EQ(Log().find("could not be loaded"), std::string::npos);
}

TEST_F(LeavingGameTest, AFailedLoadEndsTheProgramWithAMessageNamingTheLogFile)
{
    std::ofstream(mRoot.Path() / "work" / "damaged_level.xml") << "<level><map width=\"12";
    bool ranOn = false;
    Wait(1200);
    Then([] { engine::GetGameEngine().LoadLevel("damaged_level.xml", 3, false); });
    Frames(60);
    Then([&] { ranOn = true; });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_FALSE(ranOn);
    const std::string log = Log();
    EXPECT_NE(log.find("The game's data could not be loaded."), std::string::npos) << log;
    EXPECT_NE(log.find("logfile.txt"), std::string::npos);
}

} // namespace

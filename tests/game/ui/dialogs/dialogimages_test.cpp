// The in-level dialogs and the fruit game drawn from the shipped scripts and
// art on the software back buffer: the pause menu, the options and the quit
// confirmation over the main menu, a demolition bubble and the fruit game
// in the middle of a round. The pause menu's captions stay on their buttons.
#include "core/windows/text.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/dialogs/paused.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"

#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

class DialogImageTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedScreens();
        if (HasFatalFailure())
            return;
        mManager->SetScriptFlag(true);
        ui::GetWindowManager().OpenMainMenu();
        EndFade();
    }

    // Half a second of frames with the dialog's timer ticking, then the
    // screen drawn and compared.
    void ExpectImage(TWindow* dialog, const std::string& name)
    {
        ASSERT_NE(dialog, nullptr) << Log();
        for (int frame = 0; frame < 40; ++frame) {
            Frame(16);
            dialog->OnTimer();
        }
        EndFade();
        AdvanceManualTime(1000);
        mManager->Invalidate();
        Idle();
        ExpectGoldenImage("tests/game/ui/images/" + name + ".png", ReadBackBuffer(800, 600), 800, 600, 3,
                          MQ_BUILD_DIR);
    }
};

TEST_F(DialogImageTest, PauseMenu)
{
    engine::CGameEngine::RunScript(mMain, TString(), "ui/openwnd_paused.lua");
    auto* paused = ui::WindowCast<ui::CPaused>(ui::GetWindowManager().CacheWindow(Slot::Paused));
    ASSERT_NE(paused, nullptr) << Log();
    paused->Show();
    ExpectImage(paused, "paused");
}

// A button is drawn at its picture's size whatever its layout says, so a
// caption laid out wider than the picture runs off the button.
TEST_F(DialogImageTest, EveryPauseMenuCaptionLiesOnItsButtonOnOneLine)
{
    engine::CGameEngine::RunScript(mMain, TString(), "ui/openwnd_paused.lua");
    auto* paused = ui::WindowCast<ui::CPaused>(ui::GetWindowManager().CacheWindow(Slot::Paused));
    ASSERT_NE(paused, nullptr) << Log();
    paused->Show();
    for (const char* name : {"Button_Resume", "Button_Reset", "Button_Help", "Button_Options", "Button_ProgressMap",
                             "Button_Quit"}) {
        SCOPED_TRACE(name);
        auto* button = ui::WindowCast<ui::CButton>(paused->FindChild(name, -1));
        ASSERT_NE(button, nullptr);
        auto* caption = dynamic_cast<TText*>(button->FindChild("Button_Text", -1));
        ASSERT_NE(caption, nullptr);
        ASSERT_FALSE(caption->GetLabel().IsEmpty());
        EXPECT_EQ(caption->GetLineCount(), 1);
        TRect text;
        caption->MeasureText(text);
        const TRect box = caption->GetScreenRect();
        const TRect face = button->GetScreenRect();
        EXPECT_LE(face.mLeft, box.mLeft + text.mLeft);
        EXPECT_GE(face.mRight, box.mLeft + text.mRight);
        // The caption is centred on the face it is drawn over.
        EXPECT_NEAR(box.mLeft + (text.mLeft + text.mRight) / 2, (face.mLeft + face.mRight) / 2, 2);
    }
}

TEST_F(DialogImageTest, Options)
{
    ui::GetWindowManager().OpenOptions(nullptr, nullptr);
    ExpectImage(ui::GetWindowManager().GetCached(Slot::Options), "options");
}

TEST_F(DialogImageTest, QuitConfirmation)
{
    ui::GetWindowManager().OpenQuit(nullptr);
    ExpectImage(ui::GetWindowManager().GetCached(Slot::Quit), "quit");
}

TEST_F(DialogImageTest, DemolitionBubble)
{
    engine::CGameEngine::RunScript(mMain, TString(), "ui/level_harvest.lua");
    auto* demolish = Find<ui::CDemolish>("Demolish");
    ASSERT_NE(demolish, nullptr) << Log();
    ui::SetWindowVisible(demolish->FindChild("Bitmap_Demolish_Below", -1), false);
    demolish->MoveTo(290, 240);
    demolish->Show();
    engine::GetGameEngine().GetClock().Start();
    ExpectImage(demolish, "demolish");
}

TEST_F(DialogImageTest, FruitGameMidRound)
{
    // The game's length and speeds come from the shipped game data, its
    // animations from the shipped game assets.
    LoadShippedGameData();
    if (HasFatalFailure())
        return;
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.GetRandom().Seed(7);
    // The game runs only while a level does: one with months to go.
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    level.mBudget.mLastMonth = 12;
    level.mOver = false;
    engine::CGameEngine::RunScript(mMain, TString(), "ui/level_harvest.lua");
    auto* game = Find<ui::CFruitMiniGame>("FruitMiniGame");
    ASSERT_NE(game, nullptr) << Log();
    game->SetTree(nullptr);
    game->Show();
    engine::GetGameEngine().GetClock().Start();
    ui::GetCursor().mX = game->GetScreenRect().mLeft + 300;
    ExpectImage(game, "fruitminigame");
}

} // namespace

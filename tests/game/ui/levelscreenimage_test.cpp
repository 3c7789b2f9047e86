// The shipped level screen as a player sees it, against golden images: each
// picture is a real level opened through the screen manager on the shipped
// data and art, with the window of interest brought up the way the game
// brings it up.
#include "game/engine/levelcommitable.h"
#include "game/engine/objective.h"
#include "game/ui/levelevent.h"
#include "game/ui/levelrequest.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <cstdio>

namespace {

class LevelScreenImageTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenAndPlay(1);
    }
};

} // namespace

TEST_F(LevelScreenImageTest, AnUnrolledEventLetterOverTheLevel)
{
    engine::CLevelCommitable* gift = Level().mCommitables.Acquire();
    ASSERT_NE(gift, nullptr);
    gift->Init(engine::CLevelCommitable::kEventMoney, 40, 0, &engine::CGameEngine::GetLevelData()->mEvents[0],
               nullptr);
    Manager().OpenLevelEvent(gift);
    Frames(2);
    auto* letter = Cached<ui::CLevelEvent>(Slot::LevelEvent);
    ASSERT_NE(letter, nullptr);
    // The small papyrus in the top right corner unrolls on a click.
    ClickAt(770, 90);
    Frames(40);
    ASSERT_EQ(letter->GetProgress(), 1.0f);
    ExpectScreen("level_letter");
}

TEST_F(LevelScreenImageTest, ARequestBubbleOverTheDarkenedLevel)
{
    engine::CObjective request(engine::CObjective::kFinancial);
    core::CObjective definition;
    std::snprintf(definition.mMessage, sizeof definition.mMessage, "IDS_LEVEL01_START");
    request.mDefinition = &definition;
    Manager().OpenLevelRequest(&request);
    Frames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Cached(Slot::LevelRequest)->FindChild("Button_Continue", -1)));
    ExpectScreen("level_request");
}


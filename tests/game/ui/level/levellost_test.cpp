// A level lost as the player meets it on its shipped map: under the
// noble's losing words the bubble names what was not met, the appeal
// reached against the appeal asked and the objectives left, and the words
// fit the bubble.
#include "core/windows/text.h"
#include "game/engine/level.h"
#include "tests/game/ui/layoutcheck.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <string>

namespace {

class LevelLostTest : public TShippedLevelTest {
protected:
    // The level's months run out, as the clock ends them.
    void RunOutOfTime()
    {
        Level().mBudget.mElapsedMonths = static_cast<float>(Level().mBudget.mLastMonth) - 0.001f;
        TWindow* flow = Cached(Slot::LevelFlow);
        for (int i = 0; i < 400 && !ui::IsWindowVisible(flow); ++i)
            Frames(1);
        ASSERT_TRUE(ui::IsWindowVisible(flow));
        Frames(20);
    }
    // The words in the noble's bubble, the losing words and what follows.
    std::string Told()
    {
        std::string words;
        for (const char* name : {"Text_Chat_Bobble", "Text_Lost"}) {
            auto* text = Find<TText>(name);
            if (text && ui::IsWindowVisible(text))
                words += std::string(text->GetLabel().CStr()) + " ";
        }
        return words;
    }
    static bool Says(const std::string& text, const std::string& words)
    {
        return text.find(words) != std::string::npos;
    }

    TLayoutCheck::TRecording mRecording;
};

} // namespace

TEST_F(LevelLostTest, TheLosingWordsNameTheAppealReachedAndNeededAndTheObjectivesLeft)
{
    OpenAndPlay(23);
    // The objective list as the player reads it: the appeal asked and the
    // building left.
    TWindow* objectives = Cached(Slot::Objectives);
    std::string appealLine;
    std::string buildingLine;
    for (int i = 0; i < 4; ++i) {
        TWindow* line = objectives->FindChild(TString::Format("MainObjective%.2d", i), -1);
        auto* text = line ? ui::WindowCast<TText>(line->FindChild("Text_Description", -1), &TText::Create) : nullptr;
        if (!text || !ui::IsWindowVisible(line))
            continue;
        const std::string words = text->GetLabel().CStr();
        (Says(words, "appeal") ? appealLine : buildingLine) = words;
    }
    ASSERT_FALSE(appealLine.empty());
    ASSERT_FALSE(buildingLine.empty());
    Level().AddAppeal(5);
    RunOutOfTime();
    const std::string told = Told();
    EXPECT_TRUE(Says(told, "5")) << told;
    const std::string needed = appealLine.substr(appealLine.find_last_of(' ') + 1);
    EXPECT_TRUE(Says(told, needed)) << told;
    EXPECT_TRUE(Says(told, buildingLine)) << told;
    mManager->Invalidate();
    Idle();
    ExpectReadable("the lost level's words");
}

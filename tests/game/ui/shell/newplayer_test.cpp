// A new player's first visit, in-process on the shipped assets from a clean
// preferences file: the main menu's Play asks for a name, the estate map
// offers the first part, the loading screen and the story lead into level 1,
// and after the level is won its results and the after-level story lead back
// to the estate map with the first part built.
#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/level/levelflow.h"
#include "tests/game/ui/gamefixture.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

class NewPlayerTest : public TGameTest {
protected:
    static ui::CWindowManager& Manager() { return ui::GetWindowManager(); }
    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }

    static bool Shown(Slot slot)
    {
        TWindow* window = Manager().GetCached(slot);
        return window && ui::IsWindowVisible(window);
    }
    // A screen shown, its opening fade over: it takes clicks.
    static bool Ready(Slot slot) { return Shown(slot) && !Manager().IsFading(); }

    static TWindow* Child(Slot slot, const char* name)
    {
        TWindow* screen = Manager().GetCached(slot);
        return screen ? screen->FindChild(name, -1) : nullptr;
    }


    // A click in the middle of a window found when the step runs.
    void Click(const std::string& what, std::function<TWindow*()> find)
    {
        auto point = std::make_shared<TPoint>();
        Then([=] {
            TWindow* window = find();
            ASSERT_NE(window, nullptr) << what;
            const TRect rect = window->GetScreenRect();
            *point = TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
        });
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, point->x, point->y); });
        Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, point->x, point->y); });
        Frames(1);
    }
    void Click(Slot slot, const char* name)
    {
        Click(name, [=] { return Child(slot, name); });
    }

    // Clicks through the story shown, twice a second, until it has gone;
    // notes whether a talk was among its elements.
    void ClickThroughStory(const std::shared_ptr<bool>& talked)
    {
        Until("the story's end", [talked] {
            TWindow* dialogue = Manager().FindWindowByName("StoryDlg");
            *talked = *talked || (dialogue && ui::IsWindowVisible(dialogue));
            return !Manager().GetCached(Slot::Story);
        }, 2000, 30);
    }

    static std::string StoryText()
    {
        TWindow* narrated = Manager().FindWindowByName("StoryNps");
        TWindow* dialogue = Manager().FindWindowByName("StoryDlg");
        const char* name = narrated && ui::IsWindowVisible(narrated) ? "Text_Story_Down" : "Text_Chat";
        TWindow* window = narrated && ui::IsWindowVisible(narrated) ? narrated : dialogue;
        const TText* text = window ? ui::WindowCast<TText>(window->FindChild(name, -1), &TText::Create) : nullptr;
        return text ? text->GetLabel().CStr() : "";
    }

    static engine::CProfile* Player() { return Engine().GetProfiles().GetCurrentProfile(); }
};

TEST_F(NewPlayerTest, FromTheMainMenuThroughTheFirstLevelBackToTheEstateMap)
{
    Until("the main menu", [] { return Ready(Slot::MainMenu); });
    Then([] { EXPECT_EQ(Engine().GetProfiles().GetProfileCount(), 0); });
    Click(Slot::MainMenu, "Button_Play");

    // Without a player, Play asks for a name first.
    Until("the name entry", [] { return Ready(Slot::Name); });
    for (const char letter : std::string("Ann"))
        Then([letter](TNativeWindow& window) { window.InputCharacter(static_cast<uint32_t>(letter)); });
    Frames(2);
    Click(Slot::Name, "Button_Accept");
    Then([] {
        ASSERT_NE(Player(), nullptr);
        EXPECT_STREQ(Player()->GetName().CStr(), "Ann");
        Player()->SetInt("tutsenabled", 0);
        Player()->SetInt("tipsenabled", 0);
    });

    // The estate map: nothing built yet, the first part's outline offered.
    Until("the estate map", [] { return Ready(Slot::MetaStructure); });
    Then([] {
        EXPECT_EQ(Player()->GetInt("reached", 0), 0);
        EXPECT_FALSE(ui::IsWindowVisible(Child(Slot::MetaStructure, "Chateau01")));
        EXPECT_TRUE(ui::IsWindowVisible(Child(Slot::MetaStructure, "ChateauShadow01")));
    });
    Click(Slot::MetaStructure, "ChateauShadow01");

    // The loading screen brings the level in, then the story before it
    // plays: the narrated opening, then the first talk.
    Until("the loading screen", [] { return Shown(Slot::Load); });
    Until("the story before level 1", [] { return Shown(Slot::Story); });
    Then([] {
        EXPECT_EQ(Engine().GetLevelNumber(), 1);
        EXPECT_EQ(Manager().GetCached(Slot::Level), nullptr);
    });
    Wait(1600);
    Then([] { EXPECT_EQ(StoryText(), "An old estate waits on the hill."); });
    auto talked = std::make_shared<bool>(false);
    ClickThroughStory(talked);
    Then([talked] { EXPECT_TRUE(*talked) << "the level's talk"; });

    // Level 1: the briefing, the win, the results.
    Until("the level's briefing", [] { return Ready(Slot::LevelFlow); });
    Click(Slot::LevelFlow, "Button_Accept");
    Key('W');
    Until("the level's Continue", [] { return Shown(Slot::LevelContinue); });
    Click(Slot::LevelContinue, "Button_LevelContinue");
    Until("the final results", [] {
        auto* flow = ui::WindowCast<ui::CLevelFlow>(Manager().GetCached(Slot::LevelFlow));
        return flow && flow->GetState() == ui::CLevelFlow::kFinal && !Manager().IsFading();
    }, 3000);
    Then([] { EXPECT_EQ(Player()->GetInt("reached", 0), 1); });
    Click(Slot::LevelFlow, "Button_Continue");

    // The story after the level, then the estate map with the first part
    // built and the second offered.
    Until("the story after level 1", [] { return Shown(Slot::Story); });
    Wait(1600);
    Then([] { EXPECT_EQ(StoryText(), "The estate gains 2 gardens."); });
    ClickThroughStory(std::make_shared<bool>(false));
    Until("the estate map again", [] { return Ready(Slot::MetaStructure); });
    Then([] {
        EXPECT_EQ(Player()->GetInt("reached", 0), 1);
        EXPECT_TRUE(ui::IsWindowVisible(Child(Slot::MetaStructure, "Chateau01")));
        EXPECT_TRUE(ui::IsWindowVisible(Child(Slot::MetaStructure, "ChateauShadow02")));
        EXPECT_FALSE(ui::IsWindowVisible(Child(Slot::MetaStructure, "ChateauShadow01")));
    });
    EXPECT_EQ(RunGame("options=cheatmode=1"), 0);
    EXPECT_EQ(Log().find("could not be loaded"), std::string::npos);
}

} // namespace

// The whole game played as a player plays it: the real program through its
// entry routine on the shipped assets, a fresh user folder, and clicks and
// drags on the windows shown on screen, found by name.
#include "core/windows/text.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/profiles.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/ui/level.h"
#include "game/ui/levelconstructionpreview.h"
#include "game/ui/levelflow.h"
#include "game/ui/levelstructure.h"
#include "game/ui/windowmanager.h"
#include "tests/game/ui/gamefixture.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PlayThroughTest : public TGameTest {
protected:
    // Waiting moves the clock on in long frames: the screens' fades and
    // timers take them as well as short ones, and the run stays short.
    static constexpr uint32_t kStep = 100;
    // While the workers are at work nothing needs a shorter frame.
    static constexpr uint32_t kWorkStep = 500;

    // Lets the milliseconds pass in long frames.
    void Pass(uint32_t milliseconds, uint32_t frame = kStep)
    {
        for (uint32_t passed = 0; passed < milliseconds; passed += frame)
            Then([frame](TNativeWindow&) { AdvanceManualTime(frame); });
    }

    // The first window of the name that is shown on screen.
    static TWindow* Shown(const std::string& name)
    {
        TWindow* main = ui::GetMainWindow();
        return main ? FindShown(main, name) : nullptr;
    }

    static TWindow* FindShown(TWindow* window, const std::string& name)
    {
        if ((window->GetFlags() & kWindowVisible) == 0)
            return nullptr;
        if (name == window->GetName().CStr())
            return window;
        for (TWindow* child : window->GetChildren()) {
            if (TWindow* found = FindShown(child, name))
                return found;
        }
        return nullptr;
    }

    // The windows shown on screen, one a line, indented by depth.
    static std::string ShownTree()
    {
        std::ostringstream out;
        std::function<void(TWindow*, int)> walk = [&](TWindow* window, int depth) {
            if ((window->GetFlags() & kWindowVisible) == 0)
                return;
            const TRect rect = window->GetScreenRect();
            out << std::string(depth * 2, ' ') << window->GetName().CStr() << " (" << window->GetClassName().CStr()
                << ") " << rect.mLeft << "," << rect.mTop << " " << rect.mRight - rect.mLeft << "x"
                << rect.mBottom - rect.mTop << "\n";
            for (TWindow* child : window->GetChildren())
                walk(child, depth + 1);
        };
        if (TWindow* main = ui::GetMainWindow())
            walk(main, 0);
        return out.str();
    }

    // Runs the steps the script adds next, before those already queued.
    void Now(const std::function<void()>& script)
    {
        std::deque<TGameDriver::TStep> rest;
        rest.swap(mDriver->mSteps);
        script();
        for (TGameDriver::TStep& step : rest)
            mDriver->mSteps.push_back(std::move(step));
    }

    // Ends the script: what follows would act on a screen that is not there.
    void Stop(const std::string& why)
    {
        ADD_FAILURE() << why << "\n" << ShownTree();
        mDriver->mSteps.clear();
    }

    // Lets frames pass until the condition holds, at most the milliseconds.
    void Until(std::string what, std::function<bool()> condition, uint32_t limit = 20000, uint32_t frame = kStep)
    {
        struct TWait {
            PlayThroughTest* test;
            std::string what;
            std::function<bool()> condition;
            uint32_t left;
            uint32_t frame;
            void operator()(TNativeWindow&)
            {
                if (condition())
                    return;
                if (left == 0) {
                    test->Stop("waited in vain for " + what);
                    return;
                }
                AdvanceManualTime(frame);
                TWait next = *this;
                next.left = left > frame ? left - frame : 0;
                test->Now([&] { test->Then(next); });
            }
        };
        Then(TWait{this, std::move(what), std::move(condition), limit, frame});
    }
    void UntilShown(const std::string& name, uint32_t limit = 20000)
    {
        Until(name + " shown", [name] { return Shown(name) != nullptr; }, limit);
    }

    // The middle of the shown window, in window pixels.
    static TPoint Middle(TWindow* window)
    {
        const TRect rect = window->GetScreenRect();
        return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
    }

    // A left click at a point the step works out when it runs.
    void ClickAt(std::function<bool(TPoint&)> where, std::string what)
    {
        Then([=, this](TNativeWindow&) {
            TPoint at;
            if (!where(at)) {
                Stop("nothing to click: " + what);
                return;
            }
            Now([&] {
                MoveTo(at);
                Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, at.x, at.y); });
                Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, at.x, at.y); });
                Frames(1);
            });
        });
    }
    // The first move lets go of what the pointer was over before, the
    // second reaches what it is over now.
    void MoveTo(TPoint at)
    {
        Then([=](TNativeWindow& window) { window.InputPointerMoved(at.x - 1, at.y); });
        Frames(1);
        Then([=](TNativeWindow& window) { window.InputPointerMoved(at.x, at.y); });
        Frames(1);
    }
    // Waits for the window to be shown and the screen's fade to end (input
    // waits for it), then clicks the window's middle.
    void Click(const std::string& name, uint32_t limit = 20000)
    {
        Until(name + " shown", [name] { return Shown(name) && !ui::GetWindowManager().IsFading(); }, limit);
        ClickAt(
            [name](TPoint& at) {
                TWindow* window = Shown(name);
                if (window)
                    at = Middle(window);
                return window != nullptr;
            },
            name);
    }
    void Type(const std::string& text)
    {
        Then([text](TNativeWindow& window) {
            for (char c : text)
                window.InputCharacter(static_cast<unsigned char>(c));
        });
    }
    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    static engine::CLevel* EngineLevel() { return engine::CGameEngine::GetLevel(); }
    static ui::CLevel* LevelScreen() { return ui::GetWindowManager().GetLevel(); }

    // Where a click places the structure in hand: the first free spot in
    // the open part of the view, clear of the panels.
    static bool PlacementPoint(TPoint& at)
    {
        auto* preview = ui::WindowCast<ui::CLevelConstructionPreview>(
            ui::GetWindowManager().FindWindowByName("LevelConstructionPreview"));
        engine::CLevelMapStructure* entity = preview ? preview->GetEntity() : nullptr;
        TWindow* map = Shown("LevelMap");
        if (!entity || !map || !EngineLevel())
            return false;
        for (int y = 180; y < 420; y += 20) {
            for (int x = 160; x < 560; x += 20) {
                TPoint corner{x, y};
                map->ScreenToClient(corner);
                corner.x -= entity->mCenterOffset.x;
                corner.y -= entity->mCenterOffset.y;
                if (EngineLevel()->CheckPlacementAt(entity, corner) == engine::CLevel::kDone) {
                    at = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    // The player's structures under construction.
    static std::vector<engine::CLevelMapStructure*> Sites()
    {
        std::vector<engine::CLevelMapStructure*> all;
        std::vector<engine::CLevelMapStructure*> sites;
        if (EngineLevel())
            EngineLevel()->mMap.GetStructures(&all, true);
        for (engine::CLevelMapStructure* structure : all) {
            if (structure->IsActive() && !structure->IsComplete())
                sites.push_back(structure);
        }
        return sites;
    }

    // A point of the view where the cursor is over the structure: its
    // picture holds the point and no other structure stands in front.
    static bool StructurePoint(const engine::CStructure* structure, TPoint& at)
    {
        TWindow* window = LevelScreen() ? LevelScreen()->FindStructureWindow(structure) : nullptr;
        if (!window)
            return false;
        const TRect rect = window->GetScreenRect();
        // Inside the screen, above the panels.
        for (int y = std::max(rect.mTop, 0); y < std::min(rect.mBottom, 470); y += 3) {
            for (int x = std::max(rect.mLeft, 0); x < std::min(rect.mRight, 800); x += 3) {
                for (const ui::CWindow* hit : ui::GetWindowManager().CollectWindowsAt(TPoint{x, y}, false)) {
                    if (!hit->IsKindOf(ui::CLevelStructure::GetFactory()))
                        continue;
                    if (static_cast<const TWindow*>(hit) != window)
                        break;
                    at = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }

    // Carries one worker of the kind from its support's panel to the site.
    void SendWorker(uint32_t kind, const engine::CStructure* site)
    {
        const std::string support = std::string("Support_") + static_cast<char>(kind & 0xFF);
        Click(support);
        // Over the view the panel's upgrade popup closes and leaves the
        // site free to the pointer.
        Then([this, site] {
            TWindow* window = LevelScreen() ? LevelScreen()->FindStructureWindow(site) : nullptr;
            if (window)
                Now([&] { MoveTo(Middle(window)); });
        });
        ClickAt([site](TPoint& at) { return StructurePoint(site, at); }, "site for " + support);
    }

    // Sends a worker where a site it can reach misses one.
    void TendSites()
    {
        for (engine::CLevelMapStructure* site : Sites()) {
            TPoint at;
            if (!StructurePoint(site, at))
                continue;
            engine::CStructure::TCostList missing;
            site->GetMissingWorkers(&missing, true);
            for (const core::CCost* cost : missing) {
                if (cost->mWorker) {
                    SendWorker(cost->mWorker->mId, site);
                    return;
                }
            }
        }
    }

    // The log of the run names no missing asset, no script error and no
    // other error.
    void ExpectCleanLog() const
    {
        std::istringstream log(Log());
        int lines = 0;
        for (std::string line; std::getline(log, line); ++lines) {
            for (const char* fault : {"Missing picture", "Missing animation", "asset not found", "Lua error",
                                      "ERROR", "not found", "cannot be read"})
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
        }
        EXPECT_GT(lines, 0);
    }

    // One round of the first level: what the tutorial's step asks for, or
    // once it has ended, workers for the sites; then the next round.
    void PlayFirstLevel(int round = 0)
    {
        Then([this, round] {
            if (!EngineLevel() || EngineLevel()->IsOver())
                return;
            if (round > 400) {
                Stop("the first level is not won");
                return;
            }
            Now([&] {
                const engine::CTutorialManager& tutorials = Engine().GetTutorials();
                const int step = tutorials.IsRunning() ? tutorials.GetTutorial(0)->mIndex : -1;
                switch (step) {
                case 0:
                case 7:
                case 10:
                    Click("Button_Build");
                    break;
                case 1:
                    Click("Button_Tab2");
                    break;
                case 2:
                case 8:
                case 11:
                    Click(Shown("Button_Garden") ? "Button_Garden" : "Button_Tab2");
                    break;
                case 3:
                case 9:
                case 12:
                    ClickAt(PlacementPoint, "a free spot");
                    break;
                case 4:
                    Then([this] {
                        TPoint at;
                        if (Sites().empty() || !StructurePoint(Sites().front(), at))
                            return Stop("no site to point at");
                        Now([&] { MoveTo(at); });
                    });
                    break;
                default:
                    // Workers walk to their sites: a second passes before
                    // the next look at what the sites miss.
                    TendSites();
                    Pass(1000, kWorkStep);
                    break;
                }
                PlayFirstLevel(round + 1);
            });
        });
    }

};

TEST_F(PlayThroughTest, ANewPlayerWinsTheFirstLevelThroughItsTutorial)
{
    // The main menu, Play, and the name of the first player.
    Pass(1500);
    Click("Button_Play");
    UntilShown("Edit_Name");
    Pass(1000);
    Type("Ann");
    Click("Button_Accept");
    Then([] {
        const engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(std::string(profile->GetName().CStr()), "Ann");
    });

    // The estate map offers the first part; its level loads and its story
    // plays before it.
    Click("ChateauShadow01");
    Until("the story", [] { return Shown("Story") != nullptr; }, 120000);
    Click("Button_Skip");
    UntilShown("Level");
    Click("Button_Accept");
    Until("the level running", [] {
        return EngineLevel() && !EngineLevel()->IsOver() && !Engine().GetClock().IsPaused();
    });
    Then([] { EXPECT_TRUE(Engine().GetTutorials().IsRunning()); });

    PlayFirstLevel();
    Then([] {
        ASSERT_NE(EngineLevel(), nullptr);
        EXPECT_TRUE(EngineLevel()->AreObjectivesDone());
        // The tutorial was followed to its end.
        EXPECT_FALSE(Engine().GetTutorials().IsRunning());
    });

    // The fireworks' Continue, then the results counted up.
    Click("Button_LevelContinue");
    Until("the results counted", [] {
        auto* flow = ui::WindowCast<ui::CLevelFlow>(Shown("LevelFlow"));
        return flow && flow->GetState() == ui::CLevelFlow::kFinal;
    }, 60000);
    Then([] {
        const TText* total = ui::WindowCast<TText>(Shown("Text_Total_Value"), &TText::Create);
        ASSERT_NE(total, nullptr);
        EXPECT_NE(std::string(total->GetLabel().CStr()), "0");
        EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->GetInt("reached", 0), 1);
    });
    Click("Button_Continue");

    // After the story between the levels, the estate map shows the first
    // part built and offers the second.
    Until("the estate map", [] { return Shown("MetaStructure") || Shown("Story"); }, 60000);
    Then([this] {
        if (Shown("Story"))
            Now([&] { Click("Button_Skip"); });
    });
    Until("the estate map", [] { return Shown("MetaStructure") && !ui::GetWindowManager().IsFading(); }, 60000);
    Then([] {
        EXPECT_NE(Shown("Chateau01"), nullptr);
        EXPECT_NE(Shown("ChateauShadow02"), nullptr);
        EXPECT_EQ(Shown("ChateauShadow01"), nullptr);
    });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

} // namespace

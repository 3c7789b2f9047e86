// The whole game played as a player plays it: the real program through its
// entry routine on the shipped assets, a fresh user folder, and clicks and
// drags on the windows shown on screen, found by name.
#include "core/windows/text.h"
#include "game/engine/level.h"
#include "game/engine/levelmapobstacle.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/levelmapsupport.h"
#include "game/engine/material.h"
#include "game/engine/objective.h"
#include "game/engine/profiles.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/tutorialmanager.h"
#include "game/tutorials/tutorialsteps.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelconstructionpreview.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/shell/windowmanager.h"
#include "tests/game/ui/playthroughfixture.h"
#include "tests/support/goldenimage.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PlayThroughTest : public TPlayThroughTest {
protected:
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

    // What the player works on: structures under construction and
    // obstacles being cleared.
    static std::vector<engine::CStructure*> Sites()
    {
        std::vector<engine::CStructure*> sites;
        if (!EngineLevel())
            return sites;
        std::vector<engine::CLevelMapStructure*> structures;
        EngineLevel()->mMap.GetStructures(&structures, true);
        std::vector<engine::CLevelMapObstacle*> obstacles;
        EngineLevel()->mMap.GetObstacles(&obstacles, true);
        for (engine::CStructure* site : structures) {
            if (site->IsActive() && !site->IsComplete())
                sites.push_back(site);
        }
        for (engine::CStructure* site : obstacles) {
            if (site->IsActive() && !site->IsComplete())
                sites.push_back(site);
        }
        return sites;
    }

    // A point of the view where the cursor is over the structure.
    static bool StructurePoint(const engine::CStructure* structure, TPoint& at)
    {
        TWindow* window = LevelScreen() ? LevelScreen()->FindStructureWindow(structure) : nullptr;
        return window && TouchPoint(window, at);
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
                Now([&] { MoveTo(Reachable(window)); });
        });
        // The worker in hand may have been the last one the level needed.
        Then([this, site, support] {
            if (EngineLevel() && !EngineLevel()->IsOver())
                Now([&] { ClickAt([site](TPoint& at) { return StructurePoint(site, at); }, "site for " + support); });
        });
    }

    // Sends a worker of the kinds allowed (any when none is named) where a
    // site the pointer can reach misses one.
    void TendSites(const std::vector<uint32_t>& kinds = {})
    {
        for (engine::CStructure* site : Sites()) {
            TPoint at;
            if (!StructurePoint(site, at))
                continue;
            engine::CStructure::TCostList missing;
            site->GetMissingWorkers(&missing, true);
            for (const core::CCost* cost : missing) {
                if (cost->mWorker &&
                    (kinds.empty() || std::find(kinds.begin(), kinds.end(), cost->mWorker->mId) != kinds.end())) {
                    SendWorker(cost->mWorker->mId, site);
                    return;
                }
            }
        }
    }

    // A four-character id as its characters.
    static std::string IdText(uint32_t id)
    {
        std::string text;
        for (int shift = 0; shift < 32; shift += 8)
            text += static_cast<char>((id >> shift) & 0xFF);
        return text;
    }

    // Each site with its place on screen and what it misses, one a line.
    static std::string SitesReport()
    {
        std::ostringstream out;
        for (engine::CStructure* site : Sites()) {
            out << site->GetDescriptionLabel() << " phase " << site->GetPhaseIndex() << " at " << site->GetProgress();
            if (TWindow* window = LevelScreen() ? LevelScreen()->FindStructureWindow(site) : nullptr) {
                const TRect rect = window->GetScreenRect();
                out << " shown " << rect.mLeft << "," << rect.mTop << " " << rect.mRight - rect.mLeft << "x"
                    << rect.mBottom - rect.mTop;
            }
            out << " workers " << site->GetWorkers().size() << " misses";
            engine::CStructure::TCostList missing;
            site->GetMissingWorkers(&missing, true);
            for (const core::CCost* cost : missing)
                out << " " << cost->mAmount << " " << IdText(cost->mWorker->mId);
            for (const core::CCost* cost : site->GetMaterialsToPayList())
                out << " " << cost->mAmount << " " << IdText(cost->mMaterial->mId);
            out << "\n";
        }
        return out.str();
    }

    // Workers walk to their sites: a second passes before the next look at
    // what the sites miss.
    void Work(const std::vector<uint32_t>& kinds = {})
    {
        TendSites(kinds);
        Pass(1000);
    }

    // The material's counter at the top of the level screen.
    static TWindow* Counter(uint32_t material)
    {
        for (int i = 0; i < 5; ++i) {
            auto* counter = ui::WindowCast<ui::CMainPanelMaterial>(Shown(TString::Format("Material%.2d", i).CStr()));
            if (counter && counter->GetMaterial() && counter->GetMaterial()->GetId() == material)
                return counter;
        }
        return nullptr;
    }
    static int32_t Stock(uint32_t material)
    {
        const engine::CMaterial* record = Engine().GetMaterial(material);
        return record ? record->mStock : 0;
    }

    // Buys the small pack of the material in the shop over its counter.
    void Buy(uint32_t material)
    {
        Then([this, material] {
            TWindow* counter = Counter(material);
            if (!counter)
                return Stop("no counter for the material");
            Now([&] { MoveTo(Reachable(counter)); });
        });
        Click("Button_Buy");
        // Off the shop, so that it closes.
        Then([this] { Now([&] { MoveTo(TPoint{400, 300}); }); });
    }

    // The first material the running step sends the player to the shop for.
    void BuyWhatTheStepNames()
    {
        const engine::CTutorial* tutorial = Engine().GetTutorials().GetCurrentTutorial();
        const auto* step = tutorial ? dynamic_cast<const tutorials::CStockStep*>(tutorial->GetStep(tutorial->mIndex))
                                    : nullptr;
        const tutorials::TStockNeeds shortfall = step ? step->GetShortfall() : tutorials::TStockNeeds();
        if (shortfall.empty())
            return Pass(1000);
        Buy(shortfall.front().mMaterial);
    }

    // The build menu's places of the structures the plans build: the tab
    // and the button that offer each kind.
    struct TOffer {
        int32_t mKind;
        const char* mTab;
        const char* mButton;
    };
    static constexpr TOffer kOffers[] = {{1, "Button_Tab1", "Button_Chateau"},
                                         {2, "Button_Tab2", "Button_Fountain"},
                                         {3, "Button_Tab2", "Button_Gazebo"},
                                         {6, "Button_Tab2", "Button_Garden"},
                                         {22, "Button_Tab4", "Button_Vase1"}};

    // One click on the way to the structure of the kind in hand: the build
    // button, the tab, the structure's button, in turn.
    void ChooseStructure(int32_t kind)
    {
        const auto offer = std::find_if(std::begin(kOffers), std::end(kOffers),
                                        [kind](const TOffer& o) { return o.mKind == kind; });
        if (offer == std::end(kOffers))
            return Stop("no button offers the structure kind " + std::to_string(kind));
        if (Shown(offer->mButton))
            Click(offer->mButton);
        else if (Shown(offer->mTab))
            Click(offer->mTab);
        else
            Click("Button_Build");
    }
    // The structure in hand is placed, or the next click is made on the
    // way to the structure of the kind.
    void PlaceStructure(int32_t kind)
    {
        if (InHand())
            PlaceInHand();
        else
            ChooseStructure(kind);
    }
    // The structure in hand goes to the first free spot; a hand emptied
    // meanwhile by the placement before needs nothing.
    void PlaceInHand()
    {
        Then([this] {
            TPoint at;
            if (!InHand())
                return;
            if (!PlacementPoint(at))
                return Stop("no free spot for the structure in hand");
            Now([&] { ClickPoint(at); });
        });
    }
    static bool InHand()
    {
        auto* preview = ui::WindowCast<ui::CLevelConstructionPreview>(
            ui::GetWindowManager().FindWindowByName("LevelConstructionPreview"));
        return preview && preview->GetEntity() && Shown("LevelConstructionPreview");
    }

    // A site the pointer can reach that misses a worker.
    static bool SiteWaitsForWorkers()
    {
        for (engine::CStructure* site : Sites()) {
            engine::CStructure::TCostList missing;
            site->GetMissingWorkers(&missing, true);
            TPoint at;
            if (!missing.empty() && StructurePoint(site, at))
                return true;
        }
        return false;
    }

    // A round of play by the level's plan: the structure in hand placed;
    // else, while no site waits for workers, a building an objective names
    // and nobody has begun, when it can be paid; else a material a site
    // misses bought; else a worker sent.
    void PlayByPlan(bool placing)
    {
        if (placing && InHand()) {
            PlaceInHand();
            return;
        }
        if (placing && !SiteWaitsForWorkers()) {
            const engine::CLevel* level = EngineLevel();
            const engine::CObjectiveStructures& objectives = level->mObjectives.mStructures;
            for (int i = 0; i < objectives.mCount; ++i) {
                const engine::CStructure* building = objectives.mObjectives[i].mBuilding;
                if (!building || !building->IsKind(engine::CMapEntity::kStructure) || building->IsActive() ||
                    building->IsComplete())
                    continue;
                const core::CStructure* definition =
                    static_cast<const engine::CLevelMapStructure*>(building)->GetDefinition();
                if (level->mBudget.CanAfford(definition->mInitialCost)) {
                    ChooseStructure(definition->mType);
                    return;
                }
            }
        }
        for (engine::CStructure* site : Sites()) {
            for (const core::CCost* cost : site->GetMaterialsToPayList()) {
                if (cost->mMaterial && Stock(cost->mMaterial->mId) < cost->mAmount && Counter(cost->mMaterial->mId)) {
                    Buy(cost->mMaterial->mId);
                    return;
                }
            }
        }
        Work();
    }

    // The tutorial step whose panel was read last; -1 for none.
    int mStepRead = -1;

    // The second level is pictured once, with its last works going on and
    // the tutorial's panel out of the way.
    bool mBusyPictured = false;

    static constexpr uint32_t kArchitects = core::MakeId("ARCH");
    static constexpr uint32_t kBuilders = core::MakeId("BUIL");
    static constexpr uint32_t kGardeners = core::MakeId("GARD");

    // The first level's tutorial: a garden placed three times over, each
    // given its gardeners.
    void FirstLevelRound(int step)
    {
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
            PlaceInHand();
            break;
        case 4:
            PointAtSite();
            break;
        default:
            Work();
            break;
        }
    }

    // The second level's tutorial: a fountain and its architect, two
    // gardens, a second fountain, the shop, a gazebo.
    void SecondLevelRound(int step)
    {
        switch (step) {
        case 0:
        case 9:
            Click("Button_Build");
            break;
        case 1:
            Click("Button_Tab2");
            break;
        case 2:
        case 10:
            ChooseStructure(2);
            break;
        case 3:
        case 11:
        case 16:
            PlaceInHand();
            break;
        case 4:
            PointAtSite();
            break;
        case 5:
        case 12:
            Work({kArchitects});
            break;
        case 6:
            PlaceStructure(6);
            break;
        case 7:
            Work({kBuilders, kGardeners});
            break;
        case 8:
            PlayByPlan(false);
            break;
        case 13:
        case 18:
            BuyWhatTheStepNames();
            break;
        case 14:
            Work({kBuilders});
            break;
        case 15:
            ChooseStructure(3);
            break;
        case 17:
            PlayByPlan(false);
            break;
        case 19:
            if (!mBusyPictured) {
                mBusyPictured = true;
                ExpectScreen("level02_busy");
            }
            PlayByPlan(true);
            break;
        default:
            PlayByPlan(true);
            break;
        }
    }

    // The third level's tutorial: the obstacle cleared, the chateau and its
    // workers, a vase from the last tab.
    void ThirdLevelRound(int step)
    {
        switch (step) {
        case 0:
            Work({kBuilders});
            break;
        case 1:
            PlaceStructure(1);
            break;
        case 2:
            Work({kArchitects});
            break;
        case 3:
        case 4:
            PlayByPlan(false);
            break;
        case 5:
            Click(Shown("Button_Tab4") ? "Button_Tab4" : "Button_Build");
            break;
        case 6:
            // The vase's balloon opens once the pointer rests on it.
            RestOn("Button_Vase1");
            break;
        case 7:
            Click("Button_Vase1");
            break;
        default:
            // The heads-up display's appeal target is the royal seal's: a
            // player just shown the vase adds vases until the works under
            // way reach it, then has the chateau finished.
            if (InHand() || AppealToCome() < engine::CGameEngine::GetLevelData()->mRoyalSealOfQuality)
                PlaceStructure(22);
            else
                PlayByPlan(true);
            break;
        }
    }
    // The level's appeal once every work under way is done.
    static int32_t AppealToCome()
    {
        int32_t appeal = EngineLevel()->mAppeal;
        for (engine::CStructure* site : Sites())
            appeal += EngineLevel()->mMap.GetStructureAppeal(site);
        return appeal;
    }

    // The fourth level's tutorial: the two lodgings hired, the chateau
    // begun by its architects while the builders wait for the camp's
    // upgrade, then builders on the chateau.
    void FourthLevelRound(int step)
    {
        switch (step) {
        case 0:
            if (Shown("Button_Hire00"))
                Click("Button_Hire00");
            else if (Shown("Button_Hire01"))
                Click("Button_Hire01");
            else
                Pass(1000);
            break;
        case 1:
            Click("Button_Build");
            break;
        case 2:
            if (InHand() || !ChateauBegun())
                PlaceStructure(1);
            else
                Work({kArchitects, kGardeners});
            break;
        case 3:
            // The camp's panel opens its upgrades once the pointer rests on it.
            RestOn("Support_B");
            break;
        case 4:
            Click("Button_Workforce");
            break;
        default:
            PlayByPlan(true);
            break;
        }
    }
    static bool ChateauBegun()
    {
        const engine::CObjectiveStructures& objectives = EngineLevel()->mObjectives.mStructures;
        for (int i = 0; i < objectives.mCount; ++i) {
            const engine::CStructure* building = objectives.mObjectives[i].mBuilding;
            if (building && building->IsStructureType(1) && (building->IsActive() || building->IsComplete()))
                return true;
        }
        return false;
    }

    // The pointer rests on the first site.
    void PointAtSite()
    {
        Then([this] {
            TPoint at;
            if (Sites().empty() || !StructurePoint(Sites().front(), at))
                return Stop("no site to point at");
            Now([&] { MoveTo(at); });
        });
    }

    // The running level played round by round, until it is over or the
    // condition holds; the frames are drawn only where a picture is taken.
    void PlayLevel(std::function<bool()> until = [] { return false; })
    {
        DrawOnlyWhenRead(true);
        PlayByRounds(until, 0);
        DrawOnlyWhenRead(false);
    }
    // One round of the running level: what its tutorial's step asks for,
    // or the level's plan; then the next round.
    void PlayByRounds(std::function<bool()> until, int round)
    {
        Then([this, until, round] {
            if (!EngineLevel())
                return;
            const engine::CTutorialManager& tutorials = Engine().GetTutorials();
            const int step = tutorials.IsRunning() ? tutorials.GetCurrentTutorial()->mIndex : -1;
            const bool lost = EngineLevel()->IsOver() && !EngineLevel()->AreObjectivesDone();
            if (lost || round > 600) {
                return Stop("level " + std::to_string(Engine().GetLevelNumber()) + " is not won; tutorial step " +
                            std::to_string(step) + ", money " + std::to_string(EngineLevel()->mBudget.mMoney) +
                            "\n" + SitesReport());
            }
            if (EngineLevel()->IsOver() || until())
                return;
            Now([&] {
                if (step != mStepRead) {
                    mStepRead = step;
                    if (Shown("Text_Message"))
                        Pass(mReading);
                }
                switch (Engine().GetLevelNumber()) {
                case 1:
                    FirstLevelRound(step);
                    break;
                case 2:
                    SecondLevelRound(step);
                    break;
                case 3:
                    ThirdLevelRound(step);
                    break;
                case 4:
                    FourthLevelRound(step);
                    break;
                default:
                    PlayByPlan(true);
                    break;
                }
                PlayByRounds(until, round + 1);
            });
        });
    }

    // The estate map's part starts its level: the level loads, its story
    // plays before it and its briefing is accepted.
    void StartLevel(const std::string& part)
    {
        Click(part);
        Until("the story", [] { return Shown("Story") != nullptr; }, 120000);
        Click("Button_Skip");
        UntilShown("Level");
        Click("Button_Accept");
        Until("the level running", [] {
            return EngineLevel() && !EngineLevel()->IsOver() && !Engine().GetClock().IsPaused();
        });
    }

    // What a profile keeps of the player's progress, as text.
    static std::string Progress(const engine::CProfile& profile)
    {
        std::ostringstream out;
        out << profile.GetName().CStr() << ": reached " << profile.GetReachedLevel() << ", career "
            << profile.GetCareerScore() << ", checkpoint " << profile.GetInt("checkpoint", 0) << ", medals";
        for (int medal = 0; medal < 25; ++medal) {
            if (profile.HasMedal(medal))
                out << " " << medal;
        }
        out << ", levels";
        for (int level = 1; level <= 35; ++level) {
            int score = 0;
            int time = 0;
            bool quality = false;
            profile.GetLevelRecord(level, score, time, quality);
            if (score != 0 || time != 0 || quality)
                out << " " << level << ":" << score << "/" << time << (quality ? "/sealed" : "");
        }
        return out.str();
    }
    static std::string CurrentProgress()
    {
        const engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
        return profile ? Progress(*profile) : "no profile";
    }

    // The running level as its checkpoint keeps it, as text: money, clock,
    // stock, the workers of each kind and every site's state.
    static std::string LevelState()
    {
        const engine::CLevel& level = *EngineLevel();
        std::ostringstream out;
        out << "money " << level.mBudget.mMoney << ", clock " << Engine().GetClock().GetGameTime() << ", stock";
        for (const char* material : {"MT01", "MT02", "MT03", "MT04", "MT05"})
            out << " " << Stock(core::MakeId(material));
        out << "\n";
        engine::CWorkerManager& workers = *engine::CGameEngine::GetWorkerManager();
        for (uint32_t kind : engine::CWorkerManager::kTypeCodes) {
            const engine::CWorkerTypeResume& resume = *workers.FindTypeResume(kind);
            out << IdText(kind) << " hired " << resume.mHiredCount << " busy " << resume.mBusyCount << "\n";
        }
        std::vector<engine::CLevelMapStructure*> structures;
        level.mMap.GetStructures(&structures, true);
        std::vector<engine::CLevelMapObstacle*> obstacles;
        level.mMap.GetObstacles(&obstacles, true);
        std::vector<engine::CLevelMapSupport*> supports;
        level.mMap.GetSupports(&supports, true);
        std::vector<const engine::CStructure*> all(structures.begin(), structures.end());
        all.insert(all.end(), obstacles.begin(), obstacles.end());
        all.insert(all.end(), supports.begin(), supports.end());
        for (const engine::CStructure* site : all) {
            out << site->GetLevelId() << " " << site->GetDescriptionLabel() << (site->IsActive() ? " active" : "")
                << (site->IsComplete() ? " complete" : "") << " phase " << site->GetPhaseIndex() << " at "
                << site->GetProgress() << " workers " << site->GetWorkers().size() << "\n";
        }
        return out.str();
    }
};

TEST_F(PlayThroughTest, ANewPlayerWinsTheFirstLevelThroughItsTutorial)
{
    Pass(1500);
    Until("the main menu faded in", [] { return Shown("Button_Play") && !ui::GetWindowManager().IsFading(); });
    ExpectScreen("mainmenu");
    NewPlayer("Ann");

    StartLevel("ChateauShadow01");
    Then([] { EXPECT_TRUE(Engine().GetTutorials().IsRunning()); });
    Until("the tutorial's arrow", [] { return Shown("TutorialArrow00") && !ui::GetWindowManager().IsFading(); });
    // The level and the tutorial's panel rise out of the dark.
    Pass(1500);
    ExpectScreen("level01_tutorial");

    PlayLevel();
    Then([] {
        ASSERT_NE(EngineLevel(), nullptr);
        EXPECT_TRUE(EngineLevel()->AreObjectivesDone());
        // The tutorial was followed to its end.
        EXPECT_FALSE(Engine().GetTutorials().IsRunning());
    });
    CountResults();
    Then([] {
        const TText* total = ui::WindowCast<TText>(Shown("Text_Total_Value"), &TText::Create);
        ASSERT_NE(total, nullptr);
        EXPECT_NE(std::string(total->GetLabel().CStr()), "0");
    });
    ExpectScreen("result");

    ContinueToEstateMap();
    Then([] { ExpectPartBuilt(1); });
    ExpectScreen("estatemap");
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

TEST_F(PlayThroughTest, ANewPlayerFollowsEachTutorialToItsEndAtAPersonsPace)
{
    // Ten seconds to read each panel, three from one click to the next.
    mReading = 10000;
    mActionPause = 3000;
    // The busy second level is pictured at the machine's pace.
    mBusyPictured = true;
    Pass(1500);
    NewPlayer("Ann");
    for (int level = 1; level <= 4; ++level) {
        StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
        Then([level] {
            const engine::CTutorialManager& tutorials = Engine().GetTutorials();
            EXPECT_TRUE(tutorials.IsRunning());
            EXPECT_EQ(tutorials.GetTutorialNumber(), level - 1);
        });
        PlayLevel();
        Then([] {
            ASSERT_NE(EngineLevel(), nullptr);
            EXPECT_TRUE(EngineLevel()->AreObjectivesDone());
        });
        CountResults();
        if (level == 3) {
            // The results show the seal the player earned, and the
            // tutorial's last step explains its reward.
            Until("the reward explained", [] {
                const engine::CTutorialManager& tutorials = Engine().GetTutorials();
                return tutorials.IsRunning() && tutorials.GetStepIndex() == 9 && Shown("Bitmap_Metareward");
            });
        }
        ContinueToEstateMap();
        Then([level] {
            ExpectPartBuilt(level);
            // Each tutorial was followed to its end; the third's ends on the
            // results with the reward of the seal its player earned.
            EXPECT_FALSE(Engine().GetTutorials().IsRunning());
            // No panel's Skip was pressed: the tutorials stay on.
            EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->GetInt("tutsenabled", 1), 1);
        });
    }
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

TEST_F(PlayThroughTest, ThePlayerGoesOnFromACheckpointAfterTheProgramRestarts)
{
    Pass(1500);
    NewPlayer("Ann");
    StartLevel("ChateauShadow01");
    PlayLevel();
    CountResults();
    ContinueToEstateMap();

    // The second level by its plan, through its tutorial.
    StartLevel("ChateauShadow02");
    PlayLevel();
    Then([this] {
        EXPECT_TRUE(mBusyPictured);
        ASSERT_NE(EngineLevel(), nullptr);
        EXPECT_TRUE(EngineLevel()->AreObjectivesDone());
        // The tutorial's last step waits for the fireworks' Continue.
        const engine::CTutorialManager& tutorials = Engine().GetTutorials();
        ASSERT_TRUE(tutorials.IsRunning());
        EXPECT_EQ(tutorials.GetCurrentTutorial()->mIndex, tutorials.GetCurrentTutorial()->GetStepCount() - 1);
    });
    CountResults();
    Then([] { EXPECT_FALSE(Engine().GetTutorials().IsRunning()); });
    ContinueToEstateMap();
    Then([] { ExpectPartBuilt(2); });

    // The third level, played until its builders are at work on the
    // obstacle, then left through the pause menu for the estate map.
    StartLevel("ChateauShadow03");
    PlayLevel([] {
        std::vector<engine::CLevelMapObstacle*> obstacles;
        EngineLevel()->mMap.GetObstacles(&obstacles, true);
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [](engine::CLevelMapObstacle* o) { return o->GetProgress() > 0.3f; });
    });
    Click("Button_Menu");
    Click("Button_ProgressMap");
    std::string left;
    UntilShown("Button_Message_Yes");
    Then([&] {
        EXPECT_TRUE(Engine().GetClock().IsPaused());
        left = LevelState();
    });
    Click("Button_Message_Yes");
    Until("the estate map", [] { return Shown("MetaStructure") && !ui::GetWindowManager().IsFading(); }, 60000);
    std::string progress;
    Then([&] {
        EXPECT_NE(Shown("Button_Continue"), nullptr);
        progress = CurrentProgress();
    });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
    EXPECT_NE(progress.find("reached 2, career"), std::string::npos) << progress;
    EXPECT_NE(progress.find("checkpoint 1"), std::string::npos) << progress;

    // The program again on the same user folder: Play leads the player back
    // to the estate map, and Continue into the level where it was left.
    mOwnedDriver = std::make_unique<TGameDriver>();
    mDriver = mOwnedDriver.get();
    Pass(1500);
    Click("Button_Play");
    Until("the estate map", [] { return Shown("MetaStructure") && !ui::GetWindowManager().IsFading(); }, 60000);
    Then([&] { EXPECT_EQ(CurrentProgress(), progress); });
    Click("Button_Continue");
    Until("the level resumed", [] { return EngineLevel() && Shown("Level") && !ui::GetWindowManager().IsFading(); },
          120000);
    Then([&] {
        EXPECT_EQ(Engine().GetLevelNumber(), 3);
        EXPECT_EQ(LevelState(), left);
    });
    // The briefing over the resumed level.
    Click("Button_Accept");
    Until("the level running", [] {
        return EngineLevel() && !EngineLevel()->IsOver() && !Engine().GetClock().IsPaused();
    });
    PlayLevel();
    Then([] {
        ASSERT_NE(EngineLevel(), nullptr);
        EXPECT_TRUE(EngineLevel()->AreObjectivesDone());
    });
    CountResults();
    ContinueToEstateMap();
    Then([] {
        ExpectPartBuilt(3);
        EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->GetInt("checkpoint", 0), 0);
    });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

TEST_F(PlayThroughTest, ASecondPlayerLosesTheFirstLevelAndLeavesTheFirstUntouched)
{
    Pass(1500);
    NewPlayer("Ann");
    Until("the estate map", [] { return Shown("MetaStructure") && !ui::GetWindowManager().IsFading(); }, 60000);
    std::string ann;
    Then([&] { ann = CurrentProgress(); });

    // A second profile from the main menu's profile list.
    Click("Button_MainMenu");
    Click("Button_Profile");
    Click("Button_New");
    UntilShown("Edit_Name");
    Pass(1000);
    Type("Bob");
    Click("Button_Accept");
    // The new profile is the current one already.
    Click("Button_Back");
    Until("the profile list closed", [] { return Shown("Profiles") == nullptr; });
    Then([] { EXPECT_EQ(std::string(Engine().GetProfiles().GetCurrentProfile()->GetName().CStr()), "Bob"); });
    Pass(1000);

    // Bob starts the first level and lets its time run out.
    Click("Button_Play");
    StartLevel("ChateauShadow01");
    Until("the level lost", [] { return Shown("Button_TryAgain") != nullptr; }, 3600000);
    Then([] {
        ASSERT_NE(EngineLevel(), nullptr);
        EXPECT_TRUE(EngineLevel()->IsOver());
        EXPECT_FALSE(EngineLevel()->AreObjectivesDone());
        EXPECT_EQ(CurrentProgress(), "Bob: reached 0, career 0, checkpoint 0, medals, levels");
    });
    Click("Button_MainMenu");
    UntilShown("Button_Play");
    Then([&] {
        const engine::CProfile* first = Engine().GetProfiles().FindProfileByName("Ann");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Progress(*first), ann);
    });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

// A story and a minute of a level leave a log a person can read: no line
// written every frame, and the start-up lines still at its head.
TEST_F(PlayThroughTest, AMinuteOfPlayLeavesAReadableLog)
{
    Pass(1500);
    Until("the main menu faded in", [] { return Shown("Button_Play") && !ui::GetWindowManager().IsFading(); });
    NewPlayer("Ann");
    Click("ChateauShadow01");
    Until("the story", [] { return Shown("Story") != nullptr; }, 120000);
    Pass(5000);
    Click("Button_Skip");
    UntilShown("Level");
    Click("Button_Accept");
    Until("the level running", [] {
        return EngineLevel() && !EngineLevel()->IsOver() && !Engine().GetClock().IsPaused();
    });
    Pass(60000);
    Then([this] {
        const std::string log = Log();
        EXPECT_EQ(log.find("LOG WRAP AROUND"), std::string::npos);
        std::map<std::string, int> counts;
        std::istringstream lines(log);
        // Each line is the time, ": " and the message.
        for (std::string line; std::getline(lines, line);)
            ++counts[line.size() > 26 ? line.substr(26) : line];
        for (const auto& [message, count] : counts)
            EXPECT_LE(count, 5) << message;
    });
    EXPECT_EQ(RunGame(), 0);
}

} // namespace

// The level view turning the engine's notices into what the player sees,
// on shipped levels played through their screens: a month's coins
// flying to the budget bar, a building's appeal flying off when it is
// finished, the materials of a step flying from the warehouse to the site
// that takes them, demolitions refunding their materials to the stock, the
// points of the buildings flying when a won level is closed, every letter
// the levels can send read on its papyrus, a letter left
// unopened at a checkpoint coming back after a restart, the map's
// windows overlapping in its depth order, and the last level's view going
// dark toward the closing story and coming back after it.
#include "core/graphics/texture.h"
#include "core/platform/platformevent.h"
#include "core/windows/text.h"
#include "game/core/description.h"
#include "game/core/level.h"
#include "game/core/material.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/material.h"
#include "game/engine/observer.h"
#include "game/ui/frontend/ending.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/levelflyingappeals.h"
#include "game/ui/level/levelflyingmaterials.h"
#include "game/ui/level/levelflyingpaydays.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelpeople.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelwarehouse.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes down the engine's notices the level view is given.
class TNoticeLog : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override
    {
        mFlags |= changes.mFlags;
        mPaid.insert(mPaid.end(), changes.mPaidStructures.begin(), changes.mPaidStructures.end());
        mPaidResources.insert(mPaidResources.end(), changes.mPaidResources.begin(), changes.mPaidResources.end());
        for (const engine::CLevelCommitable* commitable : changes.mNewCommitables) {
            if (commitable->mType == engine::CLevelCommitable::kMaterialGiven)
                mRefunds[commitable->mMaterial] += commitable->mValue;
        }
    }

    uint32_t mFlags = 0;
    std::vector<engine::CLevelMapStructure*> mPaid;
    // The phase costs the sites paid.
    std::vector<const core::CCostContainer*> mPaidResources;
    // Units refunded, by material.
    std::map<uint32_t, int> mRefunds;
};

class LevelNoticesTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        Engine().SetEventListener(&mEvents);
    }

    // The level played, its notices written down from then on.
    void Play(int number)
    {
        OpenAndPlay(number);
        Engine().Attach(&mNotices);
    }

    void TearDown() override
    {
        Engine().Detach(&mNotices);
        Engine().SetEventListener(nullptr);
        TShippedLevelTest::TearDown();
    }

    ui::CLevel* View() { return Cached<ui::CLevel>(Slot::Level); }
    ui::CLevelFlyingTokens* Tokens(const char* name) { return ui::WindowCast<ui::CLevelFlyingTokens>(Find(name)); }
    static int Stock(uint32_t material)
    {
        const engine::CMaterial* record = Engine().GetMaterial(material);
        return record ? record->mStock : 0;
    }
    static size_t Pending() { return Level().mCommitables.mActive.size(); }

    // The player's builders take the finished building down, each step of
    // the demolition done at once.
    void Demolish(engine::CLevelMapStructure& structure)
    {
        ASSERT_EQ(Level().DemolishStructure(&structure), engine::CLevel::kDone);
        Engine().SetInstantCompletion(true);
        for (int frame = 0; frame < 60 && structure.IsActive(); ++frame) {
            engine::CStructure::TCostList missing;
            structure.GetMissingWorkers(&missing, true);
            for (const core::CCost* cost : missing) {
                if (!cost->mWorker)
                    continue;
                Engine().GetWorkerManager()->HireWorkers(cost->mWorker->mType, cost->mAmount);
                Engine().GetWorkerManager()->AssignWorkers(cost->mWorker->mType, &structure, cost->mAmount);
            }
            Frames(1, 16);
        }
        Engine().SetInstantCompletion(false);
        EXPECT_FALSE(structure.IsActive());
    }

    TEventLog mEvents;
    TNoticeLog mNotices;
};

} // namespace

TEST_F(LevelNoticesTest, AMonthsPaydaysFlyFromThePaidBuildingsToTheBudgetBar)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    ASSERT_NE(PlaceThroughTheView(), nullptr);
    ASSERT_NE(PlaceThroughTheView(), nullptr);
    auto* paydays = Tokens("LevelFlyingPaydays");
    ASSERT_NE(paydays, nullptr);
    Frames(80);
    ASSERT_TRUE(paydays->GetActive().empty());
    // The month is about to turn.
    Level().mBudget.mElapsedMonths = 1.999f;
    Level().mBudget.mLastBookedMonth = 1.0f;
    for (int frame = 0; frame < 10 && !(mNotices.mFlags & engine::CGameEngineChanges::kMonthBegan); ++frame)
        Frames(1);
    ASSERT_TRUE(mNotices.mFlags & engine::CGameEngineChanges::kMonthBegan);
    EXPECT_GE(mNotices.mPaid.size(), 2u);
    EXPECT_EQ(paydays->GetActive().size(), mNotices.mPaid.size());
    std::vector<int32_t> carried;
    for (const ui::CLevelFlyingTokens::TToken* token : paydays->GetActive())
        carried.push_back(token->mValue);
    std::vector<int32_t> rewards;
    for (const engine::CLevelMapStructure* structure : mNotices.mPaid)
        rewards.push_back(structure->GetDefinition()->mMonthReward);
    EXPECT_EQ(carried, rewards);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 0);

    // They rise, wait and fly; the budget bar hears once that all arrived.
    for (int frame = 0; frame < 200 && !paydays->GetActive().empty(); ++frame)
        Frames(1);
    EXPECT_TRUE(paydays->GetActive().empty());
    EXPECT_GT(mEvents.Count(tutorials::kEventPaydayArrived), 0);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 1);
}

TEST_F(LevelNoticesTest, AFinishedBuildingsAppealFliesToTheBudgetBar)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    engine::CLevelMapStructure* building = PlaceThroughTheView();
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(building->IsComplete());

    auto* appeals = Tokens("LevelFlyingAppeals");
    ASSERT_NE(appeals, nullptr);
    ASSERT_EQ(appeals->GetActive().size(), 1u);
    EXPECT_EQ(appeals->GetActive().front()->mValue, building->GetAppeal());
    for (int frame = 0; frame < 200 && !appeals->GetActive().empty(); ++frame)
        Frames(1);
    EXPECT_TRUE(appeals->GetActive().empty());
}

// In play a site pays a step's materials as the step begins; with the
// debug key's instant building it pays and finishes the step in one frame,
// and its last step leaves it with no step at all.
TEST_F(LevelNoticesTest, TheMaterialsAStepTakesFlyFromTheWarehouseToTheSite)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    for (const bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant building" : "in play");
        engine::CLevelMapStructure* site = PlaceFirst([this](int32_t type) { return PlaceThroughTheView(type); });
        ASSERT_NE(site, nullptr);
        auto* window = ui::WindowCast<ui::CLevelStructure>(View()->FindStructureWindow(site));
        ASSERT_NE(window, nullptr);
        const ui::CLevelFlyingMaterials& flying = View()->GetFlyingMaterials();
        Engine().SetInstantCompletion(instant);
        // Each step's materials bought and its workers sent, until a step
        // pays its materials.
        std::vector<const core::CCostContainer*> paid;
        for (int frame = 0; frame < 400 && paid.empty(); ++frame) {
            SupplySite(Engine(), *site);
            mNotices.mPaidResources.clear();
            Frames(1, instant ? 16 : 250);
            paid = mNotices.mPaidResources;
        }
        Engine().SetInstantCompletion(false);
        ASSERT_EQ(paid.size(), 1u);

        // One icon per material, from its counter in the warehouse to the
        // middle of the site.
        auto* warehouse = ui::WindowCast<ui::CPanelWarehouse>(Manager().GetWarehouse());
        ASSERT_NE(warehouse, nullptr);
        std::vector<TPoint> starts;
        for (const core::CCost& cost : *paid.front()) {
            if (!cost.mMaterial)
                continue;
            ui::CMainPanelMaterial* counter = warehouse->FindCounter(cost.mMaterial->mId);
            ASSERT_NE(counter, nullptr);
            starts.push_back(counter->GetScreenPosition());
        }
        ASSERT_FALSE(starts.empty());
        const std::vector<const ui::CLevelFlyingMaterials::TIcon*> icons(flying.GetActive().begin(),
                                                                        flying.GetActive().end());
        ASSERT_EQ(icons.size(), starts.size());
        const TPoint centre = window->GetScreenCentre();
        for (size_t i = 0; i < icons.size(); ++i) {
            ASSERT_NE(icons[i]->mImage, nullptr);
            EXPECT_EQ(icons[i]->mStartX, starts[i].x) << i;
            EXPECT_EQ(icons[i]->mStartY, starts[i].y) << i;
            EXPECT_EQ(icons[i]->mEndX, centre.x - icons[i]->mImage->GetWidth() / 2) << i;
            EXPECT_EQ(icons[i]->mEndY, centre.y - icons[i]->mImage->GetHeight() / 2) << i;
        }
        // They arrive in half a second and are put away at the next frame.
        int frames = 0;
        while (frames < 20 && icons.front()->mT < 1.0f) {
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, 10);
        for (const ui::CLevelFlyingMaterials::TIcon* icon : icons) {
            EXPECT_EQ(icon->mT, 1.0f);
            EXPECT_EQ(icon->mX, icon->mEndX);
            EXPECT_EQ(icon->mY, icon->mEndY);
        }
        Frames(1);
        EXPECT_TRUE(flying.GetActive().empty());
    }
}

TEST_F(LevelNoticesTest, EveryDemolitionOfTwentyFiveRefundsItsMaterialsToTheStock)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    for (int round = 0; round < 25; ++round) {
        engine::CLevelMapStructure* building = PlaceThroughTheView();
        ASSERT_NE(building, nullptr) << round;
        Frames(12);
        std::map<uint32_t, int> before;
        for (const char* material : {"MT01", "MT02", "MT03", "MT04", "MT05"})
            before[core::MakeId(material)] = Stock(core::MakeId(material));

        mNotices.mRefunds.clear();
        Demolish(*building);
        ASSERT_FALSE(mNotices.mRefunds.empty()) << round;
        // The icons fly half a second into the warehouse.
        Frames(15);
        for (const auto& [material, units] : mNotices.mRefunds)
            EXPECT_EQ(Stock(material), before[material] + units) << round;
        EXPECT_EQ(Pending(), 0u) << round;
        EXPECT_TRUE(View()->GetFlyingMaterials().GetActive().empty()) << round;
    }
}

TEST_F(LevelNoticesTest, ContinueOnAWonLevelSendsThePointsOfEveryBuildingThePlayerBuilt)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    ASSERT_NE(PlaceThroughTheView(), nullptr);
    ASSERT_NE(PlaceThroughTheView(), nullptr);
    std::vector<engine::CLevelMapStructure*> structures;
    Level().mMap.GetStructures(&structures, true);
    std::vector<int32_t> points;
    for (const engine::CLevelMapStructure* structure : structures) {
        if (structure->IsComplete() && structure->IsPlayerBuilt())
            points.push_back(structure->GetPoints());
    }
    ASSERT_EQ(points.size(), 2u);

    mMain->OnKeyDown('W', 0);
    Frames(20);
    auto* scores = Tokens("LevelFlyingScores");
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->GetActive().empty());
    ClickOn(Cached(Slot::LevelContinue)->FindChild("Button_LevelContinue", -1));
    std::vector<int32_t> carried;
    for (const ui::CLevelFlyingTokens::TToken* token : scores->GetActive())
        carried.push_back(token->mValue);
    std::sort(points.begin(), points.end());
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, points);
}

TEST_F(LevelNoticesTest, ALetterUnopenedAtACheckpointComesBackAfterARestartAndPaysOnce)
{
    ASSERT_NO_FATAL_FAILURE(Play(1));
    // A level event brings its money in a letter, as the engine fires it.
    const core::CLevel& data = *engine::CGameEngine::GetLevelData();
    ASSERT_GT(data.mEvents.GetCount(), 0);
    engine::CLevelCommitable* gift = Level().mCommitables.Acquire();
    ASSERT_NE(gift, nullptr);
    const int32_t value = 75;
    gift->Init(engine::CLevelCommitable::kEventMoney, value, 0, &data.mEvents[0], nullptr);
    engine::CGameEngineChanges fired;
    fired.mFlags = engine::CGameEngineChanges::kEventFired;
    fired.mNewCommitables.push_back(gift);
    Engine().Notify(fired);
    Frames(2);
    auto* letter = Cached<ui::CLevelEvent>(Slot::LevelEvent);
    ASSERT_NE(letter, nullptr);
    ASSERT_TRUE(letter->GetCurrent().mPresent);
    EXPECT_FALSE(letter->IsOpened());
    const int32_t money = Level().mBudget.mMoney;
    ASSERT_TRUE(Engine().SaveCheckpoint());

    // The program starts again from the checkpoint.
    Manager().OpenProgressMap(-1);
    Frames(2);
    OpenLevel(1, true);
    Frames(24);
    letter = Cached<ui::CLevelEvent>(Slot::LevelEvent);
    ASSERT_NE(letter, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(letter));
    ASSERT_TRUE(letter->GetCurrent().mPresent);
    EXPECT_EQ(letter->GetCurrent().mCommitable->mValue, value);
    EXPECT_FALSE(letter->GetPending().mPresent);
    ASSERT_EQ(Level().mBudget.mMoney, money);
    // The resumed level's briefing goes first.
    if (TWindow* flow = Cached(Slot::LevelFlow); flow && ui::IsWindowVisible(flow)) {
        ClickOn(flow->FindChild("Button_Accept", -1));
        Frames(12);
    }

    // Opened, read and closed: the money counts once.
    ClickAt(750, 110);
    Frames(30);
    ASSERT_TRUE(letter->IsOpened());
    ClickOn(letter->FindChild("Button_Accept", -1));
    Frames(30);
    EXPECT_FALSE(letter->GetCurrent().mPresent);
    EXPECT_EQ(Level().mBudget.mMoney, money + value);
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(LevelNoticesTest, EveryLetterOfEveryLevelShowsItsTextOnItsPapyrus)
{
    for (int number = 1; number <= 35; ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        ASSERT_NO_FATAL_FAILURE(Play(number));
        const core::CLevel& data = *engine::CGameEngine::GetLevelData();
        auto* letter = Cached<ui::CLevelEvent>(Slot::LevelEvent);
        ASSERT_NE(letter, nullptr);
        for (int i = 0; i < data.mEvents.GetCount(); ++i) {
            const core::CEvent& event = data.mEvents[i];
            SCOPED_TRACE(event.mMessage);
            // The event fires as the engine fires it, with its largest sum:
            // a cost takes the money, a gift brings it.
            const bool cost = event.mType == core::kEventTransportCosts || event.mType == core::kEventAdditionalTaxes;
            const int32_t value = cost ? -event.mMaxCoins : event.mMaxCoins;
            engine::CLevelCommitable* money = Level().mCommitables.Acquire();
            ASSERT_NE(money, nullptr);
            money->Init(engine::CLevelCommitable::kEventMoney, value, 0, &event, nullptr);
            engine::CGameEngineChanges fired;
            fired.mFlags = engine::CGameEngineChanges::kEventFired;
            fired.mNewCommitables.push_back(money);
            Engine().Notify(fired);
            Frames(2);
            const int32_t before = Level().mBudget.mMoney;

            // The small papyrus in the corner, clicked, unrolls.
            ClickAt(750, 110);
            Frames(30);
            ASSERT_TRUE(letter->IsOpened());
            const TRect papyrus{220, 150, 580, 390};
            const char* side = value < 0 ? "Negative" : "Positive";
            for (const char* part : {"Text_Message_", "Text_Signature_"}) {
                auto* text = ui::WindowCast<TText>(letter->FindChild((part + std::string(side)).c_str(), -1),
                                                   &TText::Create);
                ASSERT_NE(text, nullptr) << part;
                const std::string shown = text->GetLabel().CStr();
                EXPECT_TRUE(IsOnScreen(text)) << part;
                EXPECT_FALSE(shown.empty()) << part;
                EXPECT_EQ(shown.find("IDS_"), std::string::npos) << shown;
                const TRect at = text->GetScreenRect();
                EXPECT_TRUE(at.mLeft >= papyrus.mLeft && at.mRight <= papyrus.mRight && at.mTop >= papyrus.mTop
                            && at.mBottom <= papyrus.mBottom)
                    << part;
            }
            auto* shown = ui::WindowCast<TText>(letter->FindChild((std::string("Text_Message_") + side).c_str(), -1),
                                                &TText::Create);
            const std::string message = shown->GetLabel().CStr();
            EXPECT_NE(message.find(engine::CGameEngine::FormatMoney(value).CStr()), std::string::npos) << message;

            // Closed with its button: the sum counts.
            ClickOn(letter->FindChild("Button_Accept", -1));
            Frames(30);
            EXPECT_FALSE(letter->GetCurrent().mPresent);
            EXPECT_EQ(Level().mBudget.mMoney, before + value);
        }
        Engine().Detach(&mNotices);
    }
}

TEST_F(LevelNoticesTest, PeopleAndFruitTreesOverlapWithTheBuildingsInTheMapsDepthOrder)
{
    ASSERT_NO_FATAL_FAILURE(Play(6));
    ASSERT_NE(PlaceThroughTheView(), nullptr);
    Frames(40);
    View()->SortWindows();
    // The map's children, front first, and the entity each one shows.
    TWindow* map = Find("LevelMap");
    ASSERT_NE(map, nullptr);
    std::map<const engine::CMapEntity*, size_t> depth;
    size_t index = 0;
    for (TWindow* child : map->GetChildren()) {
        ++index;
        if (!ui::IsWindowVisible(child))
            continue;
        if (auto* person = ui::WindowCast<ui::CLevelPeople>(child); person && person->GetEntity())
            depth[person->GetEntity()] = index;
        else if (auto* tree = ui::WindowCast<ui::CLevelFruitTree>(child); tree && tree->GetEntity())
            depth[tree->GetEntity()] = index;
        else if (auto* structure = ui::WindowCast<ui::CLevelStructure>(child); structure && structure->GetStructure())
            depth[structure->GetStructure()] = index;
    }
    std::vector<engine::CMapEntity*> drawn;
    Level().mMap.GetDrawList(&drawn, true);
    std::vector<size_t> order;
    int people = 0;
    int trees = 0;
    for (const engine::CMapEntity* entity : drawn) {
        const auto found = depth.find(entity);
        if (found == depth.end())
            continue;
        order.push_back(found->second);
        people += entity->IsKind(engine::CMapEntity::kPeople);
        trees += entity->IsKind(engine::CMapEntity::kFruitTree);
    }
    EXPECT_GT(people, 0);
    EXPECT_GT(trees, 0);
    // Each entry of the draw list stands in front of the one before it.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), std::greater<>())) << testing::PrintToString(order);
}

TEST_F(LevelNoticesTest, TheLastLevelsBuildButtonDarkensTheViewTowardTheEndingAndItComesBackAfter)
{
    ASSERT_NO_FATAL_FAILURE(Play(35));
    ui::CLevel* view = View();
    ClickOn(Cached(Slot::PanelSupport)->FindChild("Button_Build", -1));
    Frames(1);
    ASSERT_TRUE(view->IsClosing());
    ASSERT_TRUE(Engine().GetClock().IsPaused());
    const auto ending = [] { return Cached<ui::CEnding>(Slot::Ending); };

    // The veil closes over the paused game in a second.
    Frames(10);
    EXPECT_NEAR(view->GetVeilAlpha(), 0.5f, 0.1f);
    EXPECT_EQ(ending(), nullptr);
    Frames(11);
    ASSERT_NE(ending(), nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(ending()));
    // The view waits out of sight.
    EXPECT_GE(view->GetScreenRect().mLeft, 800);
    EXPECT_TRUE(Engine().GetClock().IsPaused());

    // Escape ends each element of the closing story; the view opens again
    // over the paused game, which resumes once it is clear.
    for (int i = 0; i < 40 && ui::IsWindowVisible(ending()); ++i) {
        mMain->OnKeyDown(kKeyCodeEscape, 0);
        Frames(25);
    }
    ASSERT_FALSE(ui::IsWindowVisible(ending()));
    for (int i = 0; i < 40 && view->IsClosing(); ++i) {
        EXPECT_TRUE(Engine().GetClock().IsPaused());
        Frames(1);
    }
    EXPECT_FALSE(view->IsClosing());
    EXPECT_EQ(view->GetScreenRect().mLeft, 0);
    EXPECT_EQ(view->GetVeilAlpha(), 0.0f);
    EXPECT_FALSE(Engine().GetClock().IsPaused());
}

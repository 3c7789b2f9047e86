// Each tutorial from its first step to its end on a small level: game
// events carrying the real structure windows, worker panels, upgrade panels
// and buttons go through the engine's dispatch, and after each the answer
// and the step the tutorial stands at are checked.
#include "game/engine/customevent.h"
#include "game/engine/gameevent.h"
#include "game/engine/material.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/tutorialsteps.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "tests/game/engine/mapfixture.h"
#include "tests/support/supplysite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tutorials;

// Lies below any real step index, so an ended tutorial cannot be mistaken for one that still
// stands at its first step, index 0.
constexpr int kFinished = -1;

// One event of a walk, what the dispatch answers and the step index after
// it (kFinished once the tutorial has ended). The set-up, when given, runs
// before the event.
struct TRow {
    const char* mLabel;
    // Built together with the table, so any window it carries must exist by then: StartLevelMap
    // has to run before a table that names structure windows or panels is written out.
    CCustomEvent mEvent;
    // The answer of DispatchEvent. It says nothing about progress: many rows are let through and
    // still leave the tutorial at the same step.
    bool mAllowed;
    // Read straight after the dispatch and before the frame that follows, so steps passed during
    // that frame show first in the next row.
    int mIndex;
    // Rows that leave it out get an empty function. Walk tests it before the call, as calling an
    // empty std::function throws.
    std::function<void()> mBefore = nullptr;
};

// Fixture in two stages. SetUp writes the level's definitions and placements, and StartLevelMap,
// called by each test, turns them into a running map and wraps its objects in windows. The split
// lets a test leave out the camp, and lets one test go through TearDown, SetUp and StartLevelMap
// again for each of its cases.
class TutorialWalkthroughTest : public TLevelMapTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the definitions and placements below are made
        // through its helpers.
        TLevelMapTest::SetUp();
        // A row of a table starts afresh over the profile made for the first.
        ASSERT_TRUE(Profiles().CreateProfile("Ann") || Profiles().GetCurrentProfile());
        // The workers and materials each step of the tutorials' structures
        // asks for, as on the tutorials' levels.
        const TPhase drafters{10.0f, {Needs(kArch)}};
        const TPhase builders{10.0f, {Needs(kBuil)}};
        // The number after the name is the type by which Build and FindStructureByType look a
        // structure up. The chateau has a builders' step after its drafters' step, so a test that
        // finishes one step finds it asking for builders.
        core::CStructure& chateau = DefineStructure("CHAT", 1, 2, 2, {drafters, builders, builders});
        // Drafters first, then builders: a fountain finished by one step is one that needs
        // builders, which tutorial two asks for at step 14.
        core::CStructure& fountain = DefineStructure("FONT", 2, 1, 1, {drafters, builders});
        // The two steps together cost four MT01 and two MT03. The rows of tutorial two that fill
        // the stock for the gazebo use exactly these amounts, so a change here must be carried
        // over there.
        core::CStructure& gazebo = DefineStructure("GAZB", 3, 1, 1,
                                                   {{10.0f, {Needs(kArch), Costs(kMt01, 4)}},
                                                    {10.0f, {Needs(kBuil), Costs(kMt03, 2)}}});
        // Two gardeners' steps, the second costing two MT03. Calling FinishingStep twice therefore
        // completes a garden, and a stock of two is what pays for its second step.
        core::CStructure& garden = DefineStructure("GRDN", 6, 1, 1,
                                                   {{10.0f, {Needs(kGard)}}, {10.0f, {Needs(kGard), Costs(kMt03, 2)}}});
        // The chateau is not in this list: the tests never build one, they use those placed on the
        // level below.
        for (const core::CStructure* definition : {&fountain, &gazebo, &garden})
            EnableStructure(*definition);
        const core::CObstacle& rock = DefineObstacle("ROCK", 1, 1, builders);
        const TLevel level{builders, 100, 2};
        // The order camp, planning room, gardener room goes with the types 1, 3 and 5.
        // StartLevelMap recognises the camp by type 1. A repeated SetUp replaces the whole list,
        // so no pointer from the former level's definitions stays in it.
        mSupports = {&DefineSupport("CAMP", 1, {level, level, level}), &DefineSupport("PLAN", 3, {level, level}),
                     &DefineSupport("GRRM", 5, {level, level})};
        // StartLevelMap picks the structures out by position, so these four placements must keep
        // their order: the unfinished chateau is taken as number 0, the finished chateau, fountain
        // and garden as 1, 2 and 3. A structure put in between would shift the windows to the
        // wrong objects.
        PlaceStructure(chateau, 20, 20, false);
        PlaceStructure(chateau, 30, 20, true);
        PlaceStructure(fountain, 20, 30, true);
        PlaceStructure(garden, 30, 30, true);
        PlaceObstacle(rock, 40, 40);
        AddTutorials(Engine().GetTutorials());
    }
    // The windows, panels and pop-ups hold pointers to structures and supports of the map, so they
    // go before the base fixture takes the level down. The plain window pointers such as mChateau
    // are not reset and must not be used again until StartLevelMap has set them.
    void TearDown() override
    {
        mStructures.clear();
        mPopups.clear();
        mPanels.clear();
        mButtons.clear();
        // Plain pointers, so this only forgets them and deletes no button.
        mWorkforceButtons.clear();
        TLevelMapTest::TearDown();
    }

    // The map from the level data, with or without the camp settlement,
    // and the windows the steps look at. As on the fourth level, the camp
    // settlement stands and the lodgings the hire buttons buy do not.
    void StartLevelMap(bool withCamp = true)
    {
        for (const core::CSupport* support : mSupports) {
            // With withCamp false only type 1 is left out; the other two supports are placed
            // either way. The second argument is true for the camp alone.
            if (withCamp || support->mType != 1)
                PlaceSupport(*support, support->mType == 1, 1);
        }
        StartMap();
        // Steps that wait for materials must start out unmet; any stock left from the start of the
        // map could let them pass before a row fills it.
        for (const char* id : {"MT01", "MT03"})
            Stock(id) = 0;
        // Enough for the purchases the walks lead up to. Tests about a lack of money set their own
        // amount afterwards.
        Budget().mMoney = 1000;

        std::vector<engine::CLevelMapStructure*> standing;
        // Read before the Build calls below, so the list holds just the structures SetUp placed,
        // in the order of their placement.
        Map().GetStructures(&standing, true);
        mChateau = Window(standing[0]);
        mDoneChateau = Window(standing[1]);
        mDoneFountain = Window(standing[2]);
        mDoneGarden = Window(standing[3]);
        mFountain = Window(Build(2, 20, 40));
        mSecondFountain = Window(Build(2, 36, 40));
        mGazebo = Window(Build(3, 24, 40));
        mGarden = Window(Build(6, 28, 40));
        mSecondGarden = Window(Build(6, 32, 40));
        // They stand off the estate until a row places them, as the
        // tutorials count what the player placed.
        for (ui::CLevelStructure* window : {mFountain, mSecondFountain, mGazebo, mGarden, mSecondGarden})
            Site(window).SetPosition(kOffEstate);
        std::vector<engine::CLevelMapObstacle*> obstacles;
        Map().GetObstacles(&obstacles, true);
        mRock = Window(obstacles[0]);

        // These four panels take places 0 to 3 of mPanels and the supports' panels places 4 to 6.
        // Panel finds them by position, so its table of names has to follow the same order.
        for (const char* type : {"ARCH", "BUIL", "SCUL", "GARD"}) {
            auto panel = std::make_unique<ui::CMainPanelBuilding>();
            panel->mResume = Workers().FindTypeResume(core::MakeId(type));
            mPanels.push_back(std::move(panel));
        }
        // Runs for type 1 even when the level has no camp, so the places of the other panels,
        // pop-ups and buttons stay the same whether or not there is one.
        for (int32_t supportType : {1, 3, 5}) {
            auto panel = std::make_unique<ui::CMainPanelBuilding>();
            panel->mSupport = Map().FindSupportByType(supportType);
            mPanels.push_back(std::move(panel));
            auto popup = std::make_unique<ui::CMainPanelMiniforceUpgrades>();
            popup->mSupport = Map().FindSupportByType(supportType);
            auto* holder = new ui::CWindow;
            auto* button = new ui::CWindow;
            // All three pop-ups get a button of this same name. Only the pop-up it hangs under,
            // two levels up, tells whose upgrade it buys; tutorial four checks that the planning
            // room's button is refused where the camp's is accepted.
            button->SetName("Button_Workforce");
            popup->AddChild(holder, false);
            holder->AddChild(button, false);
            mWorkforceButtons.push_back(button);
            mPopups.push_back(std::move(popup));
        }
    }

    // Both coordinates carry the engine's own off-map mark. Setting a site back to this point
    // undoes a placement, which lets a test walk the same map twice.
    static constexpr TPoint kOffEstate{engine::CLevelMapStructure::kOffMap,
                                       engine::CLevelMapStructure::kOffMap};
    // The cast holds only for windows made from a structure of the level map. mRock wraps an
    // obstacle and must not come here; Working can take it because it uses the base class alone.
    static engine::CLevelMapStructure& Site(ui::CLevelStructure* window)
    {
        return static_cast<engine::CLevelMapStructure&>(*window->GetStructure());
    }
    // The player places the structure on the estate.
    static std::function<void()> Placing(ui::CLevelStructure* window)
    {
        return [window] { Site(window).SetPosition(TPoint{40, 40}); };
    }
    // The workers and materials the structure's construction step asks for
    // arrive, and the work begins.
    std::function<void()> Working(ui::CLevelStructure* window)
    {
        return [this, window] {
            engine::CStructure& site = *window->GetStructure();
            SupplySite(Engine(), site);
            // A fatal assertion returns only from this lambda. The test itself goes on, so a site
            // that never starts work shows up first here and may then cause further failures
            // below.
            ASSERT_GE(FramesUntil([&site] { return site.GetPhaseElapsed() > 0.0f; }), 0);
        };
    }
    // The level's chateau placed by the player.
    std::function<void()> PlacingChateau()
    {
        return [this] { Site(mChateau).StartWork(); };
    }
    // The structure's construction step done at once: the workers it asks
    // for sent, its materials supplied. The next step waits for its own.
    std::function<void()> FinishingStep(ui::CLevelStructure* window)
    {
        return [this, window] {
            engine::CStructure& site = *window->GetStructure();
            // Noted before anything is supplied, so the wait below compares with the step that was
            // open at the call, whichever it is.
            const int32_t step = site.GetPhaseIndex();
            SupplySite(Engine(), site);
            ASSERT_GE(FramesUntil([&site, step] { return site.GetPhaseIndex() > step; }), 0);
        };
    }

    // Takes the common base class and so wraps structures and obstacles alike. The returned
    // pointer stays good while mStructures grows, as the vector moves its unique_ptrs and not the
    // windows; it ends with TearDown.
    ui::CLevelStructure* Window(engine::CStructure* structure)
    {
        auto window = std::make_unique<ui::CLevelStructure>();
        window->Init(structure, nullptr);
        mStructures.push_back(std::move(window));
        return mStructures.back().get();
    }
    // Returns a reference into the engine's material, so assigning to the result changes the stock
    // directly, with no purchase and no event. Rows that want the tutorial to hear of it post an
    // event themselves.
    static int32_t& Stock(const char* id) { return Engine().GetMaterial(core::MakeId(id))->mStock; }

    // Events as the windows post them.
    TWindow* Button(const char* name)
    {
        auto button = std::make_unique<ui::CWindow>();
        button->SetName(name);
        mButtons.push_back(std::move(button));
        return mButtons.back().get();
    }
    CCustomEvent Press(const char* name) { return CCustomEvent(kEventButtonPressed, Button(name)); }
    CCustomEvent Hover(const char* name) { return CCustomEvent(kEventStructureButtonRest, Button(name)); }
    static CCustomEvent Bare(int32_t code) { return CCustomEvent(code, nullptr); }
    static CCustomEvent On(int32_t code, TWindow* window) { return CCustomEvent(code, window); }
    // The target is given twice, as the event's window and as mTarget, while the worker type
    // travels as the numeric form of its id.
    static CCustomEvent Send(TWindow* target, const char* type, int32_t count)
    {
        CCustomEvent event(kEventSendWorkers, target);
        event.mTarget = target;
        event.mWorkerType = static_cast<int32_t>(core::MakeId(type));
        event.mCount = count;
        return event;
    }
    // No window goes with a shop event; the material is told by mId alone.
    static CCustomEvent Shop(int32_t code, const char* material)
    {
        CCustomEvent event(code, nullptr);
        event.mId = static_cast<int32_t>(core::MakeId(material));
        return event;
    }
    // The panels of the worker types, then those of the camp settlement,
    // the planning room and the gardener room.
    TWindow* Panel(const char* type)
    {
        const std::string name = type;
        const char* order[] = {"ARCH", "BUIL", "SCUL", "GARD", "CAMP", "PLAN", "GRRM"};
        for (size_t i = 0; i < 7; ++i) {
            if (name == order[i])
                return mPanels[i].get();
        }
        return nullptr;
    }
    CCustomEvent PickUp(const char* type) { return On(kEventPickUpWorkers, Panel(type)); }
    // "Button_Workforce" of the upgrades pop-up of the camp (0), the
    // planning room (1) or the gardener room (2).
    CCustomEvent Workforce(int popup) { return On(kEventButtonPressed, mWorkforceButtons[static_cast<size_t>(popup)]); }

    // Tests count tutorials from 1 and the engine's list from 0, so Tutorial(1) is entry 0. The
    // result is dereferenced unchecked: the number must belong to a tutorial that AddTutorials put
    // in.
    static engine::CTutorial& Tutorial(int number) { return *Engine().GetTutorials().GetTutorial(number - 1); }
    // Posts each row's event, then runs a frame; stops at the first row
    // that fails.
    void Walk(int number, const std::vector<TRow>& rows)
    {
        for (const TRow& row : rows) {
            if (row.mBefore)
                row.mBefore();
            const bool allowed = Engine().DispatchEvent(row.mEvent);
            const engine::CTutorial& tutorial = Tutorial(number);
            // Taken before Update on purpose: it shows what the event alone did. Were it read
            // after the frame, a step that passes only there would look as if the event had passed
            // it.
            const int index = tutorial.mFinished ? kFinished : tutorial.mIndex;
            Engine().Update();
            // A failure leaves Walk but not the test that called it, so later Walk calls still run
            // and may fail as a consequence. The first message is the one to look at.
            ASSERT_EQ(allowed, row.mAllowed) << row.mLabel;
            ASSERT_EQ(index, row.mIndex) << row.mLabel;
        }
    }
    // Selecting a tutorial again starts it over at its first step, which the tests that loop on
    // one map rely on. The frame afterwards lets steps whose aim already stands be passed before
    // the first event.
    void Select(int number)
    {
        Engine().SelectTutorial(number);
        Engine().Update();
    }
    // Writes the record for the level now running into the current profile, so SetUp must have
    // provided one. Only the last argument differs between calls; it is what tutorial three looks
    // at.
    static void SetQuality(bool quality)
    {
        Profiles().GetCurrentProfile()->SaveLevelRecord(Engine().GetLevelNumber(), 10, 10, quality);
    }

    // The camp settlement, the planning room and the gardener room.
    std::vector<const core::CSupport*> mSupports;
    std::vector<std::unique_ptr<ui::CLevelStructure>> mStructures;
    std::vector<std::unique_ptr<ui::CWindow>> mButtons;
    std::vector<std::unique_ptr<ui::CMainPanelBuilding>> mPanels;
    std::vector<std::unique_ptr<ui::CMainPanelMiniforceUpgrades>> mPopups;
    std::vector<TWindow*> mWorkforceButtons;
    // These pointers lead into mStructures, which owns the windows. StartLevelMap sets them anew
    // each time it runs.
    ui::CLevelStructure* mChateau = nullptr;
    // The three finished structures of the level. A step-finished event from one of them counts as
    // a completed building, while the same event from mGarden or mFountain tells only of one step
    // done.
    ui::CLevelStructure* mDoneChateau = nullptr;
    ui::CLevelStructure* mDoneFountain = nullptr;
    ui::CLevelStructure* mDoneGarden = nullptr;
    ui::CLevelStructure* mFountain = nullptr;
    ui::CLevelStructure* mSecondFountain = nullptr;
    ui::CLevelStructure* mGazebo = nullptr;
    ui::CLevelStructure* mGarden = nullptr;
    ui::CLevelStructure* mSecondGarden = nullptr;
    ui::CLevelStructure* mRock = nullptr;
};

} // namespace

// Step 13 wants two drops on a garden: one on a fountain is let through but not counted. Step 14
// ends on a completed garden, so the completed fountain leaves it at 14. Because the second garden
// is placed at step 9, the walk stands at 10 and then at 13 without any event for the steps
// between. Once the tutorial has ended, a press refused earlier is let through.
TEST_F(TutorialWalkthroughTest, TutorialOneToItsLastStep)
{
    StartLevelMap();
    Select(1);
    Walk(1, {
        {"a press the step does not ask for", Press("Button_Tab2"), false, 0},
        {"open the build panel", Press("Button_Build"), true, 1},
        {"a press an earlier step asked for", Press("Button_Build"), false, 1},
        {"second tab", Press("Button_Tab2"), true, 2},
        {"garden button", Press("Button_Garden"), true, 3},
        {"first tab while placing", Press("Button_Tab1"), false, 3},
        {"garden button again", Press("Button_Garden"), true, 3},
        {"picking workers up while placing", PickUp("GARD"), false, 3},
        {"placed", Bare(kEventStructurePlaced), true, 4, Placing(mGarden)},
        {"pointer on a structure", On(kEventStructureEntered, mGarden), true, 5},
        {"builders", PickUp("BUIL"), false, 5},
        {"gardeners", PickUp("GARD"), true, 5},
        {"work begins", On(kEventStepWorkBegan, mGarden), true, 6},
        {"a construction step done", On(kEventStepFinished, mGarden), true, 7},
        {"build panel", Press("Button_Build"), true, 8},
        {"garden", Press("Button_Garden"), true, 9},
        {"first tab", Press("Button_Tab1"), false, 9},
        {"placed", Bare(kEventStructurePlaced), true, 10, Placing(mSecondGarden)},
        {"no third garden asked for", PickUp("GARD"), true, 13},
        {"gardeners to a fountain", Send(mFountain, "GARD", 1), true, 13},
        {"first drop on a garden", Send(mGarden, "GARD", 1), true, 13},
        {"second drop on a garden", Send(mGarden, "GARD", 1), true, 14},
        {"a fountain complete", On(kEventStepFinished, mDoneFountain), true, 14},
        {"a garden complete", On(kEventStepFinished, mDoneGarden), true, kFinished},
        {"after the end", Press("Button_Tab1"), true, kFinished},
    });
}

// The level asks for two gardens: a player who has placed the second one,
// by the tutorial's way or ahead of it, is not asked to pay for a third and
// may send his gardeners and close the build panel at once.
TEST_F(TutorialWalkthroughTest, TutorialOneAsksForNoGardenAlreadyPlaced)
{
    StartLevelMap();
    // Shared by both ways, which must come out at the same place. The single drop leaves the index
    // at 13, as that step wants two.
    const std::vector<TRow> afterSecondGarden = {
        {"gardeners", PickUp("GARD"), true, 13},
        {"the build panel closed", Press("Button_Tab2_Cancel"), true, 13},
        {"a drop on the new garden", Send(mSecondGarden, "GARD", 1), true, 13},
    };
    // Both ways start at step 7. The first goes through the panel, 8, 9 and 10; the second reports
    // the placement at once and stands at 8. The next event finds either of them at 13.
    const std::vector<std::vector<TRow>> ways = {
        {{"build panel", Press("Button_Build"), true, 8},
         {"garden", Press("Button_Garden"), true, 9},
         {"placed", Bare(kEventStructurePlaced), true, 10, Placing(mSecondGarden)}},
        {{"placed while the step asks for the build panel", Bare(kEventStructurePlaced), true, 8,
          Placing(mSecondGarden)}},
    };
    for (const std::vector<TRow>& way : ways) {
        SCOPED_TRACE(way.front().mLabel);
        // The former way left the second garden on the estate. Without taking it off, the next way
        // would begin with its aim already reached.
        Site(mSecondGarden).SetPosition(kOffEstate);
        Select(1);
        Placing(mGarden)();
        Engine().Update();
        EXPECT_EQ(Tutorial(1).mIndex, 4) << "the first garden stood before the steps that ask for it";
        // Passes steps 4 to 6 by hand, so the ways begin at step 7, the one that asks for the
        // build panel.
        for (int index = 4; index < 7; ++index)
            Tutorial(1).GetStep(index)->Advance();
        Engine().Update();
        Walk(1, way);
        Walk(1, afterSecondGarden);
    }

    // Without the second garden the steps that ask for it keep to what
    // they teach.
    Site(mSecondGarden).SetPosition(kOffEstate);
    Select(1);
    // Passes steps 0 to 9 by hand and lands on 10. The gardeners let through above are refused
    // here, and the only difference is that the second garden is off the estate.
    for (int index = 0; index < 10; ++index)
        Tutorial(1).GetStep(index)->Advance();
    Engine().Update();
    Walk(1, {{"gardeners", PickUp("GARD"), false, 10},
             {"build panel", Press("Button_Build"), true, 11},
             {"garden", Press("Button_Garden"), true, 12},
             {"placed", Bare(kEventStructurePlaced), true, 13, Placing(mSecondGarden)}});
}

TEST_F(TutorialWalkthroughTest, TutorialOneEndsAtOnceWhenAGardenIsCompleteAndResumesItsCount)
{
    StartLevelMap();
    Placing(mGarden)();
    // With both gardens on the estate, no step before 13 has anything left to ask for, so the
    // tutorial can be set at 13.
    Placing(mSecondGarden)();
    Select(1);
    for (int index = 0; index < 13; ++index)
        Tutorial(1).GetStep(index)->Advance();
    Engine().Update();
    // The drop carries two gardeners but counts once: the index stays at 13 and the count checked
    // after loading is 1.
    Walk(1, {{"one drop", Send(mGarden, "GARD", 2), true, 13}});

    // Saved after one drop and loaded over a fresh count, one more drop
    // still advances.
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Engine().GetTutorials().Save(buffer));
    // The cast holds only for index 13 of tutorial one. The reference is used again after loading
    // and after a new Select, so the test counts on both keeping the same step object.
    auto& step = static_cast<CTutorial1Step10_0&>(*Tutorial(1).GetStep(13));
    // Wiped so that the 1 expected below can come only from the buffer.
    step.mGardenSends = 0;
    ASSERT_TRUE(Engine().GetTutorials().Load(buffer));
    EXPECT_EQ(step.mGardenSends, 1);
    Engine().Update();
    // One drop from the buffer and this one make the two the step wants.
    Walk(1, {{"one more drop", Send(mGarden, "GARD", 1), true, 14}});

    Select(1);
    for (int index = 0; index < 13; ++index)
        Tutorial(1).GetStep(index)->Advance();
    Engine().Update();
    // Selecting the tutorial again drops the count, so the rows below cannot pass by drops made
    // earlier.
    EXPECT_EQ(step.mGardenSends, 0);
    // Here step 13 is still waiting for its drops. A step done on an unfinished garden changes
    // nothing, but a completed garden ends the whole tutorial from 13, without step 14.
    Walk(1, {
        {"an unfinished garden's step", On(kEventStepFinished, mGarden), true, 13},
        {"a garden complete", On(kEventStepFinished, mDoneGarden), true, kFinished},
    });
}

// Whatever way the player reached what a step asks for, ahead of the step
// or before the level was left, the step is done the moment it comes, and
// each next one already done with it.
TEST_F(TutorialWalkthroughTest, AStepWhoseAimStandsWhenItComesIsDone)
{
    struct TCase {
        const char* mLabel;
        int mTutorial;
        // How many steps are passed by hand, which is also the index the tutorial is then set to.
        int mIndex;
        // Run in order, after the step has been reached. Several steps may fall at once: in
        // tutorial four, from step 2, a finished chateau step leads to 3 while the camp's upgrade
        // can be paid, but to 5 once that upgrade is bought, even with the money at 0.
        std::vector<std::function<void()>> mState;
        // Where the tutorial stands once the step came.
        int mReached;
    };
    // Copies its arguments, so the function can run long after the row was written. It sets the
    // stock outright and does not add to it.
    const auto stock = [](const char* material, int32_t units) { return [=] { Stock(material) = units; }; };
    const auto camp = [] { return Map().FindSupportByType(1); };
    // Sets the number of hired builders directly. chateauBuilders below instead hires them and
    // also assigns them to the chateau.
    const auto builders = [](int32_t count) {
        return [count] { Workers().FindTypeResume(kBuil)->mHiredCount = count; };
    };
    const auto chateauBuilders = [this](int32_t count) {
        return [this, count] {
            Workers().HireWorkers(kBuil, count);
            Workers().AssignWorkers(kBuil, mChateau->GetStructure(), count);
        };
    };
    // The rows name the windows of the level started for them.
    const auto cases = [&] { return std::vector<TCase>{
        {"a garden under work: its box seen, its gardeners sent", 1, 4, {Placing(mGarden), Working(mGarden)}, 6},
        {"a garden's step done", 1, 4, {Placing(mGarden), FinishingStep(mGarden)}, 7},
        {"gardeners on both new gardens", 1, 13,
         {Placing(mGarden), Placing(mSecondGarden), Working(mGarden), Working(mSecondGarden)}, 14},
        {"a garden complete", 1, 14, {Placing(mGarden), FinishingStep(mGarden), FinishingStep(mGarden)}, kFinished},
        {"the fountain under work", 2, 4, {Placing(mFountain), Working(mFountain)}, 6},
        {"three works going", 2, 7,
         {Placing(mFountain), Placing(mGarden), Placing(mSecondGarden), Working(mFountain), Working(mGarden),
          Working(mSecondGarden)},
         8},
        {"three structures complete", 2, 8,
         {Placing(mFountain), Placing(mGarden), Placing(mSecondGarden), FinishingStep(mFountain),
          FinishingStep(mFountain), FinishingStep(mGarden), FinishingStep(mGarden), FinishingStep(mSecondGarden),
          FinishingStep(mSecondGarden)},
         9},
        {"the new fountain under work too, a fountain's builders asked for", 2, 12,
         {Placing(mFountain), Placing(mSecondFountain), FinishingStep(mFountain), Working(mSecondFountain)}, 14},
        {"the plants a garden's step needs in stock", 2, 13,
         {Placing(mGarden), FinishingStep(mGarden), stock("MT03", 2), Placing(mFountain), FinishingStep(mFountain)},
         14},
        {"builders on the fountain that needs them", 2, 14,
         {Placing(mFountain), FinishingStep(mFountain), Working(mFountain)}, 15},
        {"the gazebo under work", 2, 17, {Placing(mGazebo), Working(mGazebo)}, 18},
        {"the gazebo's plants in stock", 2, 18, {Placing(mGazebo), Working(mGazebo), stock("MT03", 2)}, 19},
        {"builders on the obstacle", 3, 0, {Working(mRock)}, 1},
        {"the chateau placed", 3, 1, {PlacingChateau()}, 2},
        {"the chateau under work", 3, 2, {PlacingChateau(), Working(mChateau)}, 3},
        {"the chateau's first step done", 3, 3, {PlacingChateau(), FinishingStep(mChateau)}, 4},
        {"two builders on the chateau", 3, 4, {PlacingChateau(), FinishingStep(mChateau), chateauBuilders(2)}, 5},
        {"both lodgings hired", 4, 0,
         {[] { Level().BuildSupport(Map().FindSupportByType(3)); },
          [] { Level().BuildSupport(Map().FindSupportByType(5)); }},
         1},
        {"a chateau step with the camp's upgrade in reach", 4, 2, {PlacingChateau(), FinishingStep(mChateau)}, 3},
        {"the camp's upgrade bought", 4, 3, {[camp] { camp()->StartNextLevel(); }}, 5},
        {"the camp's upgrade built", 4, 4, {builders(4)}, 6},
        {"a chateau step with the camp's upgrade bought", 4, 2,
         {PlacingChateau(), FinishingStep(mChateau), [camp] { camp()->StartNextLevel(); },
          [] { Budget().mMoney = 0; }},
         5},
        {"two builders on the chateau", 4, 6, {PlacingChateau(), FinishingStep(mChateau), chateauBuilders(2)},
         kFinished},
    }; };
    // The table is made afresh at each call, since its rows copy window pointers. The first call
    // here comes before any level is started, which does no harm because only the size is used and
    // no function of a row is run.
    for (size_t row = 0; row < cases().size(); ++row) {
        // Each case gets a level of its own, as placements, stock and hired workers would
        // otherwise carry over. The first pass takes down the set-up the test framework made, and
        // the framework's own TearDown matches the last SetUp.
        TearDown();
        SetUp();
        StartLevelMap();
        // Fetched only after StartLevelMap, so that the row names the windows of this case's level
        // and not those just destroyed.
        const TCase c = cases()[row];
        SCOPED_TRACE(c.mLabel);
        Select(c.mTutorial);
        for (int index = 0; index < c.mIndex; ++index)
            Tutorial(c.mTutorial).GetStep(index)->Advance();
        for (const std::function<void()>& state : c.mState)
            state();
        // Noted after the states have run, since some of them buy things or set the money
        // themselves. The check below then covers only the frame in which the tutorial catches up,
        // and that frame must not spend anything.
        const int32_t money = Budget().mMoney;
        Engine().Update();
        const engine::CTutorial& tutorial = Tutorial(c.mTutorial);
        EXPECT_EQ(tutorial.mFinished ? kFinished : tutorial.mIndex, c.mReached);
        EXPECT_EQ(Budget().mMoney, money);
    }
}

// A step whose aim the player reaches refuses nothing from that moment,
// not only from the next frame: no "More workers" asked again, no builder
// or build menu held back.
TEST_F(TutorialWalkthroughTest, AnEventThatFindsTheStepsAimReachedIsLetThrough)
{
    StartLevelMap();
    Select(4);
    // Passes steps 0 to 3 and lands on 4, which waits for the camp's upgrade.
    for (int index = 0; index < 4; ++index)
        Tutorial(4).GetStep(index)->Advance();
    Engine().Update();
    Walk(4, {{"build panel while More workers is asked for", Press("Button_Build"), false, 4}});
    // Done directly on the support, with no event and no frame before the next dispatch. The
    // dispatch itself therefore has to notice that the aim is reached, let the press through and
    // move on to 5.
    Map().FindSupportByType(1)->StartNextLevel();
    Walk(4, {{"build panel", Press("Button_Build"), true, 5},
             {"builders to the chateau", Send(mChateau, "BUIL", 1), true, 5}});
}

TEST_F(TutorialWalkthroughTest, AStepWaitingForAPurchaseTheMoneyCannotPayRefusesNothing)
{
    StartLevelMap();
    // Gives the garden, type 6, a price of 50, so the steps that wait for one have a cost that the
    // money can fall short of. The cast is needed because the level data hands its definitions out
    // as const.
    const_cast<core::CStructure*>(LevelData().FindStructureByType(6))->mInitialCost = 50;
    const int32_t campUpgrade = Map().FindSupportByType(1)->GetNextLevelCost();
    // A free upgrade would leave no amount that falls short of its price, and the second half of
    // the third case would mean nothing.
    ASSERT_GT(campUpgrade, 0);
    struct TCase {
        const char* mLabel;
        int mTutorial;
        int mIndex;
        CCustomEvent mEvent;
        // The least money that pays what the step waits for.
        int32_t mPrice;
    };
    const TCase cases[] = {
        {"gardeners while the third garden is awaited", 1, 11, PickUp("GARD"), 50},
        {"the build panel's tab while the garden is placed", 1, 12, Press("Button_Tab1"), 50},
        {"the camp's upgrades closed before the upgrade", 4, 4, Bare(kEventUpgradesClosing), campUpgrade},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mLabel);
        Select(c.mTutorial);
        for (int index = 0; index < c.mIndex; ++index)
            Tutorial(c.mTutorial).GetStep(index)->Advance();
        Engine().Update();
        // Makes sure the step is really waiting. Had it been passed in the frame above, the
        // answers below would belong to another step.
        ASSERT_EQ(Tutorial(c.mTutorial).mIndex, c.mIndex);
        // With the money the step keeps to what it teaches.
        Budget().mMoney = c.mPrice;
        // Money equal to the price counts as enough, so the step still refuses: with a garden at
        // 50, 50 is refused and 49 is let through.
        EXPECT_FALSE(Engine().DispatchEvent(c.mEvent));
        // Short of it, the player may go on playing; the step still waits.
        Budget().mMoney = c.mPrice - 1;
        EXPECT_TRUE(Engine().DispatchEvent(c.mEvent));
        Engine().Update();
        // Letting the event through must not count as the purchase: the tutorial stays at the step
        // it was at.
        EXPECT_EQ(Tutorial(c.mTutorial).mIndex, c.mIndex);
    }
}

// From step 6 on, starts of work are counted across two steps: one during 6 and two during 7 lead
// to 8. Placements are counted as well, and it is the second that leads to 7. Finished
// constructions come to only two here, so step 8 is left by the build panel press, and the index
// goes from 8 straight to 10.
TEST_F(TutorialWalkthroughTest, TutorialTwoToItsLastStep)
{
    StartLevelMap();
    Select(2);
    Walk(2, {
        {"build panel", Press("Button_Build"), true, 1},
        {"second tab", Press("Button_Tab2"), true, 2},
        {"fountain", Press("Button_Fountain"), true, 3},
        {"placed", Bare(kEventStructurePlaced), true, 4, Placing(mFountain)},
        {"pointer on it", On(kEventStructureEntered, mFountain), true, 5},
        {"builders", PickUp("BUIL"), false, 5},
        {"drafters", PickUp("ARCH"), true, 5},
        {"work on a garden", On(kEventStepWorkBegan, mGarden), false, 5},
        {"work on the fountain", On(kEventStepWorkBegan, mFountain), true, 6},
        {"sculptors while placing two", PickUp("SCUL"), true, 6},
        {"first tab", Press("Button_Tab1"), false, 6},
        {"first placement", Bare(kEventStructurePlaced), true, 6, Placing(mGarden)},
        {"work on the fountain", On(kEventStepWorkBegan, mFountain), true, 6},
        {"second placement without more work", Bare(kEventStructurePlaced), true, 7, Placing(mSecondGarden)},
        {"sculptors", PickUp("SCUL"), false, 7},
        {"gardeners", PickUp("GARD"), true, 7},
        {"work on a garden", On(kEventStepWorkBegan, mGarden), true, 7},
        {"a construction done", On(kEventStepFinished, mDoneGarden), true, 7},
        {"third start of work", On(kEventStepWorkBegan, mFountain), true, 8},
        {"another construction done", On(kEventStepFinished, mDoneFountain), true, 8},
        {"build panel at the first press", Press("Button_Build"), true, 10},
        {"fountain", Press("Button_Fountain"), true, 11},
        {"placed", Bare(kEventStructurePlaced), true, 12, Placing(mSecondFountain)},
        {"drafters", PickUp("ARCH"), true, 12},
        // A garden goes on to its step that needs two loads of plants.
        {"work on the gazebo", On(kEventStepWorkBegan, mGazebo), true, 13, FinishingStep(mGarden)},
        {"a material no work needs", Shop(kEventMaterialCounterRest, "MT02"), false, 13},
        {"wood, which no work needs either", Shop(kEventMaterialCounterRest, "MT01"), false, 13},
        {"plants", Shop(kEventMaterialCounterRest, "MT03"), true, 13},
        {"a pack bought", Shop(kEventBuyingMaterial, "MT03"), true, 13, [] { Stock("MT03") = 1; }},
        // The first fountain goes on to its step that needs builders.
        {"stock enough for any event", Press("Button_Tab1"), true, 14,
                 [this] {
                     // Two is the price of the garden's second step. The row before had a stock of
                     // 1 and left the tutorial at 13.
                     Stock("MT03") = 2;
                     // Runs the returned function at once. It takes the fountain past its
                     // drafters' step, so a structure asks for builders when step 14 comes.
                     FinishingStep(mFountain)();
                 }},
        {"builders", PickUp("BUIL"), true, 14},
        {"work on anything", On(kEventStepWorkBegan, mGarden), true, 15},
        {"gazebo", Press("Button_Gazebo"), true, 16},
        {"placed", Bare(kEventStructurePlaced), true, 17, Placing(mGazebo)},
        {"work on a fountain", On(kEventStepWorkBegan, mFountain), true, 17},
        {"work on the gazebo", On(kEventStepWorkBegan, mGazebo), true, 18},
        // The gazebo needs four loads of wood and two of plants in all.
        {"shop", Shop(kEventMaterialCounterRest, "MT01"), true, 18,
                 [] {
                     // Both stocks are emptied, also the plants left from the garden's rows, so
                     // the step has nothing of what the gazebo needs.
                     Stock("MT01") = 0;
                     Stock("MT03") = 0;
                 }},
        {"stock enough", Bare(kEventBudgetChanged), true, 19,
                 [] {
                     // Exactly the gazebo's cost over both of its steps, four MT01 and two MT03,
                     // which is the least that should take the tutorial to 19.
                     Stock("MT01") = 4;
                     Stock("MT03") = 2;
                 }},
        {"anything", Press("Button_Tab1"), true, 19},
        {"level won", Bare(kEventLevelWon), true, 20},
        {"continue", Press("Button_LevelContinue"), true, kFinished},
    });
}

TEST_F(TutorialWalkthroughTest, TutorialTwoSkipsAheadWhenThreeConstructionsAreDone)
{
    StartLevelMap();
    for (bool withBuildPress : {false, true}) {
        Select(2);
        // Passes steps 0 to 5 and lands on 6, where the counting of placements, finished
        // constructions and starts of work is watched from the beginning.
        for (int index = 0; index < 6; ++index)
            Tutorial(2).GetStep(index)->Advance();
        Engine().Update();
        // Three constructions finish here, one during step 6 and two during step 7, yet none of
        // them moves the index. Step 6 is left by the second placement, step 7 by the third start
        // of work.
        Walk(2, {
            {"placed", Bare(kEventStructurePlaced), true, 6},
            {"done", On(kEventStepFinished, mDoneGarden), true, 6},
            {"placed", Bare(kEventStructurePlaced), true, 7},
            {"done", On(kEventStepFinished, mDoneFountain), true, 7},
            {"done", On(kEventStepFinished, mDoneChateau), true, 7},
            {"work", On(kEventStepWorkBegan, mGarden), true, 7},
            {"work", On(kEventStepWorkBegan, mGarden), true, 7},
            {"third work", On(kEventStepWorkBegan, mFountain), true, 8},
        });
        // The count lies in a static member shared by every walk of the tutorial. The second pass
        // of the loop checks that it comes out at 0 again.
        EXPECT_EQ(CTutorial2Step06_0::sStructuresLeft, 0);
        // With all three constructions done, step 8 no longer needs the build panel: any event
        // leads to 10, and so does the press.
        if (withBuildPress)
            Walk(2, {{"build panel", Press("Button_Build"), true, 10}});
        else
            Walk(2, {{"any event", Bare(kEventBudgetChanged), true, 10}});
    }
}

TEST_F(TutorialWalkthroughTest, TutorialThreeWithAndWithoutTheQualityMark)
{
    StartLevelMap();
    // Walked three times with different records, so the table stops at step 8, just before the
    // event whose outcome depends on the quality mark. At step 4, a step-finished event from the
    // chateau on which no work was started does not pass.
    const std::vector<TRow> untilResults = {
        {"drafters", PickUp("ARCH"), false, 0},
        {"builders", PickUp("BUIL"), true, 0},
        {"a chateau's step", On(kEventStepFinished, mDoneChateau), false, 0},
        {"obstacle cleared", On(kEventStepFinished, mRock), true, 1},
        {"second tab", Press("Button_Tab2"), false, 1},
        {"build panel", Press("Button_Build"), true, 1},
        {"first tab", Press("Button_Tab1"), true, 1},
        {"chateau", Press("Button_Chateau"), true, 1},
        {"placed", Bare(kEventStructurePlaced), true, 2},
        {"drafters", PickUp("ARCH"), true, 2},
        {"work on a fountain", On(kEventStepWorkBegan, mFountain), false, 2},
        {"work on the chateau", On(kEventStepWorkBegan, mChateau), true, 3},
        {"anything", Press("Button_Tab3"), true, 3},
        {"chateau step", On(kEventStepFinished, mChateau), true, 4},
        {"an early chateau step", On(kEventStepFinished, mChateau), true, 4},
        {"one worker", Send(mChateau, "BUIL", 1), true, 4},
        {"two workers", Send(mChateau, "ARCH", 2), true, 5},
        {"second tab", Press("Button_Tab2"), false, 5},
        {"build panel", Press("Button_Build"), true, 5},
        {"fourth tab", Press("Button_Tab4"), true, 6},
        {"another ornament", Hover("Button_Vase2"), false, 6},
        {"the vase", Hover("Button_Vase1"), true, 7},
        {"bought", Press("Button_Vase1"), true, 8},
    };
    // Not earned, earned in this play, held before.
    for (const bool earned : {false, true}) {
        Select(3);
        // No mark while the tutorial is played; what SetQuality writes after the walk decides
        // whether it was earned in this play.
        SetQuality(false);
        Walk(3, untilResults);
        SetQuality(earned);
        // A mark that appeared since the walk leads to the reward at step 9; no mark ends the
        // tutorial. The pass with the mark comes last, so the checks after the loop find the
        // tutorial standing at 9.
        Walk(3, {{"extra results", Bare(kEventResultsExtraPanel), true, earned ? 9 : kFinished}});
    }
    const auto& reward = static_cast<const CCustomStep&>(*Tutorial(3).GetStep(9));
    EXPECT_EQ(reward.mCharacter, 1);
    EXPECT_TRUE(reward.mShowReward);
    EXPECT_EQ(reward.mPanelX, 5);
    EXPECT_EQ(reward.mPanelY, 380);
    // The fireworks' Continue went before the results; theirs ends it.
    Walk(3, {{"fireworks' continue", Press("Button_LevelContinue"), true, 9},
             {"results' continue", Press("Button_Continue"), true, kFinished}});

    Select(3);
    // The mark is held through the whole walk and not written again before the results, so there
    // is no change to reward and the tutorial ends without step 9.
    SetQuality(true);
    Walk(3, untilResults);
    Walk(3, {{"extra results, mark held before", Bare(kEventResultsExtraPanel), true, kFinished}});
}

TEST_F(TutorialWalkthroughTest, TutorialThreeAcceptsALaterChateauStep)
{
    StartLevelMap();
    Select(3);
    for (int index = 0; index < 4; ++index)
        Tutorial(3).GetStep(index)->Advance();
    Engine().Update();
    // The event comes from the finished chateau, whose construction is past its first step, and
    // passes step 4 without any workers being sent. In the full walk the same event from the
    // chateau not yet worked on leaves the index at 4.
    Walk(3, {{"a later chateau step", On(kEventStepFinished, mDoneChateau), true, 5}});
}

// Step 0 wants both rooms reported, in either order, and a refused press in between makes it
// forget the one it had. Step 2 needs a finished chateau step and not just money arriving. Step 4
// goes by the building and not only by the button's name: the camp's upgrade is accepted, the
// planning room's refused.
TEST_F(TutorialWalkthroughTest, TutorialFourToItsLastStep)
{
    StartLevelMap();
    Select(4);
    Walk(4, {
        {"first tab", Press("Button_Tab1"), false, 0},
        {"hire", Bare(kEventHire), true, 0},
        {"planning room step", On(kEventSupportStepDone, Panel("PLAN")), true, 0},
        {"first tab forgets it", Press("Button_Tab1"), false, 0},
        {"gardener room step", On(kEventSupportStepDone, Panel("GRRM")), true, 0},
        {"planning room again", On(kEventSupportStepDone, Panel("PLAN")), true, 1},
        {"anything", Press("Button_Tab1"), true, 1},
        {"build panel", Press("Button_Build"), true, 2},
        {"builders to the chateau", Send(mChateau, "BUIL", 1), false, 2},
        {"drafters to the chateau", Send(mChateau, "ARCH", 1), true, 2},
        {"money before a chateau step", Bare(kEventMoneyArrived), true, 2},
        {"chateau step, upgrade affordable", On(kEventStepFinished, mChateau), true, 3},
        {"builders to the chateau", Send(mChateau, "BUIL", 1), false, 3},
        {"a tab closed", Press("Button_Tab3_Cancel"), true, 3},
        {"build panel", Press("Button_Build"), false, 3},
        {"planning room panel", On(kEventWorkerPanelRest, Panel("PLAN")), false, 3},
        {"camp panel", On(kEventWorkerPanelRest, Panel("CAMP")), true, 4},
        {"closing the pop-up", Bare(kEventUpgradesClosing), false, 4},
        {"planning room panel", On(kEventWorkerPanelRest, Panel("PLAN")), false, 4},
        {"camp panel", On(kEventWorkerPanelRest, Panel("CAMP")), true, 4},
        {"another building's upgrade", Workforce(1), false, 4},
        {"camp upgrade", Workforce(0), true, 5},
        {"camp upgraded", On(kEventSupportStepDone, Panel("CAMP")), true, 6},
        {"one builder", Send(mChateau, "BUIL", 1), true, 6},
        {"two builders", Send(mChateau, "BUIL", 2), true, kFinished},
    });
}

TEST_F(TutorialWalkthroughTest, TutorialFourWithFourBuildersOrWithoutACamp)
{
    StartLevelMap();
    Select(4);
    // Four builders is what the camp's upgrade is meant to bring, so the steps about that upgrade,
    // 3 to 5, have nothing left to ask for.
    Workers().FindTypeResume(kBuil)->mHiredCount = 4;
    // Passing step 2 takes a finished chateau step and the money together. Money arriving before
    // any chateau step does nothing, and the chateau step with the money at 0 does nothing either.
    // When 1000 is there, the tutorial goes from 2 straight to 6.
    Walk(4, {{"rooms", On(kEventSupportStepDone, Panel("PLAN")), true, 0},
             {"rooms", On(kEventSupportStepDone, Panel("GRRM")), true, 1},
             {"build panel", Press("Button_Build"), true, 2},
             {"money arrives after a chateau step", Bare(kEventMoneyArrived), true, 2, [] { Budget().mMoney = 0; }},
             {"chateau step without the money", On(kEventStepFinished, mChateau), true, 2},
             {"money arrives", Bare(kEventMoneyArrived), true, 6, [] { Budget().mMoney = 1000; }}});
}

TEST_F(TutorialWalkthroughTest, TutorialFourWaitsForeverWithoutACampSettlement)
{
    StartLevelMap(false);
    Select(4);
    // Passes steps 0 and 1 and lands on 2, the step that looks for the camp's upgrade.
    for (int index = 0; index < 2; ++index)
        Tutorial(4).GetStep(index)->Advance();
    Engine().Update();
    // A chateau step with 1000 in hand leads on from step 2 when there is a camp. Without one
    // there is no upgrade to offer, so the index stays at 2, but the events are still let through
    // and the player is not held up.
    Walk(4, {{"chateau step", On(kEventStepFinished, mChateau), true, 2},
             {"money", Bare(kEventMoneyArrived), true, 2}});
}

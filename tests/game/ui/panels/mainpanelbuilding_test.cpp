// The worker panels along the support panel on the fixture level: a panel
// per lodging in the level's order, hiring, the construction bar and its
// events, the free-worker count with the hand's pick-ups and drops, the
// workers coming back and the sickness with its doctor.
#include "game/engine/gameevent.h"
#include "game/ui/panels/panelwarehouse.h"
#include "tests/game/ui/workerpanelfixture.h"

namespace {

// The key for the builders' summary, for the reserved workers and for making them sick.
constexpr uint32_t kBuil = core::MakeId("BUIL");

using WorkerPanelTest = TWorkerPanelTest;

} // namespace

TEST_F(WorkerPanelTest, EachLodgingGetsAPanelInTheLevelsOrderAndTheOtherSupportsTheirOwn)
{
    // The lodgings are offered out of the order of their types and mixed with other supports, so
    // the panels can only match the cases below if they follow the level's order. CAMP and CMP2
    // share type 1 and still get a panel each.
    Offer("ROOM", 3);
    // The second number of a step is its price and the third its workers, so this lodging costs
    // 120 where the others cost 100.
    Offer("CAMP", 1, {{1.0f, 120, 3}});
    const core::CSupport& warehouse = Offer("WARE", 2);
    Offer("GARD", 5);
    Offer("STUD", 4);
    Offer("INFI", 6);
    Offer("CMP2", 1);
    Stand(warehouse);
    AddType<ui::CPanelWarehouse>();
    // The warehouse window has to exist before Open, which connects it with the standing
    // warehouse.
    Run("CPanelWarehouse{ name = 'Warehouse', w = 10, h = 10 }()\n");
    Open();
    // Seven supports are offered, but WARE and INFI are no lodgings, which leaves five.
    EXPECT_EQ(mRow->GetCount(), 5);
    struct Case {
        int kind;
        const char* name;
        const char* type;
    };
    // The window name follows from the type alone, so both lodgings of type 1 are called
    // Support_B. A panel is therefore picked by its index and not by its name.
    const Case cases[] = {{3, "Support_A", "Architects"}, {1, "Support_B", "Builders"}, {5, "Support_G", "Gardeners"},
                          {4, "Support_S", "Sculptors"}, {1, "Support_B", "Builders"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ui::CMainPanelBuilding* panel = Panel(i);
        EXPECT_TRUE(panel->IsVisible());
        EXPECT_EQ(panel->GetKind(), cases[i].kind);
        EXPECT_EQ(panel->GetIndex(), i);
        EXPECT_EQ(std::string(panel->GetName().CStr()), cases[i].name);
        EXPECT_EQ(Label(panel, "Text_Workers_Type"), cases[i].type);
        // The number in the hire button's name is the panel's index, so Button_Hire01 belongs to
        // the second panel whatever its type is.
        const std::string hire = "Button_Hire0" + std::to_string(i);
        ASSERT_NE(Child(panel, hire.c_str()), nullptr);
        EXPECT_TRUE(Shown(panel, hire.c_str()));
        EXPECT_EQ(ButtonLabel(panel, hire.c_str()), "Hire " + Money(i == 1 ? 120 : 100));
    }
    // The warehouse stands: its panel at the row's end shows it; security
    // and infirmary are not built.
    for (int i : {5, 6, 7})
        EXPECT_FALSE(Panel(i)->IsVisible()) << i;
    EXPECT_TRUE(Panel(8)->IsVisible());
    // The panel in the row and the warehouse window must hold the same building of the map, not
    // copies of it.
    EXPECT_EQ(Panel(8)->mSupport, Level().mMap.FindSupportByType(2));
    EXPECT_EQ(Find<ui::CPanelWarehouse>("Warehouse")->GetWarehouse(), Level().mMap.FindSupportByType(2));

    // Only the first four hire buttons buy.
    Press(Panel(4), "Button_Hire04");
    // The fifth panel has a visible hire button with a price, but pressing it posts nothing.
    EXPECT_TRUE(mEvents.mCodes.empty());
    Press(Panel(1), "Button_Hire01");
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventHire});
    EXPECT_EQ(Panel(1)->mSupport, Level().mMap.FindSupportByType(1));
}

TEST_F(WorkerPanelTest, HiringBuysTheLodgingAndThePanelFollowsItsConstruction)
{
    // The first step costs 100 and brings three workers, and the second is the upgrade bought at
    // the end of the test.
    Offer("CAMP", 1, {{1.0f, 100, 3}, {1.0f, 80, 2}});
    Open();
    ui::CMainPanelBuilding* panel = Panel(0);
    // The price against the money: equal shows no mark, one more does.
    struct Case {
        int32_t money;
        bool notUse;
    };
    for (const Case& c : {Case{100, false}, Case{99, true}}) {
        Level().mBudget.mMoney = c.money;
        // The mark is renewed on the timer, so the new amount has no effect on the button before
        // this call.
        panel->OnTimer();
        EXPECT_EQ(Child<ui::CButton>(panel, "Button_Hire00")->IsNotUse(), c.notUse) << c.money;
    }
    Level().mBudget.mMoney = 300;
    Press(panel, "Button_Hire00");
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventHire});
    // 300 less the price of 100. The remaining 200 also pay for the upgrade at 80 further down.
    EXPECT_EQ(Level().mBudget.mMoney, 200);
    ASSERT_NE(panel->mSupport, nullptr);
    EXPECT_TRUE(panel->mSupport->IsActive());
    EXPECT_FALSE(Shown(panel, "Button_Hire00"));

    // While it is built the bar shows the progress instead of the workers.
    mEvents.mCodes.clear();
    Tick(16);
    EXPECT_TRUE(Shown(panel, "Bitmap_Progressbar"));
    EXPECT_TRUE(Shown(panel, "Bitmap_Progressbar_Background"));
    EXPECT_FALSE(Shown(panel, "Text_Workers_Units"));
    for (int frame = 0; frame < 30; ++frame)
        Tick(16);
    // The two assertions on the progress make sure the bar is measured in the middle of the work,
    // where its width is neither nothing nor the full 60 pixels.
    const float progress = panel->mSupport->GetProgress();
    ASSERT_GT(progress, 0.0f);
    ASSERT_LT(progress, 1.0f);
    // The width is cut down to whole pixels, so a progress of 0.51 gives 30 and not 31. The height
    // does not change with the progress.
    EXPECT_EQ(Child(panel, "Bitmap_Progressbar")->GetWidth(), static_cast<int>(progress * 60.0f));
    EXPECT_EQ(Child(panel, "Bitmap_Progressbar")->GetHeight(), 8);
    // The work under way is announced once.
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventSupportStepBegan});

    // Finished: the workers are hired and shown, the completion announced
    // once; no new work is under way.
    for (int frame = 0; frame < 100 && !panel->mSupport->IsComplete(); ++frame)
        Tick(16);
    // The wait above gives up after 100 frames, so a building that never gets done fails the next
    // assertion instead of hanging the test. This additional tick lets the panel notice the
    // completion.
    Tick(16);
    ASSERT_TRUE(panel->mSupport->IsComplete());
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepDone), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepBegan), 1);
    EXPECT_FALSE(Shown(panel, "Bitmap_Progressbar"));
    EXPECT_TRUE(Shown(panel, "Text_Workers_Units"));
    EXPECT_EQ(Label(panel, "Text_Workers_Units"), "3/3");
    EXPECT_TRUE(Level().mMap.FindSupportByType(1)->mPanelMark);

    // The upgrade's work is announced once it is under way.
    ASSERT_EQ(Level().UpgradeSupport(Level().mMap.FindSupportByType(1)), engine::CLevel::kDone);
    // kDone means that the purchase went through, not that the upgrade is built. After these ticks
    // the work is still going on, so the count of begun steps rises to 2 while that of finished
    // ones stays at 1.
    for (int frame = 0; frame < 3; ++frame)
        Tick(16);
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepBegan), 2);
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepDone), 1);
}

TEST_F(WorkerPanelTest, AStandingLodgingReportsItsBuiltLevelOnceAndNoWorkUnderWay)
{
    // The lodging is already built when the level starts. The panel still has to report its level,
    // but once over all three ticks.
    Stand(Offer("CAMP", 1));
    Open();
    for (int frame = 0; frame < 3; ++frame)
        Tick(16);
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepBegan), 0);
    EXPECT_EQ(mEvents.Count(tutorials::kEventSupportStepDone), 1);
    EXPECT_EQ(Label(Panel(0), "Text_Workers_Units"), "3/3");
}

TEST_F(WorkerPanelTest, FreeWorkersCountTheHandAndTheReservedOnesAndDropsGoBackToTheirPanel)
{
    // Three builders and two gardeners: different totals keep the two labels apart.
    Stand(Offer("CAMP", 1, {{1.0f, 100, 3}}));
    Stand(Offer("GARD", 5, {{1.0f, 100, 2}}));
    Open();
    TSoundRecorder sounds;
    ui::CMainPanelBuilding* camp = Panel(0);
    ui::CMainPanelBuilding* gardens = Panel(1);
    Tick();
    mEvents.mCodes.clear();
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "3/3");

    // A click picks one builder up; clicks on the panel while carrying add
    // one each up to the free workers, then are refused.
    EXPECT_TRUE(static_cast<ui::IWindow*>(camp)->OnMouseDown(TPoint{}));
    // With an empty hand the click reaches the panel as a mouse press. Once workers are carried,
    // the test goes through the cursor's Drop with the pointer over the panel.
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventPickUpWorkers});
    EXPECT_EQ(Hand().mCount, 1);
    Tick();
    // The worker in the hand is no longer free, so 3 less 1 leaves 2. The gardeners' label stays
    // as it was, because the hand holds builders only.
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "2/3");
    EXPECT_EQ(Label(gardens, "Text_Workers_Units"), "2/2");
    MoveTo(camp);
    EXPECT_TRUE(Cursor().Drop(nullptr));
    EXPECT_EQ(Hand().mCount, 2);
    // Two builders are in the hand and one is reserved, so 3 less 2 less 1 leaves none free on the
    // label.
    mSupportPanel->SetReservedWorkers(kBuil, 1);
    Tick();
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "0/3");
    MoveTo(camp);
    Cursor().Drop(nullptr);
    MoveTo(camp);
    Cursor().Drop(nullptr);
    // Of the last two drops one is taken, which fills the hand from 2 to 3, and the other is
    // refused. That is why WASB has been played once and not twice.
    EXPECT_EQ(Hand().mCount, 3);
    EXPECT_EQ(sounds.Count("play WASB"), 1);

    // Builders dropped on the gardeners' panel go back, refused.
    MoveTo(gardens);
    Cursor().Drop(nullptr);
    EXPECT_FALSE(Hand().IsCarrying());
    // The recorder was not cleared, so this is the refusal from before plus the new one.
    EXPECT_EQ(sounds.Count("play WASB"), 2);
    EXPECT_EQ(mEvents.Count(tutorials::kEventDropNotCarriedOut), 0);
}

TEST_F(WorkerPanelTest, AClickWithoutFreeWorkersOrOnASickTypeTakesNobody)
{
    Stand(Offer("CAMP", 1));
    Open();
    TSoundRecorder sounds;
    ui::CMainPanelBuilding* camp = Panel(0);
    Tick();
    mEvents.mCodes.clear();
    // All three builders are busy. No tick follows, so the click has to look at the current
    // summary and not at the label, which still says 3/3.
    Summary(kBuil).mBusyCount = 3;
    static_cast<ui::IWindow*>(camp)->OnMouseDown(TPoint{});
    // The pick-up event is posted even though nobody can be picked up, after the one that reports
    // the lack of free workers.
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventNoWorkerFree, tutorials::kEventPickUpWorkers}));
    EXPECT_EQ(sounds.Count("play WASB"), 1);
    EXPECT_FALSE(Hand().IsCarrying());

    // The busy count goes back to 0 so that the sickness is the only thing left to prevent the
    // pick-up. Here the pick-up event is not posted at all.
    Summary(kBuil).mBusyCount = 0;
    Summary(kBuil).mSick = true;
    mEvents.mCodes.clear();
    static_cast<ui::IWindow*>(camp)->OnMouseDown(TPoint{});
    EXPECT_EQ(mEvents.Count(tutorials::kEventPickUpWorkers), 0);
    EXPECT_FALSE(Hand().IsCarrying());
}

TEST_F(WorkerPanelTest, WorkersComingBackPlayTheirAnimationOnlyWhenTheFreeCountRises)
{
    Stand(Offer("CAMP", 1));
    // The animation is loaded before the screen opens, so it is there when the panel first needs
    // it.
    LoadComebackAnimation();
    Open();
    Tick();
    ui::CLevelOverlaylayer* layer = mOverlay->GetLayer(2);
    ASSERT_NE(layer, nullptr);
    const int before = layer->CountAnimations();
    struct Case {
        int busy;
        int added;
    };
    // Of three workers, 2 busy leave 1 free, a fall from 3 that plays nothing. Going to 1 busy
    // raises the free count to 2 and plays one animation, and 0 busy raises it to 3 and plays
    // another. A repeated value adds nothing.
    for (const Case& c : {Case{2, 0}, Case{2, 0}, Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
        Summary(kBuil).mBusyCount = c.busy;
        const int start = layer->CountAnimations();
        Panel(0)->OnTimer();
        EXPECT_EQ(layer->CountAnimations() - start, c.added) << c.busy;
    }
    // The sum over the whole run must be 2 as well, so nothing was added between the single steps.
    EXPECT_EQ(layer->CountAnimations() - before, 2);
}

TEST_F(WorkerPanelTest, ASickTypeShowsOnlyThePlagueTheDoctorAndTheHealing)
{
    Stand(Offer("CAMP", 1));
    Open();
    ui::CMainPanelBuilding* camp = Panel(0);
    Tick();
    Level().mWorkers.MakeSick(kBuil);
    Tick();
    Tick();
    // Two ticks have passed since the builders fell sick, so a count of 1 proves that the event
    // marks the change and not the state.
    EXPECT_EQ(mEvents.Count(tutorials::kEventWorkersSick), 1);
    EXPECT_TRUE(Shown(camp, "Bitmap_Plague"));
    EXPECT_TRUE(Shown(camp, "Button_Doctor"));
    EXPECT_EQ(ButtonLabel(camp, "Button_Doctor"), "Doctor " + Money(60));
    // None of the sick is free.
    EXPECT_TRUE(Shown(camp, "Text_Workers_Units"));
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "0/3");
    EXPECT_FALSE(Shown(camp, "Bitmap_Progressbar"));
    // The doctor costs 60, so 59 is the largest amount that still gets the mark.
    Level().mBudget.mMoney = 59;
    camp->OnTimer();
    EXPECT_TRUE(Child<ui::CButton>(camp, "Button_Doctor")->IsNotUse());

    // The doctor: paid, his button gone, the healing on the bar.
    Level().mBudget.mMoney = 300;
    Press(camp, "Button_Doctor");
    // 300 less the 60 for the doctor.
    EXPECT_EQ(Level().mBudget.mMoney, 240);
    // The recovery is set by hand to have a known value: half of the 60 pixel bar is 30.
    Summary(kBuil).mRecovery = 0.5f;
    camp->OnTimer();
    EXPECT_FALSE(Shown(camp, "Button_Doctor"));
    EXPECT_TRUE(Shown(camp, "Bitmap_Progressbar"));
    EXPECT_EQ(Child(camp, "Bitmap_Progressbar")->GetWidth(), 30);
    EXPECT_FALSE(Shown(camp, "Text_Workers_Units"));
    // The units text is emptied as well as hidden, so the count from before the healing does not
    // stay in it.
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "");

    // Cured, the workers show again; a new sickness is announced again.
    Summary(kBuil).mSick = false;
    // One timer call has to take the panel back to its normal look, and also to forget the
    // announced sickness, or the next one would pass in silence.
    camp->OnTimer();
    EXPECT_FALSE(Shown(camp, "Bitmap_Plague"));
    EXPECT_FALSE(Shown(camp, "Bitmap_Progressbar"));
    EXPECT_TRUE(Shown(camp, "Text_Workers_Units"));
    EXPECT_EQ(Label(camp, "Text_Workers_Units"), "3/3");
    Level().mWorkers.MakeSick(kBuil);
    camp->OnTimer();
    // The count runs from the start of the test: one event for each of the two sicknesses.
    EXPECT_EQ(mEvents.Count(tutorials::kEventWorkersSick), 2);
}

// The tooltip names the workers a click picks up, not their lodging; over
// the Doctor button it says what the button does, and it goes with the
// button.
TEST_F(WorkerPanelTest, TheTooltipNamesTheWorkersAndOverTheDoctorSaysWhatItDoes)
{
    Stand(Offer("CAMP", 1));
    Open();
    ui::CMainPanelBuilding* camp = Panel(0);
    Level().mWorkers.MakeSick(kBuil);
    Tick();
    Tick();
    ASSERT_TRUE(Shown(camp, "Button_Doctor"));
    // The tooltip is a window of its own in the manager's cache and not a child of the panel, so
    // its visibility has to be checked apart from the panel's.
    TWindow* tooltip = ui::GetWindowManager().GetCached(ui::CWindowManager::Slot::Tooltip);
    ASSERT_NE(tooltip, nullptr);
    // The cursor is moved along with the hover call, so the panel gets the same place whether it
    // reads the argument or the cursor.
    const auto hover = [camp](TPoint point) {
        ui::GetCursor().OnMouseMove(point.x, point.y);
        camp->OnMouseHover(point);
    };

    const TRect panel = camp->GetScreenRect();
    hover({panel.mLeft + 5, panel.mTop + 5});
    EXPECT_TRUE(ui::IsWindowVisible(tooltip));
    EXPECT_EQ(Label(tooltip, "Text_Message"), "Builders");

    const TRect doctor = Child(camp, "Button_Doctor")->GetScreenRect();
    hover({doctor.mLeft + 5, doctor.mTop + 5});
    EXPECT_TRUE(ui::IsWindowVisible(tooltip));
    EXPECT_EQ(Label(tooltip, "Text_Message"), "cures them");
    hover({panel.mLeft + 5, panel.mTop + 5});
    EXPECT_EQ(Label(tooltip, "Text_Message"), "Builders");

    // The doctor comes while the pointer rests on his button.
    hover({doctor.mLeft + 5, doctor.mTop + 5});
    // An assertion and not an expectation, since the rest has no meaning unless the tooltip is
    // showing the button's text at this point.
    ASSERT_EQ(Label(tooltip, "Text_Message"), "cures them");
    Press(camp, "Button_Doctor");
    // The pointer does not move and no hover follows, so the timer alone has to hide the button
    // and the tooltip that belonged to it.
    camp->OnTimer();
    ASSERT_FALSE(Shown(camp, "Button_Doctor"));
    EXPECT_FALSE(ui::IsWindowVisible(tooltip));
}

TEST_F(WorkerPanelTest, TheSupportPanelsPurchaseShowsOnTheWorkerPanel)
{
    Offer("CAMP", 1);
    Open();
    // PrepareSupport hands out the building of this type before it is bought. BuildSupport then
    // makes the purchase and returns the level's answer.
    engine::CLevelMapSupport* camp = Level().mMap.PrepareSupport(1);
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(mSupportPanel->BuildSupport(camp), engine::CLevel::kDone);
    // There is no tick in between, so the purchase itself has to give the building to the worker
    // panel and take its hire button away.
    EXPECT_EQ(Panel(0)->mSupport, camp);
    EXPECT_FALSE(Shown(Panel(0), "Button_Hire00"));
    // A second purchase of the same building is refused and changes nothing.
    EXPECT_EQ(mSupportPanel->BuildSupport(camp), engine::CLevel::kNotAvailable);
}

TEST_F(WorkerPanelTest, ABoughtWarehouseIsHandedToTheWarehousePanel)
{
    AddType<ui::CPanelWarehouse>();
    Offer("WARE", 2);
    Run("CPanelWarehouse{ name = 'Warehouse', w = 10, h = 10 }()\n");
    Open();
    auto* warehouse = Find<ui::CPanelWarehouse>("Warehouse");
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->GetWarehouse(), nullptr);
    engine::CLevelMapSupport* bought = Level().mMap.PrepareSupport(2);
    ASSERT_NE(bought, nullptr);
    ASSERT_EQ(mSupportPanel->BuildSupport(bought), engine::CLevel::kDone);
    // The warehouse window was opened before there was a warehouse, so the purchase has to bring
    // it the building. The panel at index 8 gets the same one.
    EXPECT_EQ(warehouse->GetWarehouse(), bought);
    EXPECT_EQ(Panel(8)->mSupport, bought);
}

TEST_F(WorkerPanelTest, ARefusedPickUpHireOrUpgradeOfferChangesNothing)
{
    // The second step gives the standing lodging an upgrade to offer. Without it the popup would
    // have no reason to appear and its absence would prove nothing.
    Stand(Offer("CAMP", 1, {{1.0f, 100, 3}, {1.0f, 80, 2}}));
    Offer("GARD", 5);
    Open();
    Tick();
    const TRefusingTutorial tutorial(
        {tutorials::kEventPickUpWorkers, tutorials::kEventHire, tutorials::kEventWorkerPanelRest});
    mEvents.mCodes.clear();
    static_cast<ui::IWindow*>(Panel(0))->OnMouseDown(TPoint{});
    EXPECT_FALSE(Hand().IsCarrying());
    // The amount is noted right before the press, so the comparison after it covers only the
    // refused hire.
    const int32_t money = Level().mBudget.mMoney;
    Press(Panel(1), "Button_Hire01");
    EXPECT_EQ(Level().mBudget.mMoney, money);
    EXPECT_EQ(Panel(1)->mSupport, nullptr);
    MoveTo(Panel(0));
    // The offer depends on the pointer resting over the panel when the timer runs, which is why
    // the pointer was moved there first.
    Panel(0)->OnTimer();
    EXPECT_FALSE(mPopup->IsVisible());
    // Refused events are still recorded. The list shows that each of the three actions asked once,
    // in this order, and posted nothing further after the refusal.
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventPickUpWorkers, tutorials::kEventHire,
                                tutorials::kEventWorkerPanelRest}));
}

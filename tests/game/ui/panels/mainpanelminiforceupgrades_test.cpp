// The workforce-upgrades pop-up over the worker panels: raised by the mouse
// resting on a panel, kept while the mouse moves up into it, its rows and
// prices, its purchases and how it closes, also when a tutorial refuses.
#include "game/engine/gameevent.h"
#include "tests/game/ui/workerpanelfixture.h"

namespace {

constexpr uint32_t kBuil = core::MakeId("BUIL");

class UpgradesPopupTest : public TWorkerPanelTest {
protected:
    // A camp with a second level to buy and gardeners fully built; rain is
    // possible but never checked.
    void OpenWithLodgings()
    {
        LevelData().mRain.mProbability = 10;
        LevelData().mRain.mMinDelay = 1000000;
        Stand(Offer("CAMP", 1, {{1.0f, 100, 3}, {1.0f, 80, 2}}));
        Stand(Offer("GARD", 5, {{1.0f, 100, 2}}));
        Open();
        mCamp = Level().mMap.FindSupportByType(1);
        mGardens = Level().mMap.FindSupportByType(5);
        Tick();
        mEvents.mCodes.clear();
    }
    TWindow* Row(const char* name) { return Child(mPopup, name); }
    // The button's first line.
    std::string Price(const char* button)
    {
        const std::string label = ButtonLabel(mPopup, button);
        return label.substr(0, label.find('\n'));
    }
    void PressPopup(const char* button) { mPopup->OnAction(Child(mPopup, button)); }

    engine::CLevelMapSupport* mCamp = nullptr;
    engine::CLevelMapSupport* mGardens = nullptr;
};

} // namespace

TEST_F(UpgradesPopupTest, RestingOnAPanelRaisesItAndMovingElsewhereClosesIt)
{
    OpenWithLodgings();
    ui::CMainPanelBuilding* camp = Panel(0);
    MoveTo(camp);
    Tick();
    EXPECT_EQ(mEvents.Count(tutorials::kEventWorkerPanelRest), 1);
    ASSERT_TRUE(mPopup->IsVisible());
    EXPECT_EQ(mPopup->mSupport, mCamp);
    const TRect panel = camp->GetScreenRect();
    EXPECT_EQ(mPopup->GetScreenRect().mLeft, panel.mLeft - 9);
    EXPECT_EQ(mPopup->GetScreenRect().mTop, panel.mTop - 185);

    // Up to 180 pixels above the panel, less the rows the pop-up left out,
    // the mouse is still on its way into it.
    struct Case {
        int probability;
        int above;
        bool kept;
    };
    for (const Case& c : {Case{10, 180, true}, Case{10, 181, false}, Case{0, 150, true}, Case{0, 151, false}}) {
        SCOPED_TRACE(std::to_string(c.probability) + " " + std::to_string(c.above));
        LevelData().mRain.mProbability = c.probability;
        MoveTo(camp);
        Tick();
        mEvents.mCodes.clear();
        Cursor().OnMouseMove(panel.mLeft + 5, panel.mTop - c.above);
        Tick();
        EXPECT_EQ(mPopup->IsVisible(), c.kept);
        EXPECT_EQ(mEvents.Count(tutorials::kEventWorkerPanelLeft), c.kept ? 0 : 1);
        EXPECT_EQ(mEvents.Count(tutorials::kEventUpgradesClosing), c.kept ? 0 : 1);
    }

    // Nothing is offered while workers are carried or the lodging works.
    struct Busy {
        bool carrying;
        bool working;
    };
    for (const Busy& b : {Busy{true, false}, Busy{false, true}}) {
        Cursor().ResetDrag(true);
        if (b.carrying)
            Hand().SetPayload(kBuil);
        if (b.working) {
            ASSERT_EQ(Level().UpgradeSupport(mCamp), engine::CLevel::kDone);
        }
        mEvents.mCodes.clear();
        MoveTo(camp);
        Tick();
        EXPECT_EQ(mEvents.Count(tutorials::kEventWorkerPanelRest), 0);
        EXPECT_FALSE(mPopup->IsVisible());
    }
}

TEST_F(UpgradesPopupTest, RowsThatDoNotApplyFoldAwayAndTheTopComesDown)
{
    OpenWithLodgings();
    struct Case {
        bool fullyBuilt;
        int probability;
        bool umbrellasOwned;
        bool workforceRow;
        bool umbrellasRow;
        int collapsed;
    };
    const Case cases[] = {
        {false, 10, false, true, true, 0},
        {false, 0, false, true, false, 30},
        {false, 10, true, true, false, 30},
        {true, 10, false, false, true, 40},
        {true, 0, false, false, false, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        LevelData().mRain.mProbability = c.probability;
        engine::CLevelMapSupport* support = c.fullyBuilt ? mGardens : mCamp;
        Summary(support->GetWorkerTypeCode()).mUmbrellas = c.umbrellasOwned;
        mPopup->SetSupport(support);
        EXPECT_EQ(ui::IsWindowVisible(Row("Bitmap_Background_Mid00")), c.workforceRow);
        EXPECT_EQ(ui::IsWindowVisible(Row("Bitmap_Background_Mid01")), c.umbrellasRow);
        EXPECT_EQ(mPopup->GetCollapsed(), c.collapsed);
        // The stack keeps its bottom edge: rows at fixed places, the top
        // piece lowered by what folded away.
        EXPECT_EQ(Row("Bitmap_Background_Ini")->GetRect().mTop, c.collapsed);
        EXPECT_EQ(Row("Bitmap_Background_Mid00")->GetRect().mTop, 20);
        EXPECT_EQ(Row("Bitmap_Background_Mid01")->GetRect().mTop, 60);
    }
}

// The price stays, so that the player knows what to save for; the mark
// says that the money does not reach it.
TEST_F(UpgradesPopupTest, APriceTheMoneyDoesNotCoverShowsTheMark)
{
    OpenWithLodgings();
    mPopup->SetSupport(mCamp);
    mPopup->Show();
    struct Case {
        int32_t money;
        std::string workforce;
        bool workforceMark;
        std::string umbrellas;
        bool umbrellasMark;
    };
    const Case cases[] = {
        {80, "Upgrade " + Money(80), false, "Umbrellas " + Money(30), false},
        {79, "Upgrade " + Money(80), true, "Umbrellas " + Money(30), false},
        {30, "Upgrade " + Money(80), true, "Umbrellas " + Money(30), false},
        {29, "Upgrade " + Money(80), true, "Umbrellas " + Money(30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        Level().mBudget.mMoney = c.money;
        mPopup->OnTimer();
        EXPECT_EQ(Price("Button_Workforce"), c.workforce);
        EXPECT_EQ(Child<ui::CButton>(mPopup, "Button_Workforce")->IsNotUse(), c.workforceMark);
        EXPECT_EQ(Price("Button_Umbrellas"), c.umbrellas);
        EXPECT_EQ(Child<ui::CButton>(mPopup, "Button_Umbrellas")->IsNotUse(), c.umbrellasMark);
    }
}

TEST_F(UpgradesPopupTest, EveryPurchaseClosesItAndOnlyWhatWasBoughtIsAnnounced)
{
    OpenWithLodgings();
    struct Case {
        const char* button;
        std::vector<int> events;
        int32_t paid;
    };
    const Case cases[] = {
        {"Button_Workforce",
         {tutorials::kEventButtonPressed, tutorials::kEventUpgradeBought,
          tutorials::kEventUpgradesClosing},
         80},
        // The upgrade runs already.
        {"Button_Workforce", {tutorials::kEventButtonPressed, tutorials::kEventUpgradesClosing}, 0},
        {"Button_Umbrellas",
         {tutorials::kEventButtonPressed, tutorials::kEventUmbrellasBought,
          tutorials::kEventUpgradesClosing},
         30},
        // The builders own their umbrellas.
        {"Button_Umbrellas", {tutorials::kEventButtonPressed, tutorials::kEventUpgradesClosing}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(&c - cases));
        mPopup->SetSupport(mCamp);
        mPopup->Show();
        mEvents.mCodes.clear();
        const int32_t money = Level().mBudget.mMoney;
        PressPopup(c.button);
        EXPECT_EQ(mEvents.mCodes, c.events);
        EXPECT_EQ(money - Level().mBudget.mMoney, c.paid);
        // A purchase announces what it cost.
        if (c.paid) {
            EXPECT_EQ(mEvents.mAmounts.at(c.events[1]), c.paid);
        }
        EXPECT_FALSE(mPopup->IsVisible());
    }
    EXPECT_TRUE(mCamp->IsActive());
    EXPECT_TRUE(Summary(kBuil).mUmbrellas);
}

TEST_F(UpgradesPopupTest, ARightClickOrAnotherSelectionClosesItUnlessATutorialRefuses)
{
    OpenWithLodgings();
    std::unique_ptr<TRefusingTutorial> tutorial;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        if (refused)
            tutorial = std::make_unique<TRefusingTutorial>(std::vector<int32_t>{
                tutorials::kEventButtonPressed, tutorials::kEventUpgradesClosing});
        for (int way = 0; way < 2; ++way) {
            mPopup->SetSupport(mCamp);
            mPopup->Show();
            mEvents.mCodes.clear();
            EXPECT_TRUE(way == 0 ? static_cast<ui::IWindow*>(mPopup)->OnRightMouseDown(TPoint{})
                                 : mPopup->OnDeselected());
            EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventUpgradesClosing});
            EXPECT_EQ(mPopup->IsVisible(), refused);
        }
    }
    // A refused press buys nothing and leaves the pop-up as it was.
    const int32_t money = Level().mBudget.mMoney;
    mEvents.mCodes.clear();
    PressPopup("Button_Workforce");
    PressPopup("Button_Umbrellas");
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventButtonPressed, tutorials::kEventButtonPressed}));
    EXPECT_EQ(Level().mBudget.mMoney, money);
    EXPECT_FALSE(mCamp->IsActive());
    EXPECT_TRUE(mPopup->IsVisible());
    EXPECT_FALSE(static_cast<ui::IWindow*>(mPopup)->OnMouseDown(TPoint{}));
}

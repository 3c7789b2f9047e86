// The fruit harvest on the fixture level: what carried workers dropped on a
// tree do, the gathering popup's side, the fruit game's catch and the boost
// it leaves with its indicator.
#include "core/windows/text.h"
#include "game/core/fruittree.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/workermanager.h"
#include "game/ui/dialogs/fruitboost.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/dialogs/gathering.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/structurefixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Slot = ui::CWindowManager::Slot;

// Sets up one ripe tree that needs a gardener and a builder, with the popup, the game and the
// boost indicator cached in the manager. Tests either drive the whole chain from a drop to the
// boost or open one dialog directly.
class FruitTest : public TStructureTest {
protected:
    // The boost for a full catch of ten; a smaller catch earns its tenths of it.
    static constexpr float kBonus = 30.0f;

    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CLevelFruitTree>();
        AddType<ui::CGathering>();
        AddType<ui::CFruitBoost>();
        AddType<ui::CFruitMiniGame>();
        // These values are set before the screen opens, and the tests count on them: the 20 second
        // game gives the "19" on the clock, and the bonus gives the expected boost times.
        core::CCore& data = *engine::CGameEngine::GetCore();
        data.mMinigameDuration = 20.0f;
        data.mFruitSpeed = 150.0f;
        data.mFruitTimeBetweenFalls = 0.6f;
        data.mBonusDuration = kBonus;
        data.mProductivityExtra = 0.5f;
        data.mTreeTimeToRecover = 90.0f;
        core::CFruitTree& apple = *LevelData().mFruitTrees.TakeSlot();
        apple.mId = core::MakeId("APPL");
        apple.mType = 1;
        apple.mSizeX = apple.mSizeY = 1;
        // Two steps' worth of needs, one for each kind of worker, so the tree is picked bare only
        // with a gardener and a builder both on it.
        apple.mStep.mResources.Append(Needs(kGard));
        apple.mStep.mResources.Append(Needs(kBuil));
        core::CLevelMapFruitTree& record = *LevelData().mMap.mFruitTrees.TakeSlot();
        // Assigning a fresh record first leaves every field not set below at its default.
        record = core::CLevelMapFruitTree();
        record.mNumber = 501;
        record.mDefinition = &apple;
        record.mPositionX = 600;
        record.mPositionY = 500;
        OpenScreen();
        // The sizes here are part of the expectations: the popup's width of 200 centres it 100 to
        // the left of its anchor, and the bar's 80 pixels stand for a full bonus.
        Run("CLevelFruitTree{ name = 'tree' }()\n"
            "CGathering{ name = 'Gathering', w = 200, h = 130,\n"
            "  Window{ name = 'Bitmap_Gathering_Above', w = 200, h = 130,\n"
            "    Button{ name = 'Button_Accept', w = 40, h = 20 },\n"
            "    Button{ name = 'Button_Cancel', x = 60, w = 40, h = 20 } },\n"
            "  Window{ name = 'Bitmap_Gathering_Below', w = 200, h = 130,\n"
            "    Button{ name = 'Button_Accept', w = 40, h = 20 },\n"
            "    Button{ name = 'Button_Cancel', x = 60, w = 40, h = 20 } } }()\n"
            "CFruitBoost{ name = 'FruitBoost', x = 600, y = 60, w = 100, h = 40,\n"
            "  Window{ name = 'Bitmap_FruitBoost_Bar', w = 80, h = 10 } }()\n"
            "CFruitMiniGame{ name = 'FruitMiniGame', x = 100, y = 50, w = 600, h = 450,\n"
            "  Window{ name = 'Bitmap_Background_01', w = 600, h = 450 },\n"
            "  Window{ name = 'Bitmap_Background_02', w = 600, h = 450 },\n"
            "  Window{ name = 'Bitmap_Background_03', w = 600, h = 450 },\n"
            "  Window{ name = 'Bitmap_Background_04', w = 600, h = 450 },\n"
            "  Text{ name = 'Text_Time', w = 100, h = 20 },\n"
            "  Text{ name = 'Text_Collected', y = 20, w = 100, h = 20 } }()\n");
        for (Slot slot : {Slot::Gathering, Slot::FruitBoost, Slot::FruitMiniGame})
            ui::GetWindowManager().CacheWindow(slot);
        std::vector<engine::CLevelMapFruitTree*> trees;
        // Exactly one tree is required, so trees[0] is the one defined above.
        ASSERT_EQ(Level().mMap.GetFruitTrees(&trees, true), 1);
        mEntity = trees[0];
        mTree = Find<ui::CLevelFruitTree>("tree");
        mTree->SetEntity(mEntity);
        mGathering = Find<ui::CGathering>("Gathering");
        mBoost = Find<ui::CFruitBoost>("FruitBoost");
        mGame = Find<ui::CFruitMiniGame>("FruitMiniGame");
        mTicking = {mTree, mGathering, mBoost, mGame};
        // The time's format is nothing but the placeholder, so the label can be compared with a
        // plain number.
        LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                     {"IDS_FRUITMINIGAME_TIME", "*"},
                     {"IDS_FRUITMINIGAME_COLLECTED", "*/10"}});
        // Five of each kind cover the largest drop, two, and the single workers used to pick the
        // tree bare.
        Workers().HireWorkers(kGard, 5);
        Workers().HireWorkers(kBuil, 5);
    }

    // Writes the hand directly without taking anyone from the worker manager. A count of zero
    // stands for an empty hand.
    static void Carry(uint32_t type, int count)
    {
        ui::GetCursor().mAttachment.mTypeCode = type;
        ui::GetCursor().mAttachment.mCount = count;
    }

    // Plays a game to its end with the basket under the mouse at x (window
    // pixels) each frame as the path gives it.
    template <class Path>
    void Play(Path path)
    {
        // The limit keeps a game that never ends from hanging the test. At 16 milliseconds a
        // frame, 2000 frames are 32 seconds, well over the 20 second game.
        for (int frame = 0; mGame->IsVisible() && frame < 2000; ++frame) {
            ui::GetCursor().mX = mGame->GetScreenRect().mLeft + path(frame);
            SiteFrame(16);
        }
        // Tells a game that ended from a loop that ran out of frames.
        ASSERT_FALSE(mGame->IsVisible());
    }

    // Presses the named button of one of the gathering popup's forms.
    void Press(TWindow* form, const char* name)
    {
        // Callers pass the result of FindChild unchecked, so a missing form is caught here.
        ASSERT_NE(form, nullptr);
        TWindow* button = form->FindChild(name, -1);
        ASSERT_NE(button, nullptr) << name;
        static_cast<ui::IWindow*>(mGathering)->OnAction(button);
    }

    engine::CLevelMapFruitTree* mEntity = nullptr;
    ui::CLevelFruitTree* mTree = nullptr;
    ui::CGathering* mGathering = nullptr;
    ui::CFruitBoost* mBoost = nullptr;
    ui::CFruitMiniGame* mGame = nullptr;
};

TEST_F(FruitTest, DroppedWorkersFollowTheDropRules)
{
    LoadStrings({{"IDS_HAND_NO_FRUIT", "no fruit yet"}, {"IDS_HAND_BOOST_RUNNING", "the boost runs"}});
    const struct {
        const char* mName;
        bool mRipe;
        bool mBoost;
        uint32_t mType;
        bool mPopup;
        int mSent;
        // What the screen says beside the pointer; empty for nothing.
        const char* mReason;
    } cases[] = {
        {"gardeners on a ripe tree ask first", true, false, kGard, true, 0, ""},
        {"builders on a ripe tree go at once", true, false, kBuil, false, 2, ""},
        {"gardeners during a boost are refused", true, true, kGard, false, 0, "the boost runs"},
        {"builders during a boost are refused", true, true, kBuil, false, 0, "the boost runs"},
        {"nobody goes to a bare tree", false, false, kGard, false, 0, "no fruit yet"},
    };
    TWindow* reason = Find("Bitmap_Reason");
    ASSERT_NE(reason, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        // An earlier case may have left its two builders on the tree. They are taken off before
        // the record makes it ripe again, so the worker count below belongs to this case alone.
        Engine().ReleaseWorkersFromEntity(kBuil, mEntity, 10);
        Workers().mBoostActive = c.mBoost;
        mEntity->SetupFromLevelRecord(LevelData().mMap.mFruitTrees[0]);
        // Events pile up over the cases, so each one compares against the count from just before
        // its own drop.
        const int refused = mEvents.Count(tutorials::kEventNoValidTarget);
        Carry(c.mType, 2);
        if (!c.mRipe) {
            // The tree is picked bare by its two kinds of workers.
            Engine().AssignWorkersToEntity(kGard, mEntity, 1);
            Engine().AssignWorkersToEntity(kBuil, mEntity, 1);
            SiteFrame();
            ASSERT_FALSE(mEntity->IsRipe());
            // The pickers leave again, otherwise they would be counted as workers sent by the
            // drop.
            Engine().ReleaseWorkersFromEntity(kGard, mEntity, 1);
            Engine().ReleaseWorkersFromEntity(kBuil, mEntity, 1);
        }
        // A refused drop also returns true, since the tree has dealt with it; only the empty hand
        // at the end of the test returns false.
        EXPECT_TRUE(static_cast<ui::IWindow*>(mTree)->OnDrop(nullptr, mTree));
        EXPECT_EQ(mGathering->IsVisible(), c.mPopup);
        EXPECT_EQ(static_cast<int>(mEntity->GetWorkers().size()), c.mSent);
        // A refusal is a drop that neither opens the popup nor sends anyone, and it posts the
        // event once. Gardeners on a ripe tree send nobody yet but get the popup, so their count
        // stays as it was.
        EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget),
                  refused + (!c.mPopup && c.mSent == 0 ? 1 : 0));
        // The hand is emptied whatever the outcome, refusals included.
        EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
        // A hidden bubble counts as empty text, so a label left from an earlier case is not taken
        // for a new message.
        EXPECT_EQ(ui::IsWindowVisible(reason) ? std::string(Find<TText>("Text_Reason")->GetLabel().CStr()) : "",
                  c.mReason);
        SetWindowVisible(reason, false);
        // The popup has to be fully shown before a press can close it, and needs more frames to
        // fade out before the next case.
        SiteFrames(30);
        static_cast<ui::IWindow*>(mGathering)->OnRightMouseDown(TPoint{0, 0});
        SiteFrames(30);
        Workers().mBoostActive = false;
    }
    Carry(kGard, 0);
    EXPECT_FALSE(static_cast<ui::IWindow*>(mTree)->OnDrop(nullptr, mTree));
}

TEST_F(FruitTest, ThePopupSitsAboveTheTreeUnlessItWouldReachTheTopStrip)
{
    for (const int viewTop : {0, 400}) {
        SCOPED_TRACE(viewTop);
        mScroller->SetView(TVec2(200.0f, static_cast<float>(viewTop)));
        const TPoint centre = FootprintCentre(*mEntity);
        const int y = centre.y - 65;
        // The popup goes above only if its top stays at 70 or lower on the screen. A centre at y
        // 300 gives y 235 and a top of 125, so above; a centre at 200 gives 135 and 25, so it goes
        // below, at 175.
        const bool above = y - 110 >= 70;
        ui::GetWindowManager().OpenGathering(mTree, 2);
        ExpectBubbleOverTheMap(*mGathering, "Bitmap_Gathering", !above,
                               TPoint{centre.x - 100, above ? y - 110 : y + 40}, TPoint{0, 10},
                               [this] { static_cast<ui::IWindow*>(mGathering)->OnRightMouseDown(TPoint{0, 0}); });
    }
    // The side expected in the loop is computed, so this makes sure the second view really did
    // reach the lower form.
    EXPECT_TRUE(ui::IsWindowVisible(mGathering->FindChild("Bitmap_Gathering_Below", -1)));
}

TEST_F(FruitTest, TheCatchBoxesOverlapWithTheirEdgesIncluded)
{
    // The basket catches on x + 60 .. x + 90, y + 18 .. y + 38; a fruit is
    // caught on x + 6 .. x + 20, y + 9 .. y + 21.
    const struct {
        float mFruitX;
        float mFruitY;
        bool mCaught;
    } cases[] = {
        {240.0f, 309.0f, true},  {239.9f, 309.0f, false}, {284.0f, 309.0f, true},  {284.9f, 309.0f, true},
        {285.0f, 309.0f, false}, {270.0f, 297.0f, true},  {270.0f, 296.9f, false}, {270.0f, 329.9f, true},
        {270.0f, 330.0f, false},
    };
    ui::GetWindowManager().OpenFruitMiniGame(mTree);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mFruitX) + ", " + std::to_string(c.mFruitY));
        // Set again for each case, as the collected count is expected to start from zero every
        // time.
        mGame->SetTree(mTree);
        mGame->SetBasket(TVec2(200.0f, 300.0f));
        // The fruits are parked far from the basket, so only the one placed next can change the
        // count.
        for (int i = 0; i < ui::CFruitMiniGame::kFruitCount; ++i)
            mGame->SetFruit(i, TVec2(-100.0f, -100.0f), false);
        mGame->SetFruit(3, TVec2(c.mFruitX, c.mFruitY), false);
        // No time passes in this step, so the fruit is tested exactly where it was put.
        mGame->UpdateFruit(0.0f);
        EXPECT_EQ(mGame->IsCaught(3), c.mCaught);
        EXPECT_EQ(mGame->GetCollected(), c.mCaught ? 1 : 0);
        // Counted once.
        mGame->UpdateFruit(0.0f);
        EXPECT_EQ(mGame->GetCollected(), c.mCaught ? 1 : 0);
    }
}

TEST_F(FruitTest, ASeededGameCatchesAKnownNumberAndTheBoostLastsItsShare)
{
    // Seeded before the game opens, so its random draws repeat from run to run. The catch of 3
    // below holds for this seed together with this sweep and frame length.
    Engine().GetRandom().Seed(1234);
    Carry(kGard, 2);
    ASSERT_TRUE(static_cast<ui::IWindow*>(mTree)->OnDrop(nullptr, mTree));
    SiteFrames(30);
    Press(mGathering->FindChild("Bitmap_Gathering_Above", -1), "Button_Accept");
    ASSERT_TRUE(mGame->IsVisible());
    EXPECT_EQ(mEntity->GetWorkers().size(), 2u);
    // Forgets the events of the drop and the popup, leaving just those of the game itself.
    mEvents.mCodes.clear();
    TSoundRecorder sounds;
    // The basket sweeps from one end of its range to the other and back,
    // 4 pixels a frame.
    Play([](int frame) {
        // One sweep there and back takes 130 frames. Frame 0 gives 180, frame 65 has step 260 and
        // gives 440, and frame 129 has step 516 and gives 184, so the path stays within the
        // basket's range.
        const int step = (frame * 4) % 520;
        return step < 260 ? 180 + step : 700 - step;
    });
    const int caught = mGame->GetCollected();
    EXPECT_EQ(caught, 3);
    // One catch sound per fruit; the game's two loops stop as it ends.
    EXPECT_EQ(sounds.Count("play TFMC"), caught);
    EXPECT_EQ(sounds.Count("stop TFMS"), 1);
    EXPECT_EQ(sounds.Count("stop TFMR"), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventFruitGameEnded), 1);
    EXPECT_TRUE(mEntity->GetWorkers().empty());
    SiteFrame();
    EXPECT_TRUE(Workers().mBoostActive);
    // Three fruits out of ten earn 30 * 3 / 10 = 9 seconds.
    EXPECT_FLOAT_EQ(Workers().mBoostTimeLeft, kBonus * caught / 10.0f);
    EXPECT_TRUE(mBoost->IsVisible());
    SiteFrames(30);
    TWindow* bar = mBoost->FindChild("Bitmap_FruitBoost_Bar", -1);
    // The boost has been running down meanwhile, so the width is worked out from the time left now
    // and cut to whole pixels. A full 9 seconds would give 24 of the 80.
    EXPECT_EQ(bar->GetWidth(), static_cast<int>(Workers().mBoostTimeLeft / kBonus * 80.0f));
}

TEST_F(FruitTest, AllTenCaughtGiveTheWholeBonusAndTheTimeShowsWholeSeconds)
{
    ui::GetWindowManager().OpenFruitMiniGame(mTree);
    SiteFrames(25);
    // A little under 20 seconds remain, and the clock drops the fraction instead of rounding up.
    EXPECT_EQ(std::string(Find<TText>("Text_Time")->GetLabel().CStr()), "19");
    // Every fruit falls into the basket.
    for (int i = 0; i < ui::CFruitMiniGame::kFruitCount; ++i)
        mGame->SetFruit(i, TVec2(270.0f, 300.0f), true);
    mGame->SetBasket(TVec2(200.0f, 300.0f));
    // The basket follows the mouse each frame, so the mouse has to agree with the position just
    // set or the basket would move away from the fruits.
    ui::GetCursor().mX = mGame->GetScreenRect().mLeft + 200;
    SiteFrame();
    EXPECT_EQ(mGame->GetCollected(), 10);
    Play([](int) { return 200; });
    SiteFrame();
    EXPECT_FLOAT_EQ(Workers().mBoostTimeLeft, kBonus);
}

TEST_F(FruitTest, TheBasketStaysWithinItsRangeAndFreezesUnderThePauseMenu)
{
    // The basket's freeze depends on whether this window is visible, so it is cached and then
    // hidden before the game starts.
    Run("CWindow{ name = 'Paused', w = 10, h = 10 }()\n");
    ui::GetWindowManager().CacheWindow(Slot::Paused);
    SetWindowVisible(Find("Paused"), false);
    ui::GetWindowManager().OpenFruitMiniGame(mTree);
    const struct {
        int mMouse;
        float mBasket;
    } cases[] = {{0, 180.0f}, {300, 300.0f}, {900, 440.0f}};
    for (const auto& c : cases) {
        ui::GetCursor().mX = mGame->GetScreenRect().mLeft + c.mMouse;
        SiteFrame();
        EXPECT_FLOAT_EQ(mGame->GetBasket().x, c.mBasket) << c.mMouse;
    }
    SetWindowVisible(Find("Paused"), true);
    // 200 is a position the basket could reach, so its staying at 440, where the last case left
    // it, comes from the pause and not from the range.
    ui::GetCursor().mX = mGame->GetScreenRect().mLeft + 200;
    SiteFrame();
    EXPECT_FLOAT_EQ(mGame->GetBasket().x, 440.0f);
}

} // namespace

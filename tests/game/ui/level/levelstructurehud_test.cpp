// The pinned and hover displays of a site and its mini display on the
// fixture level.
#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/engine/level.h"
#include "tests/game/ui/structurefixture.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

class StructureHudTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteImage("ui/hudsmall.png", 100, 40, 0xFF804020u);
        WriteImage("ui/hudmedium.png", 130, 50, 0xFF804020u);
        WriteImage("ui/hudlarge.png", 160, 60, 0xFF804020u);
        WriteImage("ui/hudnext.png", 140, 50, 0xFF804020u);
        LoadStrings({{"IDS_MAPENTITYHUD_TREE_OBSTACLE_MESSAGE", "clear me"},
                     {"IDS_MAPENTITYHUD_TREE_DEMOLISH_MESSAGE", "cut me"}});
        // Step 1: two kinds of workers and two materials; step 2: one
        // builder.
        DefineSite("ST01", 5, {{5.0f, {Needs(kBuil), Needs(kGard), Costs(kMt01, 9)}}, {5.0f, {Needs(kBuil)}}});
        DefineSite("ST02", 6, {{5.0f, {Needs(kBuil)}}});
        DefineSite("ST03", 7, {{5.0f, {Needs(kBuil), Needs(kGard), Costs(kMt01, 9), Costs(kMt02, 9)}}});
        // A vase: one step that takes no one.
        DefineSite("VASE", 8, {{5.0f, {}}});
        // A builder, then a builder with both materials, the second more
        // than the stock's five.
        DefineSite("ST04", 9, {{5.0f, {Needs(kBuil)}}, {5.0f, {Needs(kBuil), Costs(kMt01, 4), Costs(kMt02, 9)}}});
        mTree = &DefineSite("TREE", 23, {{1.0f, {Needs(kGard)}}});
        PlaceStructure(*mTree, 200, 300, true);
        PlaceObstacle(DefineObstacle("OB01", 1), 600, 300);
        OpenScreen();
        for (const char* name : {"StructureHudA", "StructureHudB"}) {
            Find(name)->SetName(TString("Unused").Concat(name));
            mManager->RunLuaString(mLevel, HudScript(name).c_str());
        }
        mPinned = Find<ui::CLevelStructureHud>("StructureHudA");
        mHover = Find<ui::CLevelStructureHud>("StructureHudB");
        mPinned->SetPeers(nullptr, mHover);
        mHover->SetPeers(mPinned, nullptr);
        mTicking = {mPinned, mHover};
    }

    // The site's windows, the site shown by the display.
    TSiteWindows Show(ui::CLevelStructureHud* hud, engine::CStructure* site)
    {
        const TSiteWindows windows = Windows(site);
        hud->SetStructure(windows.mStructure);
        hud->Show();
        mTicking.push_back(windows.mStructure);
        mTicking.push_back(windows.mMiniHud);
        return windows;
    }

    engine::CStructure* LevelSite(int kind)
    {
        std::vector<engine::CStructure*> sites;
        Level().mMap.GetSortedStructuresAndObstacles(&sites, true);
        for (engine::CStructure* site : sites) {
            if (site->IsKind(kind))
                return site;
        }
        return nullptr;
    }

    // The alert of the pinned display's board shows its badge.
    bool Marked(const char* board, const char* alert)
    {
        TWindow* background = mPinned->FindChild(board, -1);
        TWindow* window = background ? background->FindChild(alert, -1) : nullptr;
        return ui::IsWindowVisible(window ? window->FindChild("Bitmap_Units", -1) : nullptr);
    }
    // What the alert of the pinned display's board counts.
    std::string Units(const char* board, const char* alert)
    {
        TWindow* background = mPinned->FindChild(board, -1);
        TWindow* window = background ? background->FindChild(alert, -1) : nullptr;
        auto* text = ui::WindowCast<TText>(window ? window->FindChild("Text_Units", -1) : nullptr, &TText::Create);
        return text ? text->GetLabel().CStr() : "";
    }

    static constexpr char kLarge[] = "StructureHudA_Hud_Background_Large";
    static constexpr char kNext[] = "StructureHudA_Hud_Background_Next";
    core::CStructure* mTree = nullptr;
    ui::CLevelStructureHud* mPinned = nullptr;
    ui::CLevelStructureHud* mHover = nullptr;
};

TEST_F(StructureHudTest, OnTheSameSiteThePinnedDisplayWins)
{
    engine::CLevelMapStructure* site = Build(6, 500, 400);
    const TSiteWindows windows = Show(mPinned, site);
    mHover->SetStructure(windows.mStructure);
    mHover->Show();
    SiteFrames(20, 50);
    EXPECT_FLOAT_EQ(mPinned->GetShownAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(mHover->GetShownAlpha(), 0.0f);
    mHover->OnHoverChanged(true);
    EXPECT_FALSE(mHover->OnMouseDown(TPoint{}));
    EXPECT_TRUE(mPinned->IsMouseOver());

    // The pointer leaving closes the hover display, which goes at once
    // while the pinned one shows the same site; the pinned one, opened
    // without a click on the site, goes with the pointer too.
    mHover->OnHoverChanged(false);
    EXPECT_FALSE(mHover->IsVisible());
    EXPECT_FALSE(mPinned->IsVisible());
    EXPECT_FLOAT_EQ(mHover->GetAlpha(), 0.0f);
}

TEST_F(StructureHudTest, DisplaysFadeInAndOutAtThreePerSecond)
{
    engine::CLevelMapStructure* site = Build(6, 500, 400);
    Show(mPinned, site);
    SiteFrame(100);
    EXPECT_NEAR(mPinned->GetAlpha(), 0.3f, 1e-4f);
    SiteFrames(3, 100);
    EXPECT_FLOAT_EQ(mPinned->GetAlpha(), 1.0f);
    mPinned->Hide();
    EXPECT_TRUE(mPinned->IsVisible());
    SiteFrames(3, 100);
    EXPECT_NEAR(mPinned->GetAlpha(), 0.1f, 1e-4f);
    SiteFrame(100);
    EXPECT_FALSE(mPinned->IsVisible());
}

TEST_F(StructureHudTest, TreesAndUntouchedObstaclesShowAMessage)
{
    Show(mPinned, LevelSite(engine::CMapEntity::kObstacle));
    SiteFrame(16);
    EXPECT_TRUE(mPinned->IsMessageShown());
    EXPECT_STREQ(mPinned->GetMessageLabel().CStr(), "IDS_MAPENTITYHUD_TREE_OBSTACLE_MESSAGE");
    EXPECT_EQ(mPinned->GetBackground(), nullptr);

    Show(mHover, LevelSite(engine::CMapEntity::kStructure));
    SiteFrame(16);
    EXPECT_TRUE(mHover->IsMessageShown());
    EXPECT_STREQ(mHover->GetMessageLabel().CStr(), "IDS_MAPENTITYHUD_TREE_DEMOLISH_MESSAGE");
}

// While the step waits for anything the panel lists all it takes, each
// worker or material still missing marked with the alert's badge: the
// material the stock holds shows as well as the workers still to come.
// A site that builds itself (a vase) says so where a step and its workers
// would stand, even in the display that last showed another site's step,
// and its mini display counts no workers.
TEST_F(StructureHudTest, ASiteThatBuildsItselfSaysSoInPlaceOfItsStepAndWorkers)
{
    Show(mPinned, Build(6, 300, 400));
    SiteFrame(16);
    ASSERT_TRUE(ui::IsWindowVisible(mPinned->FindChild("Text_Step", -1)));

    const TSiteWindows vase = Show(mPinned, Build(8, 500, 400));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "as it starts" : "under way");
        SiteFrames(1, 1500);
        ASSERT_FALSE(vase.mStructure->GetStructure()->IsComplete());
        EXPECT_TRUE(mPinned->IsMessageShown());
        EXPECT_STREQ(mPinned->GetMessageLabel().CStr(), "IDS_MAPENTITYHUD_BUILDS_ITSELF_MESSAGE");
        EXPECT_FALSE(ui::IsWindowVisible(mPinned->FindChild("Bitmap_Step", -1)));
        EXPECT_FALSE(ui::IsWindowVisible(mPinned->FindChild("Text_Step", -1)));
        EXPECT_FALSE(ui::IsWindowVisible(vase.mMiniHud->FindChild("Bitmap_Units", -1)));
        EXPECT_FALSE(ui::IsWindowVisible(vase.mMiniHud->FindChild("Text_Units", -1)));
    }
}

TEST_F(StructureHudTest, WhileTheStepWaitsThePanelListsAllItTakesWithWhatIsMissingMarked)
{
    engine::CLevelMapStructure* site = Build(5, 500, 400);
    Show(mPinned, site);
    struct TCase {
        const char* state;
        bool builder, gardener, material;
    };
    const auto expect = [&](const TCase& c) {
        SCOPED_TRACE(c.state);
        SiteFrame(16);
        EXPECT_EQ(mPinned->GetShownPanel(), ui::CLevelStructureHud::kLarge);
        EXPECT_EQ(Marked(kLarge, "WorkerAlert"), c.builder);
        EXPECT_EQ(Marked(kLarge, "MaterialAlert00"), c.gardener);
        EXPECT_EQ(Marked(kLarge, "MaterialAlert01"), c.material);
        // The gardener, a second kind of worker, stands in a material's
        // place, counted as a worker is.
        EXPECT_EQ(Units(kLarge, "WorkerAlert"), "1");
        EXPECT_EQ(Units(kLarge, "MaterialAlert00"), "1");
        EXPECT_EQ(Units(kLarge, "MaterialAlert01"), "9");
    };
    expect({"two workers and a material short", true, true, true});
    Level().mMaterials.AddMaterial(kMt01, 10);
    expect({"the material in stock", true, true, false});
    Workers().HireWorkers(kGard, 1);
    ASSERT_EQ(Workers().AssignWorkers(kGard, site, 1), 1);
    expect({"the builder short", true, false, false});
}

// With more than the panel holds, it shows what is missing: one to three
// pick a background, more leave the panel as it was.
TEST_F(StructureHudTest, FourNeedsLeaveThePanelUnchanged)
{
    engine::CLevelMapStructure* site = Build(7, 500, 400);
    ASSERT_NE(site, nullptr);
    Level().mMaterials.AddMaterial(kMt02, 10);
    Show(mPinned, site);
    SiteFrame(16);
    ASSERT_EQ(mPinned->GetShownPanel(), ui::CLevelStructureHud::kLarge);
    Level().mMaterials.AddMaterial(kMt02, -10);
    SiteFrame(16);
    EXPECT_EQ(mPinned->GetShownPanel(), ui::CLevelStructureHud::kLarge);
}

// The step's sign goes to the other side of the mini display, its name
// beside it: after the sign, or before it where the name would run off the
// screen's right edge.
TEST_F(StructureHudTest, APanelWithoutRoomAboveGoesBelowTheMiniDisplay)
{
    struct TCase {
        int x, y;
        bool nameBefore;
    };
    for (const TCase& site : {TCase{700, 400, true}, TCase{380, 80, false}}) {
        SCOPED_TRACE(site.y);
        const TSiteWindows windows = Show(mPinned, Build(6, site.x, site.y));
        SiteFrame(16);
        ASSERT_EQ(mPinned->GetShownPanel(), ui::CLevelStructureHud::kSmall);
        const TPoint anchor = windows.mMiniHud->GetCentre();
        EXPECT_EQ(mPinned->GetAnchor().x, anchor.x - 50);
        EXPECT_EQ(mPinned->GetAnchor().y, site.y == 400 ? anchor.y - 40 - 30 : anchor.y + 20);
        TWindow* sign = mPinned->FindChild("Bitmap_Step", -1);
        auto* name = ui::WindowCast<TText>(mPinned->FindChild("Text_Step", -1), &TText::Create);
        ASSERT_NE(sign, nullptr);
        ASSERT_NE(name, nullptr);
        const TRect signRect = sign->GetRect();
        const TRect nameRect = name->GetRect();
        TRect ink;
        name->MeasureText(ink);
        EXPECT_EQ(signRect.mTop, site.y == 400 ? anchor.y + 10 : anchor.y - 2 - 10);
        if (site.nameBefore)
            EXPECT_EQ(nameRect.mLeft + ink.mRight, signRect.mLeft);
        else
            EXPECT_EQ(nameRect.mLeft, signRect.mRight);
        EXPECT_LE(nameRect.mLeft + ink.mRight, engine::CLevel::kViewWidth);
        EXPECT_EQ(nameRect.mTop + nameRect.mBottom, signRect.mTop + signRect.mBottom);
    }
}

TEST_F(StructureHudTest, WithNothingMissingTheNextStepShowsUntilTheLastStep)
{
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* last = Build(6, 300, 400);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, last, 1), 1);
    Show(mPinned, last);
    SiteFrame(16);
    EXPECT_EQ(mPinned->GetShownPanel(), -1);
    EXPECT_EQ(mPinned->GetBackground(), nullptr);
    EXPECT_FALSE(mPinned->IsMessageShown());
}

// The next step's board marks only what the stock lacks for it: not a
// material the stock holds, nor the worker the step will be sent.
TEST_F(StructureHudTest, TheNextStepMarksOnlyWhatTheStockLacks)
{
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* site = Build(9, 300, 400);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    Show(mPinned, site);
    SiteFrame(16);
    ASSERT_EQ(mPinned->GetShownPanel(), ui::CLevelStructureHud::kNext);
    EXPECT_FALSE(Marked(kNext, "WorkerAlert"));
    EXPECT_FALSE(Marked(kNext, "MaterialAlert00"));
    EXPECT_TRUE(Marked(kNext, "MaterialAlert01"));
    Level().mMaterials.AddMaterial(kMt02, 4);
    SiteFrame(16);
    EXPECT_FALSE(Marked(kNext, "MaterialAlert01"));
}

TEST_F(StructureHudTest, AMissingWorkerStopsTheWorkAnimationAndBlinksTheAlert)
{
    engine::CLevelMapStructure* site = Build(6, 500, 400);
    const TSiteWindows windows = Show(mPinned, site);
    ui::CLevelStructureMiniHud* mini = windows.mMiniHud;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        SiteFrame(125);
        EXPECT_EQ(mini->GetWorkFrame(), 0);
        lowest = std::min(lowest, mini->GetAlertAlpha());
        highest = std::max(highest, mini->GetAlertAlpha());
    }
    EXPECT_FLOAT_EQ(lowest, 0.0f);
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_EQ(mini->GetLiveSparkles(), 0);
}

TEST_F(StructureHudTest, SparklesComeAtMostEveryThreeSecondsAndNotOnceTheLevelIsOver)
{
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* site = Build(6, 500, 400);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    ui::CLevelStructureMiniHud* mini = Show(mPinned, site).mMiniHud;
    SiteFrame(125);
    const float first = mini->GetNextSparkleTime();
    EXPECT_GT(first, 0.0f);
    EXPECT_FLOAT_EQ(mini->GetAlertAlpha(), 0.0f);
    SiteFrames(22, 125);
    EXPECT_FLOAT_EQ(mini->GetNextSparkleTime(), first);
    SiteFrames(2, 125);
    EXPECT_FLOAT_EQ(mini->GetNextSparkleTime(), first + 3.0f);

    Level().mOver = true;
    SiteFrames(30, 125);
    EXPECT_FLOAT_EQ(mini->GetNextSparkleTime(), first + 3.0f);
}

TEST_F(StructureHudTest, TheWorkersCountStandsBesideTheTradeTheStepNeeds)
{
    // Each trade's small picture has a size of its own to tell them apart.
    const struct {
        uint32_t trade;
        const char* picture;
        int width;
    } kTrades[] = {{kBuil, "ui/buil.png", 12}, {kGard, "ui/gard.png", 14}};
    for (const auto& entry : kTrades) {
        WriteImage(entry.picture, entry.width, 16, 0xFF406080u);
        for (core::CWorker& worker : engine::CGameEngine::GetCore()->mWorkers) {
            if (worker.mType != entry.trade)
                continue;
            core::CImage& image = *worker.mImages.TakeSlot();
            image.mId = core::MakeId("IMGA");
            std::snprintf(image.mFileName, sizeof image.mFileName, "%s", entry.picture);
        }
    }
    LoadGameAssets();
    // Type 6 needs a builder, type 23 a gardener.
    for (const auto& [type, width] : {std::pair{6, 12}, std::pair{23, 14}}) {
        engine::CLevelMapStructure* site = Build(type, 500, 400);
        ASSERT_NE(site, nullptr);
        ui::CLevelStructureMiniHud* mini = Show(mPinned, site).mMiniHud;
        SiteFrame();
        auto* units = dynamic_cast<TImage*>(mini->FindChild("Bitmap_Units", -1));
        ASSERT_NE(units, nullptr);
        ASSERT_NE(units->GetTexture(), nullptr) << type;
        EXPECT_EQ(units->GetTexture()->GetWidth(), width) << type;
    }
}

// A finished house being taken down by its builder.
class SmokeTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedAnimations("smoke");
        LoadGameAssets();
        core::CStructure& house = DefineSite("ST01", 5, {{1.0f, {Needs(kBuil)}}});
        house.mDemolish.mDuration = 1000.0f;
        house.mDemolish.mResources.Append(Needs(kBuil));
        PlaceStructure(house, 500, 400, true);
        OpenScreen();
        std::vector<engine::CStructure*> sites;
        Level().mMap.GetSortedStructuresAndObstacles(&sites, true);
        ASSERT_EQ(sites.size(), 1u);
        const TSiteWindows windows = Windows(sites[0]);
        mMini = windows.mMiniHud;
        mTicking = {windows.mStructure, mMini};
        ASSERT_EQ(windows.mStructure->Demolish(), 0);
        Workers().HireWorkers(kBuil, 1);
        ASSERT_EQ(Workers().AssignWorkers(kBuil, sites[0], 1), 1);
    }

    ui::CLevelStructureMiniHud* mMini = nullptr;
};

// A 2 x 2 footprint allows six puffs at a time. The display is stepped
// after the frame, so a puff's end is seen before the next one starts.
TEST_F(SmokeTest, SmokeStopsAtTheFootprintLimitAndResumesAsPuffsEnd)
{
    mTicking.pop_back();
    const auto frame = [this] {
        SiteFrame(16);
        mMini->OnTimer();
    };
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_EQ(mMini->GetLivePuffs(), 6);
    const int drawn = mOverlay->GetLayer(3)->CountAnimations();
    mMini->OnTimer();
    EXPECT_EQ(mMini->GetLivePuffs(), 6);
    EXPECT_EQ(mOverlay->GetLayer(3)->CountAnimations(), drawn);

    bool resumed = false;
    for (int i = 0; i < 400 && !resumed; ++i) {
        SiteFrame(16);
        const bool ended = mMini->GetLivePuffs() < 6;
        mMini->OnTimer();
        EXPECT_LE(mMini->GetLivePuffs(), 6);
        resumed = ended && mMini->GetLivePuffs() == 6;
    }
    EXPECT_TRUE(resumed);
}

} // namespace

// Material icons between the storage panels and the sites: one per
// material of a phase while icons last, and a given-back material applied
// one update after its icon reached the slot.
#include "game/engine/levelcommitable.h"
#include "game/ui/level/levelflyingmaterials.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelwarehouse.h"
#include "tests/game/ui/structurefixture.h"

#include <map>

namespace {

// A warehouse slot at a fixed screen point showing a 20 x 10 icon.
class TTestSlot : public ui::CWindowClass<TTestSlot, ui::CMainPanelMaterial> {
public:
    static constexpr char kClassName[] = "TTestSlot";
    std::shared_ptr<TTexture> GetIcon() override { return mIcon; }
    TPoint GetScreenPosition() override { return mPosition; }

    std::shared_ptr<TTexture> mIcon;
    TPoint mPosition{0, 0};
};

// Stands in for the storage panel: a material is looked up in a map that the test fills, so no
// real panel layout is needed.
class TTestWarehouse : public ui::CWindowClass<TTestWarehouse, ui::CPanelWarehouse> {
public:
    static constexpr char kClassName[] = "TTestWarehouse";
    ui::CMainPanelMaterial* FindCounter(uint32_t material) override
    {
        // A material without an entry yields null; find is used because operator[] would insert an
        // empty slot.
        const auto found = mSlots.find(material);
        return found == mSlots.end() ? nullptr : found->second;
    }

    // Plain pointers to slot windows that the script creates; the map does not own them.
    std::map<uint32_t, ui::CMainPanelMaterial*> mSlots;
};

class FlyingMaterialsTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked
        // before its results are used.
        if (HasFatalFailure())
            return;
        // The single phase mixes two materials with a worker, and asks two units of the second.
        // Two icons are expected from it, so neither the worker nor the extra unit may add one.
        DefineSite("ST01", 5, {{10.0f, {Costs(kMt01, 1), Needs(kBuil), Costs(kMt02, 2)}}});
        OpenScreen();
        mSite = Build(5, 500, 400);
        ASSERT_NE(mSite, nullptr);
        mWindow = Windows(mSite).mStructure;
        // The script below names both types, so they are added before it runs.
        AddType<TTestSlot>();
        AddType<TTestWarehouse>();
        WriteImage("ui/icon.png", 20, 10, 0xFF00FF00u);
        Run("TTestWarehouse{ name = 'TestWarehouse' }()\n"
            "TTestSlot{ name = 'Slot01' }()\n"
            "TTestSlot{ name = 'Slot02' }()\n");
        mWarehouse = Find<TTestWarehouse>("TestWarehouse");
        const char* names[] = {"Slot01", "Slot02"};
        const uint32_t ids[] = {kMt01, kMt02};
        for (int i = 0; i < 2; ++i) {
            TTestSlot* slot = Find<TTestSlot>(names[i]);
            slot->mIcon = TTexture::Get("ui/icon.png");
            // The slots lie at x 100 and 150, which lets a start position tell which slot an icon
            // left.
            slot->mPosition = TPoint{100 + 50 * i, 560};
            mWarehouse->mSlots[ids[i]] = slot;
        }
        mFlying.Reset(mWarehouse, nullptr);
    }

    // The materials given back to the stock by a building, waiting for
    // their icon.
    engine::CLevelCommitable* GiveBack(uint32_t material, int32_t units)
    {
        engine::CLevelCommitable* commitable = Level().mCommitables.Acquire();
        commitable->Init(engine::CLevelCommitable::kMaterialGiven, units, material, nullptr, mSite);
        return commitable;
    }

    void Step(unsigned milliseconds)
    {
        // The frame goes first because Update takes no time argument: it moves the icons by the
        // time the frame has let pass.
        SiteFrame(milliseconds);
        mFlying.Update();
    }

    engine::CLevelMapStructure* mSite = nullptr;
    ui::CLevelStructure* mWindow = nullptr;
    TTestWarehouse* mWarehouse = nullptr;
    // Held by value, so each test starts with no icons in flight.
    ui::CLevelFlyingMaterials mFlying;
};

TEST_F(FlyingMaterialsTest, APhaseSendsOneIconPerMaterialFromItsSlotToTheSite)
{
    mFlying.LaunchPhaseMaterials(mWindow, mSite->GetPhaseResources());
    // A reference to the live list, so the later checks see icons leave it.
    const auto& active = mFlying.GetActive();
    ASSERT_EQ(active.size(), 2u);
    const TPoint centre = mWindow->GetScreenCentre();
    const ui::CLevelFlyingMaterials::TIcon& first = *active.front();
    EXPECT_EQ(first.mStartX, 100);
    EXPECT_EQ(first.mStartY, 560);
    // The icon lands centred on the site.
    EXPECT_EQ(first.mEndX, centre.x - 10);
    EXPECT_EQ(first.mEndY, centre.y - 5);
    EXPECT_EQ(active.back()->mStartX, 150);

    Step(250);
    // A flight lasts 500 ms, so 250 ms cover half the way. With the centre at x 500 the icon ends
    // at 490 and is now at 100 + 390 / 2 = 295.
    EXPECT_EQ(first.mX, 100 + (centre.x - 10 - 100) / 2);
    Step(250);
    EXPECT_EQ(first.mX, first.mEndX);
    // An arrived icon stays in the list for the update that lands it and leaves on the next one.
    Step(16);
    EXPECT_TRUE(active.empty());
}

TEST_F(FlyingMaterialsTest, OnlyAsManyIconsAsAreFree)
{
    // No time passes between the launches, so none of the 49 * 2 = 98 icons is released.
    for (int i = 0; i < 49; ++i)
        mFlying.LaunchPhaseMaterials(mWindow, mSite->GetPhaseResources());
    EXPECT_EQ(mFlying.GetActive().size(), 98u);
    mFlying.LaunchPhaseMaterials(mWindow, mSite->GetPhaseResources());
    // The launch before took the last two of the 100 icons; this one finds none and adds nothing.
    mFlying.LaunchPhaseMaterials(mWindow, mSite->GetPhaseResources());
    EXPECT_EQ(mFlying.GetActive().size(), 100u);
}

TEST_F(FlyingMaterialsTest, AGivenBackMaterialCountsOneUpdateAfterItsIconArrived)
{
    const int before = Stock(kMt01);
    mFlying.LaunchCommitable(mWindow, GiveBack(kMt01, 3));
    const ui::CLevelFlyingMaterials::TIcon& icon = *mFlying.GetActive().front();
    const TPoint centre = mWindow->GetScreenCentre();
    // The way back swaps the ends: the icon starts centred on the site and ends at the slot's own
    // position.
    EXPECT_EQ(icon.mStartX, centre.x - 10);
    EXPECT_EQ(icon.mEndX, 100);
    Step(500);
    EXPECT_EQ(icon.mT, 1.0f);
    // The icon has arrived, yet the three units are still pending until the next update.
    EXPECT_EQ(Stock(kMt01), before);
    Step(16);
    EXPECT_EQ(Stock(kMt01), before + 3);
    EXPECT_TRUE(mFlying.GetActive().empty());
    // The commitable is released together with its icon, so it cannot be applied twice.
    EXPECT_EQ(Level().mCommitables.GetActive(nullptr, true), 0);
}

// With every icon in flight the effect cannot wait for one: it counts at
// once instead of staying pending for good.
TEST_F(FlyingMaterialsTest, WithoutAFreeIconTheEffectCountsAtOnce)
{
    for (int i = 0; i < 50; ++i)
        mFlying.LaunchPhaseMaterials(mWindow, mSite->GetPhaseResources());
    // Everything below depends on no icon being free, hence the ASSERT.
    ASSERT_EQ(mFlying.GetActive().size(), 100u);
    const int before = Stock(kMt02);
    mFlying.LaunchCommitable(mWindow, GiveBack(kMt02, 2));
    // No Step has run since the launch, so the units were added within LaunchCommitable itself.
    EXPECT_EQ(Stock(kMt02), before + 2);
    EXPECT_EQ(mFlying.GetActive().size(), 100u);
}

} // namespace

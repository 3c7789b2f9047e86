// The warehouse panel and the burglar on the fixture level: the
// warehouse's background, the burglar's sixteen steps beside the counter of
// the stolen material, the pixel-exact punch while he looks around fully
// raised, the theft at step 12, and the theft applied at once before a
// checkpoint or before the next theft.
#include "core/graphics/imagefile.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/levelcommitable.h"
#include "tests/game/ui/headsupfixture.h"

#include <string>
#include <vector>

namespace {

class BurglarTest : public THeadsUpTest {
protected:
    void SetUp() override
    {
        THeadsUpTest::SetUp();
        if (HasFatalFailure())
            return;
        // The burglar's picture: 40 x 60, its left half transparent.
        std::vector<uint32_t> pixels(40 * 60);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 40; ++x)
                pixels[y * 40 + x] = x < 20 ? 0x10FFFFFFu : 0xFF604020u;
        }
        const std::filesystem::path path = mFolder.Path() / "assets" / "ui" / "burglar.png";
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(SavePng(TString("::").Concat(path.c_str()), pixels.data(), 40, 60, 40 * 4));
        ScanAssetFolder("assets", TString());
        OpenLevel();
        UseMaterials();
        OpenStorePanels();
        mSounds.Clear();
    }

    // A theft of the units of wood, as the engine reports it.
    engine::CLevelCommitable* Steal(int32_t units)
    {
        engine::CLevelCommitable* theft = Level().mCommitables.Acquire();
        theft->Init(engine::CLevelCommitable::kMaterialTaken, units, kMt01, nullptr, nullptr);
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kTheft;
        changes.mNewCommitables = {theft};
        mBurglar->Notify(changes);
        return theft;
    }

    // The burglar's clock runs on to the second since he appeared, in
    // twentieths.
    void RunTo(float seconds)
    {
        while (mElapsed + 0.025f < seconds) {
            Frame(50);
            mBurglar->OnTimer();
            mElapsed += 0.05f;
        }
    }

    bool Punch(int x, int y)
    {
        MoveMouse(x, y);
        return mBurglar->OnMouseDown(TPoint{x, y});
    }

    static int32_t WoodStock() { return engine::CGameEngine::GetMaterialManager()->GetMaterial(kMt01)->mStock; }

    float mElapsed = 0.0f;
};

// Raised beside the first counter (screen x 563) he stands at (543, 100);
// his picture's opaque half starts 20 pixels in.
constexpr int kOpaqueX = 570;
constexpr int kClearX = 550;
constexpr int kBodyY = 130;

TEST_F(BurglarTest, HeClimbsUpBesideTheCounterAndTakesTheWoodAtStepTwelve)
{
    Steal(3);
    ASSERT_TRUE(ui::IsWindowVisible(mBurglar));
    EXPECT_EQ(mBurglar->GetPosition().x, 543.0f);
    EXPECT_EQ(mBurglar->GetPosition().y, 250.0f);
    RunTo(0.5f);
    EXPECT_EQ(mBurglar->GetPosition().y, 150.0f);
    RunTo(1.0f);
    EXPECT_EQ(mBurglar->GetPosition().y, 100.0f);
    RunTo(2.15f);
    EXPECT_EQ(mBurglar->GetStep(), 2);
    EXPECT_EQ(mSounds.Count("play BURL"), 1);
    RunTo(3.0f);
    EXPECT_EQ(mBurglar->GetStep(), 10);
    EXPECT_EQ(mBurglar->GetPosition().x, 523.0f);
    EXPECT_EQ(WoodStock(), 5);
    RunTo(3.55f);
    EXPECT_EQ(mBurglar->GetStep(), 12);
    EXPECT_EQ(WoodStock(), 2);
    EXPECT_EQ(mSounds.Count("play BURP"), 1);
    RunTo(4.4f);
    EXPECT_FALSE(ui::IsWindowVisible(mBurglar));
    EXPECT_EQ(WoodStock(), 2);
}

TEST_F(BurglarTest, OnlyAnOpaquePixelOfTheRaisedBurglarUpToStepNineIsAPunch)
{
    struct Case {
        float time;
        int x;
        bool punched;
    };
    const Case cases[] = {
        {0.5f, kOpaqueX, false},  // still climbing
        {2.45f, kClearX, false},  // a transparent pixel
        {3.0f, kOpaqueX, false},  // step 10: he runs
        {2.85f, kOpaqueX, true},  // step 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        mElapsed = 0.0f;
        mBurglar->Hide();
        Level().mMaterials.GetMaterial(kMt01)->mStock = 5;
        mEvents.mCodes.clear();
        mSounds.Clear();
        Steal(3);
        RunTo(c.time);
        // The panel's own point test agrees with the punch.
        MoveMouse(c.x, c.time < 1.0f ? 200 : kBodyY);
        EXPECT_EQ(Punch(c.x, c.time < 1.0f ? 200 : kBodyY), c.punched);
        EXPECT_EQ(mBurglar->IsPunched(), c.punched);
        EXPECT_EQ(mEvents.Count(tutorials::kEventBurglarPunched), c.punched ? 1 : 0);
        RunTo(4.2f);
        EXPECT_EQ(WoodStock(), c.punched ? 5 : 2);
        EXPECT_EQ(mSounds.Count("play BURS"), c.punched ? 1 : 0);
        EXPECT_EQ(mSounds.Count("stop BURL"), c.punched ? 1 : 0);
    }
    // Knocked out, he fades and goes.
    RunTo(4.2f + 2.7f + 1.4f);
    EXPECT_FALSE(ui::IsWindowVisible(mBurglar));
}

TEST_F(BurglarTest, APendingTheftLandsAtOnceBeforeACheckpointOrTheNextTheft)
{
    for (float time : {0.2f, 2.95f, 3.45f}) {
        SCOPED_TRACE(time);
        mElapsed = 0.0f;
        Level().mMaterials.GetMaterial(kMt01)->mStock = 5;
        Steal(3);
        RunTo(time);
        EXPECT_EQ(WoodStock(), 5);
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kCheckpointSaving;
        mBurglar->Notify(changes);
        EXPECT_EQ(WoodStock(), 2);
        EXPECT_FALSE(ui::IsWindowVisible(mBurglar));
    }

    // A second theft while the first is pending: the first lands, the second
    // starts.
    Level().mMaterials.GetMaterial(kMt01)->mStock = 5;
    mElapsed = 0.0f;
    Steal(3);
    RunTo(1.0f);
    Steal(1);
    EXPECT_EQ(WoodStock(), 2);
    EXPECT_TRUE(mBurglar->IsTheftPending());
    mElapsed = 0.0f;
    RunTo(3.6f);
    EXPECT_EQ(WoodStock(), 1);
}

TEST_F(BurglarTest, WithoutAWarehouseThePanelHidesItsBackgroundAndAnUnknownTheftOpensNothing)
{
    mWarehouse->OnTimer();
    EXPECT_FALSE(ui::IsWindowVisible(mWarehouse->FindChild("Background", -1)));
    // A theft of a material without a counter opens nothing.
    mBurglar->Hide();
    engine::CLevelCommitable* theft = Level().mCommitables.Acquire();
    theft->Init(engine::CLevelCommitable::kMaterialTaken, 1, core::MakeId("MT09"), nullptr, nullptr);
    engine::CGameEngineChanges changes;
    changes.mFlags = engine::CGameEngineChanges::kTheft;
    changes.mNewCommitables = {theft};
    mBurglar->Notify(changes);
    EXPECT_FALSE(ui::IsWindowVisible(mBurglar));
}

} // namespace

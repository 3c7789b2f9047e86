// The level's briefing request and its pictures.
#include "game/engine/levelflow.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/enginefixture.h"

#include <cstring>

namespace {

using LevelFlowTest = TEngineTest;

TEST_F(LevelFlowTest, PicturesAreFoundByIdAndAnUnknownIdIsMissing)
{
    // The picture goes into the shared level data, which a newly made flow reads without any setup
    // of its own.
    core::CImage* image = engine::CGameEngine::GetLevelData()->mFlow.mImages.TakeSlot();
    ASSERT_NE(image, nullptr);
    image->mId = core::MakeId("FLW1");
    std::strcpy(image->mFileName, "levels/flow01.png");
    const engine::CLevelFlow flow;
    EXPECT_STREQ(flow.GetImageFile(core::MakeId("FLW1")), "levels/flow01.png");
    // Ids must match exactly, including case; a miss answers a fixed text and not null, so the
    // result can be used as a string either way.
    EXPECT_STREQ(flow.GetImageFile(core::MakeId("flw1")), "*Missing*");
    EXPECT_STREQ(flow.GetImageFile(0), "*Missing*");
}

TEST_F(LevelFlowTest, TheRequestIsKeptByItsRecord)
{
    // The record is kept per profile, and the first profile's row is 0.
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    engine::CLevelFlow flow;
    EXPECT_FALSE(flow.mShowFlow);
    flow.SetShowFlow();
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(flow.Save(buffer));
    // The whole record is one byte, the flag itself.
    EXPECT_EQ(Record("flow", 0), std::string("\x01", 1));

    engine::CLevelFlow loaded;
    ASSERT_TRUE(loaded.Load(buffer));
    EXPECT_TRUE(loaded.mShowFlow);

    // An empty record fails and changes nothing.
    Store().SetBinary("checkpoint_flow", "", 0, 0, false);
    EXPECT_FALSE(loaded.Load(buffer));
    EXPECT_TRUE(loaded.mShowFlow);
}

} // namespace

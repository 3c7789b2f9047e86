// People by the finished buildings of the fixture level: only by finished
// ones, indoors during rain, away during a placement, and each kind of
// walker drawn standing on the ground it holds.
#include "core/graphics/animatedtexture.h"
#include "game/engine/assetmanager.h"
#include "tests/game/ui/structurefixture.h"

#include <memory>
#include <string>

namespace {

class PeopleTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        UseShippedAnimations("people_");
        LoadGameAssets();
        DefineSite("ST01", 5, {{5.0f, {Needs(kBuil)}}});
        PlaceStructure(LevelData().mStructures[0], 500, 400, true);
        OpenScreen();
        std::vector<engine::CStructure*> sites;
        Level().mMap.GetSortedStructuresAndObstacles(&sites, true);
        ASSERT_EQ(sites.size(), 1u);
        mPerson = Person(sites[0]);
    }

    // Frames until the person stands fully visible, with at least the
    // seconds of its stay left.
    void UntilVisible(float stay = 0.0f)
    {
        for (int i = 0; i < 8000 && (mPerson->GetAlpha() < 1.0f || mPerson->GetWalkTime() < stay); ++i)
            SiteFrame(125);
        ASSERT_FLOAT_EQ(mPerson->GetAlpha(), 1.0f);
        ASSERT_GE(mPerson->GetWalkTime(), stay);
    }

    // Rain that lasts until the test stops it.
    static void SetRain(bool raining)
    {
        Level().mRain.mRaining = raining;
        Level().mRain.mNextTime = 1.0e6f;
    }

    ui::CLevelPeople* mPerson = nullptr;
};

TEST_F(PeopleTest, PeopleOfABuildingUnderConstructionStayHidden)
{
    ui::CLevelPeople* person = Person(Build(5, 900, 500));
    SiteFrames(40, 125);
    EXPECT_FALSE(person->IsShown());
    EXPECT_FLOAT_EQ(person->GetAlpha(), 0.0f);
    EXPECT_LT(person->GetWalkerKind(), 16);
}

TEST_F(PeopleTest, RainSendsPeopleIndoorsAfterFourSecondsAndKeepsThemAwayFiveSecondsAfter)
{
    UntilVisible(15.0f);
    SetRain(true);
    SiteFrames(31, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 1.0f);
    SiteFrames(5, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 0.0f);

    SetRain(false);
    SiteFrames(39, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 0.0f);
    SiteFrames(4, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 1.0f);
}

// A shower shorter than the grace still lets people come back.
TEST_F(PeopleTest, AfterAShortShowerPeopleComeBack)
{
    UntilVisible(15.0f);
    SetRain(true);
    SiteFrames(8, 125);
    SetRain(false);
    SiteFrames(48, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 1.0f);
}

TEST_F(PeopleTest, EveryoneFadesOutWhileABuildingIsBeingPlaced)
{
    UntilVisible();
    ASSERT_EQ(mLevel->BeginConstruction(Prepare(5)), 0);
    SiteFrames(4, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 0.0f);
    mLevel->CancelConstruction(false);
    SiteFrames(4, 125);
    EXPECT_FLOAT_EQ(mPerson->GetAlpha(), 1.0f);
}

// Whatever its kind, a visitor's feet, the bottom middle of its frames as
// the person's window places them (the registration point at its kind's
// anchor up and left of its spot), stand on the front edge of the ground
// its entity holds from that spot, which sorts it behind or before the
// buildings: feet drawn above that stand on their roofs.
TEST_F(PeopleTest, EveryKindOfVisitorStandsOnTheGroundItHolds)
{
    for (int kind = 0; kind < ui::CLevelPeople::kWalkerKinds; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind + 1));
        const ui::CLevelPeople::TWalker& walker = ui::CLevelPeople::kWalkers[static_cast<size_t>(kind)];
        const std::shared_ptr<TAnimatedTexture> animation =
            Engine().GetAssets().GetAnimation(TString::Format("ui/anims/people_%.2d.anm", kind + 1));
        ASSERT_NE(animation, nullptr);
        for (int frame = 0; frame < animation->GetFrameCount(); ++frame) {
            int x = 0;
            int y = 0;
            animation->GetFrameRegistration(frame, x, y);
            const TRect rect = animation->GetFrameRect(frame);
            const int feetX = -walker.mAnchorX - x + (rect.mRight - rect.mLeft) / 2;
            const int feetY = -walker.mAnchorY - y + (rect.mBottom - rect.mTop);
            EXPECT_GE(feetX, 0) << "frame " << frame;
            EXPECT_LE(feetX, walker.mSizeX) << "frame " << frame;
            EXPECT_NEAR(feetY, 0, 4) << "frame " << frame;
        }
    }
}

} // namespace

// The ghost of the building being placed: where it shows, its cross on a
// blocked spot only, the appeal message and its colours, and the game
// event it posts while the spot is free.
#include "game/engine/gameevent.h"
#include "tests/game/ui/levelfixture.h"

namespace {

class ConstructionPreviewTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeAnimation("HOUS", 2, 60, 40, 0xFFC08040u, 30, 35);
        MakeAnimation("CHAT", 1, 100, 80, 0xFFE0E0E0u, 50, 70);
        const core::CStructure& house = DefineStructure("HOUS", 5, 2, 10, 50);
        DefineStructure("CHAT", 1, 3, 40, 100);
        PlaceStructure(house, 400, 300, true);
        PlaceStructure(LevelData().mStructures[1], 500, 500, false);
        StartLevel();
        OpenLevelScreen();
        ASSERT_NE(mPreview, nullptr);
        mCross = Find("Bitmap_Cross");
        ASSERT_NE(mCross, nullptr);
        std::vector<engine::CLevelMapStructure*> structures;
        Level().mMap.GetStructures(&structures, true);
        ASSERT_EQ(structures.size(), 2u);
        mStanding = structures[0];
        mChateau = structures[1];
        mHouse = Prepare(5);
        ASSERT_NE(mHouse, nullptr);
    }

    // The mouse over a screen point, then one frame of the preview.
    void PointAt(TPoint point)
    {
        ui::GetCursor().OnMouseMove(point.x, point.y);
        mPreview->OnTimer();
    }
    // A screen point that holds the house by the middle of its footprint
    // right over the standing one.
    TPoint OverStanding() const
    {
        const TPoint at = mStanding->GetPosition();
        return TPoint{at.x + mHouse->mCenterOffset.x, at.y + mHouse->mCenterOffset.y};
    }
    bool CrossShown() const { return ui::IsWindowVisible(mCross); }
    ui::CLevelOverlaylayer& Messages() const { return *mOverlay->GetLayer(4); }

    TWindow* mCross = nullptr;
    engine::CLevelMapStructure* mStanding = nullptr;
    engine::CLevelMapStructure* mChateau = nullptr;
    engine::CLevelMapStructure* mHouse = nullptr;
};

} // namespace

TEST(ConstructionPreviewColourTest, NoAppealIsPinkTheTypesOwnLightBlueAnyOtherYellow)
{
    struct Case {
        int appeal;
        int base;
        TColor32 colour;
    };
    const TColor32 pink(235, 158, 192, 255);
    const TColor32 blue(176, 226, 235, 255);
    const TColor32 yellow(255, 232, 115, 255);
    // A type whose own appeal is 0 is pink there: no appeal comes first.
    for (const Case& c : {Case{0, 10, pink}, Case{-4, -4, pink}, Case{0, 0, pink}, Case{10, 10, blue},
                          Case{12, 10, yellow}, Case{3, 0, yellow}})
        EXPECT_EQ(TColor32(ui::CLevelConstructionPreview::AppealColour(c.appeal, c.base)), c.colour)
            << c.appeal << " / " << c.base;
}

TEST_F(ConstructionPreviewTest, AFreeSpotShowsTheGhostAndTheAppealAndPostsTheSpot)
{
    mPreview->SetEntity(mHouse);
    PointAt(TPoint{200, 450});
    EXPECT_FALSE(mPreview->IsBlocked());
    EXPECT_FALSE(CrossShown());
    EXPECT_TRUE(mPreview->ShowsGhost());
    EXPECT_TRUE(Messages().IsAppealMessageVisible());
    EXPECT_EQ(Messages().GetAppealPoint().x, 200);
    EXPECT_EQ(Messages().GetAppealPoint().y, 410);
    EXPECT_EQ(TColor32(Messages().GetAppealColour()), TColor32(176, 226, 235, 255));
    EXPECT_GE(mEvents.Count(tutorials::kEventPreviewAppeal), 1);
    // The window takes the finished picture's size.
    const TRect picture = mHouse->GetImageRect();
    EXPECT_GT(picture.mRight - picture.mLeft, 0);
    EXPECT_EQ(mPreview->GetWidth(), picture.mRight - picture.mLeft);
    EXPECT_EQ(mPreview->GetHeight(), picture.mBottom - picture.mTop);
}

TEST_F(ConstructionPreviewTest, OnlyABlockedSpotShowsTheCross)
{
    mPreview->SetEntity(mHouse);
    PointAt(OverStanding());
    EXPECT_TRUE(mPreview->IsBlocked());
    EXPECT_TRUE(CrossShown());
    EXPECT_TRUE(mPreview->ShowsGhost());
    EXPECT_FALSE(Messages().IsAppealMessageVisible());

    // Too little money (1): no cross, the spot counts as free of blocks.
    Level().mBudget.mMoney = 10;
    PointAt(OverStanding());
    EXPECT_FALSE(mPreview->IsBlocked());
    EXPECT_FALSE(CrossShown());

    // Not on the map (2): a building the map did not prepare.
    Level().mBudget.mMoney = 300;
    engine::CLevelMapStructure stray;
    stray.SetupFromDefinition(&LevelData().mStructures[0]);
    mPreview->SetEntity(&stray);
    PointAt(OverStanding());
    EXPECT_FALSE(mPreview->IsBlocked());
    EXPECT_FALSE(CrossShown());
    mPreview->SetEntity(nullptr);
}

TEST_F(ConstructionPreviewTest, TheBudgetBarHidesGhostCrossAndMessageEvenOnABlockedSpot)
{
    mPreview->SetEntity(mHouse);
    PointAt(TPoint{200, 450});
    ASSERT_TRUE(Messages().IsAppealMessageVisible());
    // The budget bar spans the top 40 pixels of the screen.
    const TPoint blocked = OverStanding();
    Find("Budget")->MoveTo(blocked.x - 20, blocked.y - 20);
    PointAt(blocked);
    EXPECT_TRUE(mPreview->IsSuppressed());
    EXPECT_TRUE(mPreview->IsBlocked());
    EXPECT_FALSE(CrossShown());
    EXPECT_FALSE(mPreview->ShowsGhost());
    EXPECT_FALSE(Messages().IsAppealMessageVisible());
}

TEST_F(ConstructionPreviewTest, CarriedWorkersHideCrossAndGhostButTheMessageStillFollows)
{
    mPreview->SetEntity(mHouse);
    ui::GetCursor().mAttachment.mCount = 2;
    PointAt(OverStanding());
    EXPECT_TRUE(mPreview->IsBlocked());
    EXPECT_FALSE(CrossShown());
    EXPECT_FALSE(mPreview->ShowsGhost());
    PointAt(TPoint{220, 460});
    EXPECT_TRUE(Messages().IsAppealMessageVisible());
    EXPECT_EQ(Messages().GetAppealPoint().x, 220);
    ui::GetCursor().mAttachment.mCount = 0;
}

TEST_F(ConstructionPreviewTest, TheChateauHasNoGhostNorMessageButItsCrossFollowsItsOwnPlace)
{
    mPreview->SetEntity(mChateau);
    PointAt(TPoint{200, 450});
    EXPECT_TRUE(mPreview->IsChateau());
    EXPECT_FALSE(mPreview->IsBlocked());
    EXPECT_FALSE(mPreview->ShowsGhost());
    EXPECT_FALSE(Messages().IsAppealMessageVisible());
    EXPECT_EQ(mEvents.Count(tutorials::kEventPreviewAppeal), 0);

    // With its place on a standing house it is blocked wherever the mouse
    // is.
    mChateau->SetPosition(mStanding->GetPosition());
    mChateau->RecomputeFootprint();
    PointAt(TPoint{100, 100});
    EXPECT_TRUE(mPreview->IsBlocked());
    EXPECT_TRUE(CrossShown());
    EXPECT_FALSE(Messages().IsAppealMessageVisible());
}

TEST_F(ConstructionPreviewTest, NoEntityEndsThePreview)
{
    mPreview->SetEntity(mHouse);
    PointAt(OverStanding());
    ASSERT_TRUE(CrossShown());
    mPreview->SetEntity(nullptr);
    EXPECT_FALSE(CrossShown());
    EXPECT_FALSE(mPreview->ShowsGhost());
    const int posted = mEvents.Count(tutorials::kEventPreviewAppeal);
    PointAt(TPoint{200, 450});
    EXPECT_EQ(mEvents.Count(tutorials::kEventPreviewAppeal), posted);
}

// The marks of the level map: dots every 8 pixels with the colour of the
// entity kind, the red shading of the spots where nothing can be built, the
// chateau's outline until work on it begins, the backdrop's size and the
// filter's whole-number scale.
#include "core/graphics/renderer.h"
#include "core/windows/image.h"
#include "tests/game/ui/levelfixture.h"
#include "tests/support/goldenimage.h"

namespace {

// Checks the map's marks in two ways: the dot, colour and scale rules are called directly with
// plain values, and the windows that draw the marks are tried on a started level. The level tests
// put their structures, obstacles, blocked cells or backdrop in place first, then call StartLevel
// and OpenLevelScreen, in that order. What is drawn is judged by the counts the draw calls return
// or by pixels read back, the rest by the windows' state and size. Dots gathers the points in the
// order they are reported, so the expected lists fix that order too.
std::vector<TVec2> Dots(TVec2 from, TVec2 to, bool withEnds)
{
    std::vector<TVec2> dots;
    ui::ForEachDot(from, to, withEnds, [&dots](TVec2 dot) { dots.push_back(dot); });
    return dots;
}

class LevelMarksTest : public TLevelScreenTest {
protected:
    // Runs the call inside a frame of the renderer's 2-D mode.
    template <class F>
    void Drawn(F draw)
    {
        // The frame is closed in the reverse order of its opening. If it cannot be opened, the
        // assertion leaves only this function and the call is not run, so the caller's results
        // keep their starting values.
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        ASSERT_TRUE(renderer->BeginDraw());
        ASSERT_TRUE(renderer->Begin2d());
        draw();
        renderer->End2d();
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
    }
};

} // namespace

TEST(LevelDotsTest, DotsComeEveryEightPixelsAndTheFirstEvenBeyondAShortSegment)
{
    struct Case {
        const char* what;
        TVec2 from;
        TVec2 to;
        bool withEnds;
        std::vector<TVec2> dots;
    };
    // A segment of 32 pixels would have its fourth dot at 32, right on the end, and that one is
    // left out. With ends, the inner dots come first, then the start, then the end: from 10 to 26
    // that is 18, 10, 26.
    const Case cases[] = {
        {"7 pixels: one dot 8 pixels along", TVec2(), TVec2(7.0f, 0.0f), false, {TVec2(8.0f, 0.0f)}},
        {"30 pixels", TVec2(), TVec2(30.0f, 0.0f), false, {TVec2(8.0f, 0.0f), TVec2(16.0f, 0.0f), TVec2(24.0f, 0.0f)}},
        {"32 pixels: none on the end", TVec2(), TVec2(0.0f, 32.0f), false,
         {TVec2(0.0f, 8.0f), TVec2(0.0f, 16.0f), TVec2(0.0f, 24.0f)}},
        {"with both ends", TVec2(10.0f, 10.0f), TVec2(26.0f, 10.0f), true,
         {TVec2(18.0f, 10.0f), TVec2(10.0f, 10.0f), TVec2(26.0f, 10.0f)}},
        {"length 0: only the ends", TVec2(5.0f, 5.0f), TVec2(5.0f, 5.0f), true, {TVec2(5.0f, 5.0f), TVec2(5.0f, 5.0f)}},
        {"length 0 without ends: nothing", TVec2(5.0f, 5.0f), TVec2(5.0f, 5.0f), false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dots(c.from, c.to, c.withEnds), c.dots) << c.what;
}

TEST(LevelDotsTest, EachEntityKindHasItsDotColour)
{
    struct Case {
        int kind;
        TColor32 colour;
    };
    // Kind 5 has no colour of its own here and shares the white of kind 3. The colours are
    // compared as 8-bit channels.
    for (const Case& c : {Case{3, TColor32(255, 255, 255, 255)}, Case{4, TColor32(30, 30, 255, 255)},
                          Case{6, TColor32(30, 255, 30, 255)}, Case{7, TColor32(255, 30, 30, 255)},
                          Case{5, TColor32(255, 255, 255, 255)}})
        EXPECT_EQ(TColor32(ui::DotColour(c.kind)), c.colour) << c.kind;
}

TEST(LevelFilterScaleTest, TheFilterCoversTheMapByAWholeFactorOfAtLeastOne)
{
    struct Case {
        int mapWidth, mapHeight, width, height, scale;
    };
    // The larger of the two ratios decides, rounded up: 1600 by 1200 over 500 by 300 gives 3.2 and
    // 4, so 4. A filter larger than the map, or one of size 0, still gets 1.
    for (const Case& c : {Case{1600, 1200, 400, 400, 4}, Case{1600, 1200, 500, 300, 4}, Case{800, 600, 800, 600, 1},
                          Case{800, 600, 1024, 1024, 1}, Case{800, 600, 0, 0, 1}})
        EXPECT_EQ(ui::CLevelFilter::CoverScale(c.mapWidth, c.mapHeight, c.width, c.height), c.scale)
            << c.width << "x" << c.height;
}

TEST_F(LevelMarksTest, OnlyStandingBuildingsAndObstaclesUnderWorkAreShaded)
{
    const core::CStructure& house = DefineStructure("HOUS", 5, 2, 10, 50);
    PlaceStructure(house, 200, 300, true);
    PlaceStructure(house, 400, 300, false);
    PlaceObstacle(DefineObstacle("ROCK", 1), 600, 300);
    BlockCell(3, 4);
    BlockCell(4, 4);
    StartLevel();
    OpenLevelScreen();
    ASSERT_NE(mInvalidMark, nullptr);

    // No count can be -1, so a Drawn that stops early cannot pass for a result.
    int blocked = -1;
    int tiles = -1;
    Drawn([&] {
        blocked = mInvalidMark->DrawBlockedFootprints();
        tiles = mInvalidMark->DrawTileLayer(0);
    });
    // The standing house and the rock, two triangles each; two tiles.
    EXPECT_EQ(blocked, 12);
    // Three vertices to a triangle: 2 tiles x 2 triangles x 3 = 12, the same sum as for the two
    // footprints.
    EXPECT_EQ(tiles, 12);

    // A cleared obstacle leaves no mark.
    std::vector<engine::CLevelMapObstacle*> obstacles;
    Level().mMap.GetObstacles(&obstacles, true);
    ASSERT_EQ(obstacles.size(), 1u);
    engine::CLevelMapObstacle& rock = *obstacles[0];
    ASSERT_TRUE(rock.IsActive());
    rock.SetupFromLevelRecord(LevelData().mMap.mObstacles[0]);
    engine::CGameEngineChanges changes;
    // At most 200 steps of 125, so an obstacle that never completes fails the assertion below and
    // does not hang the test.
    for (int i = 0; i < 200 && !rock.IsComplete(); ++i) {
        Frame(125);
        rock.Update(changes, Engine().GetClock());
    }
    ASSERT_TRUE(rock.IsComplete());
    Drawn([&] { blocked = mInvalidMark->DrawBlockedFootprints(); });
    // The standing house alone is left: 2 triangles x 3 vertices = 6. The house that was placed
    // but not built counts in neither sum.
    EXPECT_EQ(blocked, 6);
}

TEST_F(LevelMarksTest, TheMarksFadeInAndOutOverOneSecondAndDrawNothingAtZero)
{
    // The ground cell under the middle of the screen.
    int column = 0;
    int row = 0;
    engine::CLevelMap::MapToCell(400.0f, 300.0f, column, row);
    BlockCell(column, row);
    StartLevel();
    OpenLevelScreen();
    ASSERT_NE(mInvalidMark, nullptr);
    // The mark is given the whole screen, so that the blocked cell under its middle lies inside
    // it.
    mInvalidMark->SetSize(800, 600);

    // Shaded pixels: the tile's red over black.
    const auto shadedPixels = [this] {
        int shaded = 0;
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        mInvalidMark->Draw();
        for (uint32_t pixel : ReadBackBuffer(800, 600))
            shaded += (pixel & 0xFF0000u) != 0;
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        return shaded;
    };
    EXPECT_EQ(mInvalidMark->GetFade(), 0.0f);
    EXPECT_EQ(shadedPixels(), 0);

    // Four frames of 250 ms make up the full second, and the fade must then be exactly 1.
    mInvalidMark->FadeIn(2);
    for (int i = 0; i < 4; ++i)
        LevelFrame(250);
    EXPECT_EQ(mInvalidMark->GetFade(), 1.0f);
    EXPECT_GT(shadedPixels(), 0);
    mInvalidMark->FadeOut();
    LevelFrame(500);
    EXPECT_NEAR(mInvalidMark->GetFade(), 0.5f, 1e-3f);
    LevelFrame(500);
    // One frame more than the second needs: after 500 ms the fade is at a half, after 1000 ms at
    // its end, and the third frame shows that it stops at exactly 0 and does not go below.
    LevelFrame(500);
    EXPECT_EQ(mInvalidMark->GetFade(), 0.0f);
    EXPECT_EQ(shadedPixels(), 0);
}

TEST_F(LevelMarksTest, TheChateauOutlineGoesOnceTheChateauIsWorkedOn)
{
    const core::CStructure& chateau = DefineStructure("CHAT", 1, 4, 50, 100);
    PlaceStructure(chateau, 700, 500, false);
    StartLevel();
    OpenLevelScreen();
    ASSERT_NE(mChateauMark, nullptr);
    EXPECT_TRUE(mChateauMark->IsOutlined());
    // The outline must not catch the pointer, though it is drawn on the map.
    EXPECT_FALSE(mChateauMark->IsHitTarget());

    std::vector<engine::CLevelMapStructure*> structures;
    Level().mMap.GetStructures(&structures, true);
    ASSERT_EQ(structures.size(), 1u);
    // Placing the chateau on the spot it already has is what starts the work. No frame runs before
    // the last check, so the outline has to follow the structure's state at once.
    ASSERT_EQ(Level().TryPlaceStructure(structures[0], structures[0]->GetPosition()), engine::CLevel::kDone);
    ASSERT_TRUE(structures[0]->IsActive());
    EXPECT_FALSE(mChateauMark->IsOutlined());
}

TEST_F(LevelMarksTest, ABackdropOfOneTileHasItsTexturesSize)
{
    // One tile of 20 by 30, far smaller than the screen, so a size taken from the screen would
    // show.
    SetBackground(1, 1, 20, 30);
    StartLevel();
    OpenLevelScreen();
    auto* backdrop = Find<ui::CLevelBackground>("LevelMap");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetWidth(), 20);
    EXPECT_EQ(backdrop->GetHeight(), 30);
    // The level view covers the map.
    EXPECT_EQ(mLevel->GetWidth(), 20);
    EXPECT_EQ(mLevel->GetHeight(), 30);
}

TEST_F(LevelMarksTest, ABackdropLaysItsTilesRowByRow)
{
    // Two rows of three tiles, each 300 by 200: 3 x 300 = 900 wide and 2 x 200 = 400 high. Unequal
    // counts and sides make swapped rows and columns show.
    SetBackground(2, 3, 300, 200);
    StartLevel();
    OpenLevelScreen();
    auto* backdrop = Find<ui::CLevelBackground>("LevelMap");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->GetWidth(), 900);
    EXPECT_EQ(backdrop->GetHeight(), 400);
    // The tiles lie behind the map's other windows.
    EXPECT_NE(dynamic_cast<TImage*>(backdrop->GetChildren().back()), nullptr);
    // The list of children runs from the front window to the one furthest behind, so a tile at its
    // front would cover the map's other windows.
    EXPECT_EQ(dynamic_cast<TImage*>(backdrop->GetChildren().front()), nullptr);
}

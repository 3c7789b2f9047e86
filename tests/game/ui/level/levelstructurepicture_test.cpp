// A site's picture stands on the ground it occupies: drawn on a shipped
// level with the shipped art, the picture's lowest row lies on the front of
// the footprint and the picture is centred across it, for buildings,
// obstacles and fruit trees of several sizes; a click takes a worker off a
// site only on its picture.
#include "game/engine/levelmapfruittree.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

struct TSiteCase {
    const char* mWhat;
    int mLevel;
    // The map entity's kind and size in cells.
    int mKind;
    int mSizeX;
    int mSizeY;
    // A structure (definition id) the player places and builds first, or
    // none: the site stands on the level from the start.
    const char* mPlaced;
};

std::ostream& operator<<(std::ostream& out, const TSiteCase& site)
{
    return out << site.mWhat;
}

class LevelStructurePictureTest : public TShippedLevelTest, public testing::WithParamInterface<TSiteCase> {
protected:
    // The map window showing the entity of the case's kind and size.
    TWindow* FindSite(const engine::CMapEntity*& entity)
    {
        const TSiteCase& site = GetParam();
        TWindow* map = Find("LevelMap");
        if (!map)
            return nullptr;
        for (TWindow* child : map->GetChildren()) {
            const engine::CMapEntity* shown = nullptr;
            if (auto* structure = ui::WindowCast<ui::CLevelStructure>(child))
                shown = structure->GetStructure();
            else if (auto* tree = ui::WindowCast<ui::CLevelFruitTree>(child))
                shown = tree->GetEntity();
            if (shown && ui::IsWindowVisible(child) && shown->GetKind() == site.mKind
                && static_cast<int>(shown->GetSizeX()) == site.mSizeX
                && static_cast<int>(shown->GetSizeY()) == site.mSizeY) {
                entity = shown;
                return child;
            }
        }
        return nullptr;
    }

    // The next frame's screen; the game stands still between two of them.
    std::vector<uint32_t> DrawScreen()
    {
        AdvanceManualTime(100);
        mManager->Invalidate();
        Idle();
        return ReadBackBuffer(800, 600);
    }
};

} // namespace

TEST_P(LevelStructurePictureTest, ThePictureStandsOnTheFootprintCentredAcrossIt)
{
    const TSiteCase& site = GetParam();
    OpenAndPlay(site.mLevel);
    if (HasFatalFailure())
        return;
    if (site.mPlaced) {
        const core::CStructure* definition =
            engine::CGameEngine::GetLevelData()->FindStructureById(core::MakeId(site.mPlaced));
        ASSERT_NE(definition, nullptr);
        Level().mBudget.AddMoney(5000);
        engine::CLevelMapStructure* placed = Level().mMap.PrepareStructure(definition->mType);
        ASSERT_NE(placed, nullptr);
        auto* view = Cached<ui::CLevel>(Slot::Level);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->BeginConstruction(placed), engine::CLevel::kDone);
        // Placed where the player clicks, in the middle of the view.
        Point(400, 300);
        Frames(2);
        ClickAt(400, 300);
        for (int i = 0; i < 100 && view->IsPlacing(); ++i)
            Frames(1);
        ASSERT_FALSE(view->IsPlacing());
        Build(*placed);
        ASSERT_TRUE(placed->IsComplete());
        Frames(5);
    }
    const engine::CMapEntity* entity = nullptr;
    TWindow* window = FindSite(entity);
    ASSERT_NE(window, nullptr);

    // The footprint in the middle of the screen, clear of the panels.
    const TVec2* corners = entity->mFootprint;
    float left = corners[0].x, right = corners[0].x, back = corners[0].y, front = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
        back = std::min(back, corners[i].y);
        front = std::max(front, corners[i].y);
    }
    auto* scroller = Find<ui::CLevelScroller>("LevelScroller");
    ASSERT_NE(scroller, nullptr);
    scroller->SetView(TVec2((left + right) / 2 - 400.0f, (back + front) / 2 - 300.0f));
    Frames(1);
    Engine().PauseGame();
    // Nothing of the panels in front of the picture.
    for (Slot slot : {Slot::PanelSupport, Slot::Warehouse, Slot::Budget, Slot::Objectives})
        ui::SetWindowVisible(Cached(slot), false);
    TPoint origin{0, 0};
    window->GetParent()->ClientToScreen(origin);

    // The picture is what changes on the screen when its window hides.
    const std::vector<uint32_t> with = DrawScreen();
    ui::SetWindowVisible(window, false);
    const std::vector<uint32_t> without = DrawScreen();
    int pictureLeft = 800, pictureRight = -1, pictureBottom = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (with[static_cast<size_t>(y) * 800 + x] != without[static_cast<size_t>(y) * 800 + x]) {
                pictureLeft = std::min(pictureLeft, x);
                pictureRight = std::max(pictureRight, x + 1);
                pictureBottom = std::max(pictureBottom, y + 1);
            }
        }
    }
    ASSERT_GE(pictureRight, 0) << "nothing drawn";
    // The footprint's corners lie inside its margins, a few pixels within
    // the ground the picture covers.
    const float kSlack = 8.0f;
    EXPECT_NEAR(static_cast<float>(pictureBottom), front + static_cast<float>(origin.y), kSlack);
    EXPECT_NEAR(static_cast<float>(pictureLeft + pictureRight) / 2, (left + right) / 2 + static_cast<float>(origin.x),
                kSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, LevelStructurePictureTest,
    testing::Values(TSiteCase{"a ruin of two by two cells", 8, engine::CMapEntity::kStructure, 2, 2, nullptr},
                    TSiteCase{"a ruin of one cell", 8, engine::CMapEntity::kStructure, 1, 1, nullptr},
                    TSiteCase{"a mound", 8, engine::CMapEntity::kObstacle, 2, 2, nullptr},
                    TSiteCase{"a thicket of three by three cells", 16, engine::CMapEntity::kObstacle, 3, 3, nullptr},
                    TSiteCase{"a fountain placed and built", 2, engine::CMapEntity::kStructure, 2, 2, "SFOU"},
                    TSiteCase{"an auditorium of four by three cells placed and built", 24,
                              engine::CMapEntity::kStructure, 4, 3, "SAUD"},
                    TSiteCase{"a fruit tree", 6, engine::CMapEntity::kFruitTree, 1, 1, nullptr}));

using SitePictureClickTest = TShippedLevelTest;

TEST_F(SitePictureClickTest, AClickTakesAWorkerOffASiteOnlyOnItsPicture)
{
    OpenAndPlay(5);
    Level().mBudget.AddMoney(1000);
    engine::CLevelMapStructure* site = PlaceFromTheMenu("Tab2", "Garden");
    ASSERT_NE(site, nullptr);
    auto* view = Cached<ui::CLevel>(Slot::Level);
    auto* window = ui::WindowCast<ui::CLevelStructure>(view->FindStructureWindow(site));
    ASSERT_NE(window, nullptr);
    // The pinned display that opened on the new site out of the way.
    view->HideHudA();
    Frames(20);

    // A point on the picture, and one beside it in the window's rectangle
    // that no other structure's rectangle covers, both in the first view.
    const TRect firstView{0, 80, 800, 470};
    const TPoint on = ReachPoint<ui::CLevelStructure>(window, firstView);
    ASSERT_GE(on.x, 0);
    const TRect rect = window->GetScreenRect();
    TPoint beside{-1, -1};
    for (int y = std::max(rect.mTop, firstView.mTop); y < std::min(rect.mBottom, firstView.mBottom) && beside.x < 0;
         y += 2) {
        for (int x = std::max(rect.mLeft, 0); x < std::min(rect.mRight, 800) && beside.x < 0; x += 2) {
            const TPoint point{x, y};
            if (window->ContainsPoint(point, true))
                continue;
            for (ui::CWindow* hit : Manager().CollectWindowsAt(point, false)) {
                if (ui::WindowCast<ui::CLevelStructure>(hit)) {
                    if (hit == window)
                        beside = point;
                    break;
                }
            }
        }
    }
    ASSERT_GE(beside.x, 0);

    CarryWorkers(core::MakeId("GARD"), 1, on);
    ASSERT_EQ(site->GetWorkers().size(), 1u);
    view->HideHudA();
    Frames(20);
    ClickAt(beside.x, beside.y);
    Frames(2);
    EXPECT_EQ(site->GetWorkers().size(), 1u);
    EXPECT_FALSE(ui::GetCursor().mAttachment.IsCarrying());

    ClickAt(on.x, on.y);
    Frames(2);
    EXPECT_TRUE(site->GetWorkers().empty());
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 1);
}

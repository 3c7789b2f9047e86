// The questions that open over things on the map, on shipped levels as the
// player meets them: whole inside the screen wherever the thing stands, and
// changing nothing of the level until they are answered.
#include "core/windows/text.h"
#include "game/core/corecontainer.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/workermanager.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelscroller.h"
#include "game/ui/level/levelstructure.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBuilders = core::MakeId("BUIL");

class MapBubbleTest : public TShippedLevelTest {
protected:
    // What the player reads of the level's holdings: the money, each worker
    // panel's free workers and each material's stock.
    std::map<std::string, std::string> Holdings()
    {
        std::map<std::string, std::string> seen{{"money", std::to_string(Level().mBudget.mMoney)}};
        for (TWindow* panel : Find("MainPanelBuildings")->GetChildren()) {
            auto* count = ui::WindowCast<TText>(panel->FindChild("Text_Workers_Units", -1), &TText::Create);
            if (ui::IsWindowVisible(panel) && count)
                seen[panel->GetName().CStr()] = count->GetLabel().CStr();
        }
        std::vector<engine::CMaterial*> materials;
        engine::CGameEngine::GetMaterialManager()->GetMaterials(&materials, true);
        for (const engine::CMaterial* material : materials)
            seen["material " + std::to_string(material->GetId())] = std::to_string(material->mStock);
        return seen;
    }

    // The shown form of the question in the slot, found by its prefix.
    static TRect ShownForm(Slot slot, const std::string& prefix)
    {
        TWindow* side = VisibleSide(Cached(slot), prefix);
        return side ? side->GetScreenRect() : TRect{};
    }
    static bool IsInsideTheScreen(const TRect& rect)
    {
        return rect.mLeft >= 0 && rect.mTop >= 0 && rect.mRight <= 800 && rect.mBottom <= 600
               && rect.mRight > rect.mLeft;
    }

    // Fully shown, then answered No.
    void Cancel(Slot slot, const std::string& prefix)
    {
        Frames(20);
        ClickOn(VisibleSide(Cached(slot), prefix)->FindChild("Button_Cancel", -1));
        Frames(20);
        ASSERT_FALSE(ui::IsWindowVisible(Cached(slot)));
    }
};

TEST_F(MapBubbleTest, TheDemolitionQuestionMovesNothingUntilItIsAnswered)
{
    OpenAndPlay(8);
    TPoint at;
    engine::CLevelMapStructure* building = BuildWithinReach(&at);
    ASSERT_NE(building, nullptr);
    TWindow* demolish = Cached(Slot::Demolish);

    // Two builders let go over the building, and the question answered No.
    const std::map<std::string, std::string> before = Holdings();
    CarryWorkers(kBuilders, 2, at);
    ASSERT_TRUE(ui::IsWindowVisible(demolish));
    EXPECT_EQ(Holdings(), before);
    Frames(20);
    EXPECT_EQ(Holdings(), before);
    ClickOn(VisibleSide(demolish, "Bitmap_Demolish")->FindChild("Button_Cancel", -1));
    Frames(20);
    EXPECT_FALSE(ui::IsWindowVisible(demolish));
    EXPECT_FALSE(building->IsDemolishing());
    EXPECT_EQ(Holdings(), before);

    // Asked again and answered Yes, the builders go.
    CarryWorkers(kBuilders, 2, at);
    ASSERT_TRUE(ui::IsWindowVisible(demolish));
    EXPECT_EQ(Holdings(), before);
    Frames(20);
    ClickOn(VisibleSide(demolish, "Bitmap_Demolish")->FindChild("Button_Accept", -1));
    Frames(2);
    EXPECT_TRUE(building->IsDemolishing());
    EXPECT_EQ(building->GetWorkers().size(), 2u);
}

// Level 6's trees, and buildings set as near each edge of its map as it
// allows, brought by the view to each edge of the screen: each question,
// and each site's information box, opened over a thing near an edge stays
// whole inside the screen.
TEST_F(MapBubbleTest, QuestionsOverThingsByEveryEdgeOpenWholeInsideTheScreen)
{
    OpenAndPlay(6);
    const core::CLevel& data = *engine::CGameEngine::GetLevelData();
    auto* scroller = Cached<ui::CLevelScroller>(Slot::LevelScroller);
    ASSERT_NE(scroller, nullptr);
    // Buildings set by the player as near the map's right end and its top
    // as the level lets them stand, with a click on the view.
    auto* screen = Cached<ui::CLevel>(Slot::Level);
    const auto placeAlong = [&](TVec2 view, std::vector<TPoint> points) {
        scroller->SetView(view);
        Frames(2);
        PlaceAndBuild([&](int32_t type) -> engine::CLevelMapStructure* {
            engine::CLevelMapStructure* structure = Level().mMap.PrepareStructure(type);
            if (!structure || screen->BeginConstruction(structure) != engine::CLevel::kDone)
                return nullptr;
            for (const TPoint at : points) {
                ClickAt(at.x, at.y);
                if (!screen->IsPlacing())
                    return structure;
            }
            screen->CancelConstruction(false);
            return nullptr;
        });
    };
    std::vector<TPoint> right;
    std::vector<TPoint> top;
    for (int step = 0; step < 300; step += 10) {
        for (int across = 150; across < 420; across += 30) {
            right.push_back(TPoint{790 - step, across});
            top.push_back(TPoint{250 + across, 80 + step});
        }
    }
    placeAlong(TVec2(static_cast<float>(data.mMapWidth), 0.0f), right);
    placeAlong(TVec2(0.0f, 0.0f), top);
    Frames(20);

    constexpr int kNear = 100;
    // The map shows down to the side panel's top.
    constexpr int kPanelTop = 480;
    std::set<std::string> edgesMet;
    std::vector<TWindow*> things;
    for (TWindow* child : Find("LevelMap")->GetChildren()) {
        auto* site = ui::WindowCast<ui::CLevelStructure>(child);
        if (ui::IsWindowVisible(child)
            && (ui::WindowCast<ui::CLevelFruitTree>(child)
                || (site && site->GetStructure()
                    && (site->GetStructure()->IsActive() || site->GetStructure()->IsComplete()))))
            things.push_back(child);
    }
    for (TWindow* thing : things) {
        for (const char* edge : {"left", "right", "top", "bottom"}) {
            // The view that brings the thing's middle nearest the edge.
            const TPoint view{Level().mViewLeft, Level().mViewTop};
            const TPoint onMap{Middle(thing).x + view.x, Middle(thing).y + view.y};
            const std::string side = edge;
            TVec2 target(static_cast<float>(view.x), static_cast<float>(view.y));
            if (side == "left")
                target.x = static_cast<float>(onMap.x - 20);
            else if (side == "right")
                target.x = static_cast<float>(onMap.x - 780);
            else if (side == "top")
                target.y = static_cast<float>(onMap.y - 20);
            else
                target.y = static_cast<float>(onMap.y - 580);
            scroller->SetView(target);
            Frames(2);
            const TPoint at = Middle(thing);
            const bool near = side == "left"    ? at.x < kNear
                              : side == "right" ? at.x >= 800 - kNear
                              : side == "top"   ? at.y < kNear
                                                : at.y >= kPanelTop - 150;
            if (!near)
                continue;
            SCOPED_TRACE(std::string(thing->GetName().CStr()) + " by the " + side + " edge at "
                         + std::to_string(at.x) + "," + std::to_string(at.y));
            edgesMet.insert(side);
            auto* tree = ui::WindowCast<ui::CLevelFruitTree>(thing);
            const Slot slot = tree ? Slot::Gathering : Slot::Demolish;
            const std::string prefix = tree ? "Bitmap_Gathering" : "Bitmap_Demolish";
            if (tree)
                Manager().OpenGathering(tree, 1);
            else
                Manager().OpenDemolish(thing, 1);
            Frames(1);
            const TRect form = ShownForm(slot, prefix);
            EXPECT_TRUE(IsInsideTheScreen(form))
                << form.mLeft << "," << form.mTop << " " << form.mRight << "," << form.mBottom;
            Cancel(slot, prefix);
            if (tree)
                continue;
            // The site's information box as a click opens it.
            screen->ShowHudA(thing);
            Frames(2);
            for (TWindow* box : Find("StructureHudA")->GetChildren()) {
                const std::string name = box->GetName().CStr();
                if (IsOnScreen(box) && name.find("Step") == std::string::npos) {
                    EXPECT_TRUE(IsInsideTheScreen(box->GetScreenRect())) << name;
                }
            }
            screen->HideHudA();
            Frames(20);
        }
    }
    EXPECT_EQ(edgesMet, (std::set<std::string>{"bottom", "left", "right", "top"}));
}

} // namespace

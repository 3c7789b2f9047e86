// A site's displays on a shipped level as the player's pointer comes and
// goes: the box that placing a site opens, and the hover box, go when the
// pointer leaves the site, one site's box at a time; a box pinned with a
// click stays.
#include "game/engine/levelmapstructure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/level/levelstructurehud.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <vector>

namespace {

class SiteDisplaysTest : public TPlayingLevelTest<2> {
protected:
    // A site placed as the player places it, left to be built.
    ui::CLevelStructure* PlaceSite()
    {
        engine::CLevelMapStructure* site = PlaceFirst([this](int32_t type) { return PlaceThroughTheView(type); });
        Frames(10);
        for (TWindow* child : Find("LevelMap")->GetChildren()) {
            auto* window = ui::WindowCast<ui::CLevelStructure>(child);
            if (site && window && window->GetStructure() == site)
                return window;
        }
        return nullptr;
    }

    // The sites whose boxes show.
    std::vector<ui::CLevelStructure*> Boxes()
    {
        std::vector<ui::CLevelStructure*> sites;
        for (const char* name : {"StructureHudA", "StructureHudB"}) {
            auto* hud = Find<ui::CLevelStructureHud>(name);
            if (ui::IsWindowVisible(hud) && hud->GetShownAlpha() > 0.0f)
                sites.push_back(hud->GetStructure());
        }
        return sites;
    }

    // The pointer onto the site, then off it onto open ground.
    void PointAt(TWindow* site)
    {
        const TPoint at = ReachPoint<ui::CLevelStructure>(site);
        ASSERT_GE(at.x, 0);
        Point(at.x, at.y);
        Frames(20);
    }
    void PointAway()
    {
        for (int y = 100; y < 460; y += 20) {
            for (int x = 40; x < 760; x += 20) {
                const TPoint at{x, y};
                if (!ReachedAt<ui::CLevelStructure>(at) && !ReachedAt<ui::CLevelStructureHud>(at)) {
                    Point(at.x, at.y);
                    Frames(20);
                    return;
                }
            }
        }
        FAIL() << "no open ground";
    }
};

TEST_F(SiteDisplaysTest, ASitesBoxGoesWithThePointerUnlessAClickPinnedIt)
{
    ui::CLevelStructure* site = PlaceSite();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(Boxes(), std::vector<ui::CLevelStructure*>{site});
    PointAt(site);
    EXPECT_EQ(Boxes(), std::vector<ui::CLevelStructure*>{site});
    PointAway();
    EXPECT_TRUE(Boxes().empty());

    // Pinned with a click, the box stays when the pointer goes.
    const TPoint at = ReachPoint<ui::CLevelStructure>(site);
    ClickAt(at.x, at.y);
    Frames(20);
    PointAway();
    EXPECT_EQ(Boxes(), std::vector<ui::CLevelStructure*>{site});
}

TEST_F(SiteDisplaysTest, OnlyOneSitesBoxShowsAtATime)
{
    ui::CLevelStructure* first = PlaceSite();
    ASSERT_NE(first, nullptr);
    PointAway();
    ui::CLevelStructure* second = PlaceSite();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(Boxes(), std::vector<ui::CLevelStructure*>{second});
    for (ui::CLevelStructure* site : {first, second, first}) {
        PointAt(site);
        EXPECT_EQ(Boxes(), std::vector<ui::CLevelStructure*>{site});
    }
    PointAway();
    EXPECT_TRUE(Boxes().empty());
}

} // namespace

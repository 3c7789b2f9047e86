// A tip is a layer over the level, played through the screen: clicks on
// its box are its own, whatever lies beneath it, such as a material's
// market opened under it, and it waits to open until the question, menu,
// market or game the player is busy with has closed.
#include "game/engine/gameengine.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelstructure.h"
#include "tests/game/ui/playthroughfixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A tip the sixth level does not offer of itself; it opens once it takes
// part, its box at the level's lower middle.
constexpr int32_t kTip = 15;
constexpr int32_t kOtherTip = 16;

class TipLayerTest : public TPlayThroughTest {
protected:
    // The middle of the part of the first window's rectangle that the
    // second covers; false when they do not meet.
    static bool Overlap(TWindow* under, TWindow* over, TPoint& at)
    {
        if (!under || !over)
            return false;
        const TRect a = under->GetScreenRect();
        const TRect b = over->GetScreenRect();
        const TRect both{std::max(a.mLeft, b.mLeft), std::max(a.mTop, b.mTop), std::min(a.mRight, b.mRight),
                         std::min(a.mBottom, b.mBottom)};
        if (both.mLeft >= both.mRight || both.mTop >= both.mBottom)
            return false;
        at = TPoint{(both.mLeft + both.mRight) / 2, (both.mTop + both.mBottom) / 2};
        return true;
    }
    static TWindow* TipBox() { return ShownChild(Shown("TutorialTip"), "Bitmap_Background"); }
    // The words of the tip the test brings on, as the string table has them.
    static std::string TipWords()
    {
        TString words;
        App()->GetStringTable()->Lookup(words, TString::Format("IDS_TUTORIAL_TIP_%.2d", kTip), TString(), TString(),
                                        TString(), TString(), TString());
        return words.CStr();
    }
    static bool TipShown() { return ShownText("TutorialTip", "Text_Message") == TipWords(); }
    // The tips the level brought on are read and clicked away, one after
    // another, before the test brings its own.
    void ClickTipsAway()
    {
        Then([this] {
            if (TWindow* box = TipBox()) {
                Now([&] {
                    // A tip cannot be clicked away in its first two seconds.
                    Pass(2100);
                    ClickPoint(Middle(box));
                    Pass(500);
                    ClickTipsAway();
                });
            }
        });
    }
    static std::string Units(TWindow* counter) { return TextOf(ShownChild(counter, "Text_Material_Units")); }
};

TEST_F(TipLayerTest, ClicksOnATipOverAMarketBuyNothing)
{
    Pass(1500);
    ExperiencedPlayer(5);
    StartLevel("ChateauShadow06");
    Pass(2000);
    ClickTipsAway();
    Then([] { Engine().EnableTip(kTip); });
    Until("the tip", TipShown);
    // The pointer rests on the first counter, whose market opens under the
    // tip, then goes up onto the market's first pack, under the tip's box.
    RestOn("Material00");
    UntilShown("Minishop");
    auto at = std::make_shared<TPoint>();
    auto coins = std::make_shared<int>();
    auto units = std::make_shared<std::string>();
    auto words = std::make_shared<std::string>();
    Then([=, this] {
        TWindow* pack = ShownChild(Shown("Minishop"), "Button_Buy");
        ASSERT_TRUE(Overlap(pack, TipBox(), *at)) << ShownTree();
        *coins = Money();
        *units = Units(Shown("Material00"));
        *words = ShownText("TutorialTip", "Text_Message");
        Now([&] { MoveTo(*at); });
    });
    // Past the two seconds in which a tip cannot be clicked away.
    Pass(2500);
    Then([=](TNativeWindow& window) {
        ASSERT_NE(Shown("Minishop"), nullptr);
        ASSERT_NE(TipBox(), nullptr);
        window.InputButton(TPointerButton::Left, true, at->x, at->y);
        window.InputButton(TPointerButton::Left, false, at->x, at->y);
    });
    Frames(2);
    Then([=](TNativeWindow& window) {
        window.InputButton(TPointerButton::Left, true, at->x, at->y);
        window.InputButton(TPointerButton::Left, false, at->x, at->y);
    });
    Pass(1000);
    Then([=] {
        EXPECT_EQ(Money(), *coins);
        EXPECT_EQ(Units(Shown("Material00")), *units);
        // Another tip may follow the one clicked away.
        EXPECT_NE(ShownText("TutorialTip", "Text_Message"), *words) << "the click did not close the tip";
    });
    EXPECT_EQ(RunGame(), 0);
}

class TipWaitsTest;

// What the player is busy with when a tip comes, opened and closed
// through the screen.
struct TBusy {
    const char* mName;
    std::function<void(TipWaitsTest&)> mOpen;
    const char* mShown;
    std::function<void(TipWaitsTest&)> mClose;
    // The level played: one whose first view holds what the case needs.
    int mLevel = 6;
};

class TipWaitsTest : public TipLayerTest, public ::testing::WithParamInterface<TBusy> {
public:
    using TipLayerTest::CloseBuildPanel;
    using TipLayerTest::Click;
    using TipLayerTest::ClickPoint;
    using TipLayerTest::MoveTo;
    using TipLayerTest::RestOn;
    using TipLayerTest::Then;
    using TipLayerTest::Now;

    // A gardener carried by two clicks to a fruit tree that bears fruit.
    void CarryAGardenerToARipeTree()
    {
        Then([this] {
            for (TWindow* tree : MapWindows("fruittree")) {
                auto* window = ui::WindowCast<ui::CLevelFruitTree>(tree);
                TPoint at;
                if (window && window->GetEntity() && window->GetEntity()->IsRipe() && TouchPoint(tree, at)) {
                    return Now([&] {
                        ClickPoint(Reachable(WorkerPanel("G")));
                        ClickPoint(at);
                    });
                }
            }
            Stop("no fruit tree within reach bears fruit");
        });
    }
    // A builder carried by two clicks to a finished building, which asks
    // whether to pull it down.
    void CarryABuilderToAFinishedBuilding()
    {
        Then([this] {
            for (TWindow* window : StructureWindows()) {
                auto* site = ui::WindowCast<ui::CLevelStructure>(window);
                const engine::CStructure* structure = site ? site->GetStructure() : nullptr;
                TPoint at;
                if (structure && structure->IsComplete() && !structure->IsKind(engine::CMapEntity::kObstacle) &&
                    TouchPoint(window, at)) {
                    return Now([&] {
                        ClickPoint(Reachable(WorkerPanel("B")));
                        ClickPoint(at);
                    });
                }
            }
            Stop("no finished building within reach");
        });
    }
    // Another tip's Skip, which asks whether to switch the tips off.
    void SkipAnotherTip()
    {
        Then([] { Engine().EnableTip(kOtherTip); });
        Until("the other tip", [] { return TipBox() != nullptr; });
        Pass(2100);
        Click("Button_Tutorial_Skip");
    }
    // The question's Cancel, on the side of the tree it shows.
    void CancelGathering()
    {
        Then([this] {
            TWindow* gathering = Shown("Gathering");
            TWindow* cancel = nullptr;
            for (const char* side : {"Bitmap_Gathering_Above", "Bitmap_Gathering_Below"}) {
                if (!cancel)
                    cancel = ShownChild(ShownChild(gathering, side), "Button_Cancel");
            }
            if (!cancel)
                return Stop("no Cancel on the fruit question");
            Now([&] { ClickPoint(Reachable(cancel)); });
        });
    }
};

void PrintTo(const TBusy& busy, std::ostream* out)
{
    *out << busy.mName;
}

std::vector<TBusy> Busies()
{
    return {
        {"AMarket", [](TipWaitsTest& test) { test.RestOn("Material00"); }, "Minishop",
         [](TipWaitsTest& test) { test.MoveTo(TPoint{300, 300}); }},
        {"TheBuildMenu", [](TipWaitsTest& test) { test.Click("Button_Build"); }, "BuildPanel",
         [](TipWaitsTest& test) { test.CloseBuildPanel(); }},
        {"ThePauseMenu", [](TipWaitsTest& test) { test.Click("Button_Menu"); }, "Paused",
         [](TipWaitsTest& test) { test.Click("Button_Resume"); }},
        {"TheFruitQuestion", [](TipWaitsTest& test) { test.CarryAGardenerToARipeTree(); }, "Gathering",
         [](TipWaitsTest& test) { test.CancelGathering(); }},
        {"TheDemolitionQuestion", [](TipWaitsTest& test) { test.CarryABuilderToAFinishedBuilding(); }, "Demolish",
         [](TipWaitsTest& test) { test.Click("Button_Cancel"); }, 8},
        {"TheQuestionToSwitchTipsOff", [](TipWaitsTest& test) { test.SkipAnotherTip(); }, "Messagebox",
         [](TipWaitsTest& test) { test.Click("Button_Message_No"); }},
    };
}

TEST_P(TipWaitsTest, UntilWhatThePlayerIsBusyWithCloses)
{
    const TBusy& busy = GetParam();
    Pass(1500);
    ExperiencedPlayer(busy.mLevel - 1);
    StartLevel(busy.mLevel < 10 ? "ChateauShadow0" + std::to_string(busy.mLevel)
                                : "ChateauShadow" + std::to_string(busy.mLevel));
    Pass(2000);
    ClickTipsAway();
    busy.mOpen(*this);
    UntilShown(busy.mShown);
    Then([] { Engine().EnableTip(kTip); });
    Pass(2000);
    Then([&busy] {
        ASSERT_NE(Shown(busy.mShown), nullptr);
        EXPECT_FALSE(TipShown()) << "the tip opened over " << busy.mName;
    });
    busy.mClose(*this);
    Until(std::string(busy.mName) + " closed", [&busy] { return Shown(busy.mShown) == nullptr; });
    Until("the tip", TipShown, 2000);
    EXPECT_EQ(RunGame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Busy, TipWaitsTest, ::testing::ValuesIn(Busies()),
                         [](const ::testing::TestParamInfo<TBusy>& info) { return info.param.mName; });

} // namespace

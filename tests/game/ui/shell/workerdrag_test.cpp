// A builder dragged from his panel through the screen of the seventeenth
// level while a tip opens, fades, closes on the press or gives way to the
// next one, or while the money notice opens, and let go over a site that
// needs him, over a fruit tree, which takes no builder, or over the bare
// estate: the button up, he is on the site, or back in his panel with the
// reason beside the pointer; he never stays on the cursor.
#include "game/engine/gameengine.h"
#include "game/tutorials/tutorialtipmanager.h"
#include "tests/game/ui/playthroughfixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What comes over the screen while the button is down.
enum class ELayer {
    kNone,
    kTipOpens,
    kTipFades,
    kTipClosesOnThePress,
    kTipChangesItsText,
    kNoticeOpens,
};

// Where the builder is let go.
enum class ETarget {
    kSiteThatTakesHim,
    kFruitTree,
    kBareEstate,
};

struct TDrag {
    ELayer mLayer;
    ETarget mTarget;
};

const char* Name(ELayer layer)
{
    switch (layer) {
    case ELayer::kNone:
        return "NothingComes";
    case ELayer::kTipOpens:
        return "ATipOpens";
    case ELayer::kTipFades:
        return "ATipFades";
    case ELayer::kTipClosesOnThePress:
        return "ATipClosesOnThePress";
    case ELayer::kTipChangesItsText:
        return "ATipChangesItsText";
    case ELayer::kNoticeOpens:
        return "TheMoneyNoticeOpens";
    }
    return "";
}

const char* Name(ETarget target)
{
    switch (target) {
    case ETarget::kSiteThatTakesHim:
        return "OnASiteThatTakesHim";
    case ETarget::kFruitTree:
        return "OnAFruitTree";
    case ETarget::kBareEstate:
        return "OnTheBareEstate";
    }
    return "";
}

std::vector<TDrag> Drags()
{
    std::vector<TDrag> drags;
    for (ELayer layer : {ELayer::kNone, ELayer::kTipOpens, ELayer::kTipFades, ELayer::kTipClosesOnThePress,
                         ELayer::kTipChangesItsText, ELayer::kNoticeOpens}) {
        for (ETarget target : {ETarget::kSiteThatTakesHim, ETarget::kFruitTree, ETarget::kBareEstate})
            drags.push_back({layer, target});
    }
    return drags;
}

// Two tips the seventeenth level does not offer of itself; each opens on
// its own once it takes part.
constexpr int32_t kFirstTip = 15;
constexpr int32_t kSecondTip = 16;

class WorkerDragTest : public TPlayThroughTest, public ::testing::WithParamInterface<TDrag> {
protected:
    // A site the player read as needing a builder, where the pointer
    // reaches it.
    TWindow* NeedyBuilderSite(TPoint& at)
    {
        for (auto& [window, site] : mPlan.mSites) {
            if (site.mFinished)
                continue;
            for (const std::string& kind : site.mWorkers) {
                if (kind == "B" && TouchPoint(window, at))
                    return window;
            }
        }
        return nullptr;
    }
    static bool FruitTreeAt(TPoint& at)
    {
        for (TWindow* tree : MapWindows("fruittree")) {
            if (TouchPoint(tree, at))
                return true;
        }
        return false;
    }
    // A spot of the estate where the hand finds nothing: only the windows
    // that span the screen lie there, no box, board, panel or site.
    static bool BareEstateAt(TPoint& at)
    {
        const auto bare = [](TPoint spot) {
            if (UnderALayer(spot) || HandTarget(spot))
                return false;
            for (ui::CWindow* hit : ui::GetWindowManager().CollectWindowsAt(spot, false)) {
                const TRect rect = hit->GetScreenRect();
                if (rect.mLeft > 0 || rect.mTop > 0 || rect.mRight < 800 || rect.mBottom < 600)
                    return false;
            }
            return true;
        };
        for (int y = 200; y < 440; y += 10) {
            for (int x = 100; x < 600; x += 10) {
                if (bare(TPoint{x, y})) {
                    at = TPoint{x, y};
                    return true;
                }
            }
        }
        return false;
    }
    bool Ready()
    {
        TPoint at;
        return NeedyBuilderSite(at) && FruitTreeAt(at) && BareEstateAt(at) && FreeWorkers("B") > 0 &&
               Carried() == 0 && !InHand() && Settled() && !Shown("TutorialTip") && !Shown("TipMoney") &&
               !Shown("Messagebox") && !Shown("Gathering") && !Shown("Demolish");
    }

    static void ShowTip(int32_t id) { Engine().EnableTip(id); }
    static void CloseTip(int32_t id) { Engine().GetTips().FindTip(id)->RequestClose(); }
    static std::string TipText() { return ShownText("TutorialTip", "Text_Message"); }
    static std::string Reason() { return ShownText("LevelOverlay", "Text_Reason"); }

    // What comes before the press, with time to read it.
    void BeforeThePress(ELayer layer)
    {
        if (layer == ELayer::kTipFades || layer == ELayer::kTipClosesOnThePress || layer == ELayer::kTipChangesItsText) {
            Then([] { ShowTip(kFirstTip); });
            Until("the first tip", [] { return !TipText().empty(); });
            // A tip cannot be clicked away in its first two seconds.
            Pass(2500);
        }
    }
    // What comes while the builder is in hand.
    void WhileCarried(ELayer layer)
    {
        switch (layer) {
        case ELayer::kTipOpens:
            Then([] { ShowTip(kFirstTip); });
            Until("the tip", [] { return !TipText().empty(); });
            break;
        case ELayer::kTipFades:
            Then([] { CloseTip(kFirstTip); });
            Frames(3);
            Then([] { ASSERT_NE(Shown("TutorialTip"), nullptr) << "the tip is gone before the release"; });
            break;
        case ELayer::kTipClosesOnThePress:
            Until("the tip gone", [] { return Shown("TutorialTip") == nullptr; });
            break;
        case ELayer::kTipChangesItsText:
            Then([] {
                CloseTip(kFirstTip);
                ShowTip(kSecondTip);
            });
            Then([this] { mFirstText = TipText(); });
            Until("the next tip's words", [this] { return !TipText().empty() && TipText() != mFirstText; });
            break;
        case ELayer::kNoticeOpens:
            Then([] { ui::GetWindowManager().OpenTipMoney(1000000); });
            UntilShown("TipMoney");
            break;
        case ELayer::kNone:
            break;
        }
    }

    std::string mFirstText;
};

TEST_P(WorkerDragTest, EndsOnItsTargetOrBackInItsPanel)
{
    const TDrag drag = GetParam();
    Pass(1500);
    ExperiencedPlayer(16);
    StartLevel("ChateauShadow17");
    PlayLevel([this] { return Ready(); });
    Then([this] {
        if (!Ready())
            Stop("no site needing a builder came");
    });
    BeforeThePress(drag.mLayer);
    auto from = std::make_shared<TPoint>();
    auto to = std::make_shared<TPoint>();
    auto free = std::make_shared<int>();
    Then([=, this] {
        *from = Reachable(WorkerPanel("B"));
        *free = FreeWorkers("B");
    });
    Then([=](TNativeWindow& window) { window.InputPointerMoved(from->x, from->y); });
    Frames(1);
    Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, true, from->x, from->y); });
    // Held, the press picks the builder up.
    Until("the builder in hand", [] { return Carried() == 1; }, 1000, kFrame);
    WhileCarried(drag.mLayer);
    // The player lets go where he sees his target now.
    Then([=, this] {
        const bool seen = drag.mTarget == ETarget::kSiteThatTakesHim ? NeedyBuilderSite(*to) != nullptr
                          : drag.mTarget == ETarget::kFruitTree     ? FruitTreeAt(*to)
                                                                    : BareEstateAt(*to);
        ASSERT_TRUE(seen) << Name(drag.mTarget) << " out of sight\n" << ShownTree();
        Note("drag a builder from " + std::to_string(from->x) + "," + std::to_string(from->y) + " to " +
             std::to_string(to->x) + "," + std::to_string(to->y));
    });
    for (int step = 1; step <= 4; ++step) {
        Then([=](TNativeWindow& window) {
            window.InputPointerMoved(from->x + (to->x - from->x) * step / 4, from->y + (to->y - from->y) * step / 4);
        });
        Frames(1);
    }
    Then([=](TNativeWindow& window) { window.InputButton(TPointerButton::Left, false, to->x, to->y); });
    Frames(3);
    Then([=, this] {
        EXPECT_EQ(Carried(), 0) << "the builder stays on the cursor\n" << ShownTree();
        if (drag.mTarget == ETarget::kSiteThatTakesHim) {
            EXPECT_EQ(FreeWorkers("B"), *free - 1);
            EXPECT_EQ(Reason(), "");
            return;
        }
        EXPECT_EQ(FreeWorkers("B"), *free) << "the builder is not back in his panel";
        // A tree without fruit says so first; one with fruit takes only
        // gardeners.
        if (drag.mTarget == ETarget::kFruitTree)
            EXPECT_TRUE(Reason() == "No fruit on this tree yet." || Reason() == "Only gardeners pick fruit.") << Reason();
        else
            EXPECT_EQ(Reason(), "Drop workers on a site that needs them.");
    });
    EXPECT_EQ(RunGame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, WorkerDragTest, ::testing::ValuesIn(Drags()),
                         [](const ::testing::TestParamInfo<TDrag>& info) {
                             return std::string(Name(info.param.mLayer)) + Name(info.param.mTarget);
                         });

} // namespace

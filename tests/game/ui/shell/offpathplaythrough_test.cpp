// Shipped levels played through the screen by a player who steps off the
// tutorials' path, his detours drawn from a seed: he opens the build menu
// and clicks its tabs whatever the panel asks, picks workers up out of
// turn, drops them the moment a tutorial's words change, drags them onto a
// site the moment a tip opens or changes, clicks on a tip's words over
// whatever lies beneath, and points at the structures by the screen's
// edges. Each click is taken, or the tutorial's panel says that it has to
// wait; a drag ends with no worker left on the pointer; a click on a tip
// spends nothing; and the level is still won in time.
#include "tests/game/ui/playthroughfixture.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct TOffPath
{
    int mLevel;
    uint32_t mSeed;
};

// The four levels with tutorials and two later ones, three seeds each.
std::vector<TOffPath> OffPaths()
{
    std::vector<TOffPath> paths;
    for (int level : {1, 2, 3, 4, 5, 12}) {
        for (uint32_t seed : {1u, 2u, 3u})
            paths.push_back({level, seed});
    }
    return paths;
}

class OffPathPlayThroughTest : public TPlayThroughTest,
                               public ::testing::WithParamInterface<TOffPath>
{
protected:
    void SetUp() override
    {
        TPlayThroughTest::SetUp();
        mRandom.seed(GetParam().mSeed);
        mDetour = [this] { return Detour(); };
        mTipDetour = [this] { return TipWordsChanged() && ((mRandom() % 2 == 0) ? DragWhileATipSpeaks() : ClickTheTipsWords()); };
    }

    // About one round in three leaves the path, by one of the detours.
    bool Detour()
    {
        if (mRandom() % 3 != 0)
            return false;
        switch (mRandom() % 5) {
            case 0:
                return OpenBuildMenu();
            case 1:
                return ClickTab();
            case 2:
                return PickUpWorkers();
            case 3:
                return DropWhileTheWordsChange();
            default:
                return PointByTheEdge();
        }
    }

    // A tip shows words the player has not met yet.
    bool TipWordsChanged()
    {
        const std::string text = ShownText("TutorialTip", "Text_Message");
        if (text.empty() || text == mTipSeen || InHand() || Carried() > 0)
            return false;
        mTipSeen = text;
        return true;
    }
    std::string mTipSeen;

    // The moment a tip opens or changes, a worker is dragged from his panel
    // to a site that misses his kind and let go there: he lands on the site
    // or goes back to his panel, never stays on the pointer.
    bool DragWhileATipSpeaks()
    {
        for (auto& [window, site] : mPlan.mSites) {
            for (const std::string& kind : site.mWorkers) {
                TWindow* panel = WorkerPanel(kind);
                TPoint at;
                if (site.mFinished || FreeWorkers(kind) <= 0 || !panel || Hidden(panel) ||
                    !TouchPoint(window, at))
                    continue;
                Note("off the path: " + kind + " dragged as a tip speaks");
                Drag(Reachable(panel), at);
                Frames(1);
                Then([kind] {
                    EXPECT_EQ(Carried(), 0) << "a " << kind << " stayed on the pointer with the button up\n"
                                            << ShownTree();
                });
                CancelCarry();
                return true;
            }
        }
        return false;
    }

    // A click on the words of a tip, whatever lies beneath them, is the
    // tip's: no coin goes but a pay day's.
    bool ClickTheTipsWords()
    {
        TWindow* words = ShownChild(Shown("TutorialTip"), "Text_Message");
        if (!words || !Settled())
            return false;
        Note("off the path: a click on the tip's words");
        // The pay day's frame slides out under the coins as it books.
        auto payday = [] { return Shown("Bitmap_Payday_Frame") != nullptr; };
        auto before = std::make_shared<std::pair<int, bool>>();
        Then([before, payday] { *before = {Money(), payday()}; });
        ClickPoint(Middle(words));
        Pass(300);
        Then([before, payday] {
            if (!before->second && !payday()) {
                EXPECT_EQ(Money(), before->first) << "a click on a tip's words spent\n" << ShownTree();
            }
        });
        return true;
    }

    // The tutorial's panel says that what the player did has to wait.
    static bool Told() { return Contains(ShownText("Tutorial", "Text_Message"), "has to wait"); }
    // The click shows its effect, or the tutorial's panel says why not. The
    // level's end coming over the click is its own screen's business.
    void ExpectTakenOrTold(const std::string& what, std::function<bool()> taken)
    {
        Pass(300);
        Then([this, what, taken] {
            if (!taken() && !Told() && !LevelWon())
                ADD_FAILURE() << what << " was swallowed in silence\n" << ShownTree();
        });
    }

    bool OpenBuildMenu()
    {
        TWindow* build = Shown("Button_Build");
        if (!build || Hidden(build) || Shown("BuildPanel") || InHand() || Carried() > 0)
            return false;
        Note("off the path: the build menu");
        ClickPoint(Reachable(build));
        ExpectTakenOrTold("the Build button", [] { return Shown("BuildPanel") != nullptr; });
        CloseBuildPanel();
        Pass(300);
        return true;
    }

    bool ClickTab()
    {
        const std::string tab = std::to_string(1 + mRandom() % 4);
        TWindow* button = Shown("Button_Tab" + tab);
        if (!button || Hidden(button) || InHand())
            return false;
        Note("off the path: tab " + tab);
        ClickPoint(Reachable(button));
        ExpectTakenOrTold("tab " + tab, [tab] { return Shown("Bitmap_Tab" + tab) != nullptr; });
        return true;
    }

    // A worker panel with free workers; null without one.
    TWindow* AnyFreeWorkers(std::string& kind)
    {
        static const std::vector<std::string> kinds = {"B", "A", "G", "S"};
        const size_t first = mRandom() % kinds.size();
        for (size_t i = 0; i < kinds.size(); ++i) {
            kind = kinds[(first + i) % kinds.size()];
            if (FreeWorkers(kind) > 0)
                return WorkerPanel(kind);
        }
        return nullptr;
    }

    bool PickUpWorkers()
    {
        std::string kind;
        TWindow* panel = AnyFreeWorkers(kind);
        if (!panel || Hidden(panel) || InHand() || Carried() > 0)
            return false;
        Note("off the path: pick up workers " + kind);
        ClickPoint(Reachable(panel));
        // Sick workers stay, and their panel offers the doctor.
        ExpectTakenOrTold("workers " + kind + " picked up", [kind] {
            return Carried() > 0 || ShownChild(WorkerPanel(kind), "Button_Doctor");
        });
        CancelCarry();
        return true;
    }

    // The moment the tutorial's words change, a worker goes to a site that
    // misses his kind, without a pause to read them.
    bool DropWhileTheWordsChange()
    {
        const std::string text = ShownText("Tutorial", "Text_Message");
        if (text == mWordsSeen || InHand() || Carried() > 0)
            return false;
        mWordsSeen = text;
        for (auto& [window, site] : mPlan.mSites) {
            for (const std::string& kind : site.mWorkers) {
                const int free = FreeWorkers(kind);
                TPoint at;
                if (site.mFinished || free <= 0 || !TouchPoint(window, at))
                    continue;
                Note("off the path: " + kind + " dropped as the words change");
                SendWorker(kind, window);
                ExpectTakenOrTold("a worker " + kind + " dropped",
                                  [kind, free] { return FreeWorkers(kind) < free; });
                return true;
            }
        }
        return false;
    }
    std::string mWordsSeen;

    // The view moves, and the pointer rests on a structure by the screen's
    // left or right edge, where its box opens.
    bool PointByTheEdge()
    {
        if (InHand() || Carried() > 0)
            return false;
        Note("off the path: a structure by the edge");
        ScrollView();
        Then([this] {
            for (TWindow* structure : StructureWindows()) {
                TPoint at;
                if (!TouchPoint(structure, at) || (at.x > 150 && at.x < 650))
                    continue;
                return Now([&] {
                    MoveTo(at);
                    Pass(1000);
                    Rest();
                });
            }
        });
        return true;
    }

    std::mt19937 mRandom;
};

TEST_P(OffPathPlayThroughTest, IsWonOffThePath)
{
    const int level = GetParam().mLevel;
    Pass(1500);
    ExperiencedPlayer(level - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
    PlayLevel();
    Then([this] {
        const TWin win = NoteWin();
        EXPECT_TRUE(win.mWon);
        EXPECT_LT(win.mMonth, win.mLastMonth);
    });
    EXPECT_EQ(RunGame(), 0);
    ExpectCleanLog();
}

// The closing story opens at the last level's first Build, and its last
// Next stands over the sawmill's "Build 200". A player clicks Next on
// through the story at his pace, and on a few times as it ends: the level
// that comes back under his pointer takes none of those clicks until he
// moves it.
class ClosingStoryPlayThroughTest : public TPlayThroughTest
{
public:
    using TPlayThroughTest::Now;

    // Clicks the spot while the story lasts and a few times after it, the
    // button held and let go for the frames given.
    struct TClicker
    {
        ClosingStoryPlayThroughTest* mTest;
        int mHeld;
        int mBetween;
        int mAfter;
        TPoint mSpot{400, 300};

        void operator()(TNativeWindow& window)
        {
            if (TWindow* next = Shown("Button_Next"))
                mSpot = Middle(next);
            if (!Shown("Ending") && Settled() && mAfter-- <= 0)
                return;
            const TPoint at = mSpot;
            window.InputPointerMoved(at.x, at.y);
            window.InputButton(TPointerButton::Left, true, at.x, at.y);
            mTest->Now([&] {
                mTest->Frames(mHeld);
                mTest->Then([at](TNativeWindow& w) { w.InputButton(TPointerButton::Left, false, at.x, at.y); });
                mTest->Frames(mBetween);
                mTest->Then(*this);
            });
        }
    };

protected:
    // The last level up to its first Build, which opens the closing story
    // over it; the coins before it, and the spot of the story's Next once
    // the story shows.
    void OpenTheClosingStory()
    {
        Pass(1500);
        ExperiencedPlayer(kLastLevel - 1);
        StartLevel(TString::Format("ChateauShadow%.2d", kLastLevel).CStr());
        Pass(2000);
        Then([this] {
            mCoins = Money();
            TWindow* sawmill = ShownChild(Shown("Processing00"), "Button_Build");
            ASSERT_NE(sawmill, nullptr);
            EXPECT_EQ(TextOf(ShownChild(sawmill, "Button_Text")), "Build 200");
        });
        ClickAt(
            [](TPoint& at) {
                TWindow* build = ShownChild(Shown("PanelSupport"), "Button_Build");
                if (build)
                    at = Reachable(build);
                return build != nullptr;
            },
            "the Build button");
        Until(
            "the closing story", [] { return Shown("Button_Next") && Settled(); }, 30000);
        Then([this] {
            TWindow* next = Shown("Button_Next");
            TWindow* sawmill = ShownChild(Shown("Processing00"), "Button_Build");
            ASSERT_TRUE(next && sawmill);
            mNext = Middle(next);
            EXPECT_TRUE(sawmill->GetScreenRect().Contains(mNext.x, mNext.y));
        });
    }

    // The story is over and the level beneath has taken no click.
    void ExpectNothingBought()
    {
        Then([this] {
            EXPECT_EQ(Shown("Ending"), nullptr);
            EXPECT_EQ(Money(), mCoins);
            EXPECT_NE(ShownChild(Shown("Processing00"), "Button_Build"), nullptr) << ShownTree();
        });
    }

    int mCoins = 0;
    TPoint mNext{};
};

TEST_F(ClosingStoryPlayThroughTest, ClicksOnThroughTheClosingStoryBuyNothingBeneathIt)
{
    OpenTheClosingStory();
    // About seven clicks a second, each held for a frame.
    Then([this] { Now([&] { Then(TClicker{this, 1, 8, 3}); }); });
    Pass(2000);
    ExpectNothingBought();
    EXPECT_EQ(RunGame(), 0);
}

// A click every two seconds, each held a tenth of one, the pointer still:
// however long the pause after the story, the sawmill's button beneath its
// Next takes a click only once the pointer has moved.
TEST_F(ClosingStoryPlayThroughTest, ClicksOnAtAPersonsPaceBuyNothingBeneathItUntilThePointerMoves)
{
    OpenTheClosingStory();
    Then([this] { Now([&] { Then(TClicker{this, 6, 118, 3}); }); });
    Pass(2000);
    ExpectNothingBought();
    Then([this](TNativeWindow& window) { window.InputPointerMoved(mNext.x + 10, mNext.y); });
    Frames(1);
    Then([this](TNativeWindow& window) { window.InputPointerMoved(mNext.x, mNext.y); });
    Frames(1);
    Then([this](TNativeWindow& window) {
        window.InputButton(TPointerButton::Left, true, mNext.x, mNext.y);
        window.InputButton(TPointerButton::Left, false, mNext.x, mNext.y);
    });
    Pass(1000);
    Then([this] {
        EXPECT_EQ(Money(), mCoins - 200);
        EXPECT_EQ(ShownChild(Shown("Processing00"), "Button_Build"), nullptr) << ShownTree();
    });
    EXPECT_EQ(RunGame(), 0);
}

// A player clicks a button the moment it shows, while its screen still
// fades in, and the button answers the first click.
class FirstClickPlayThroughTest : public TPlayThroughTest
{
protected:
    // Clicks the shown window's middle as soon as it shows, fade or not.
    void ClickAtOnce(const std::string& name, const std::string& parent)
    {
        Until(name + " shown", [=] { return ShownChild(Shown(parent), name) != nullptr; }, 60000);
        Then([=, this] { EXPECT_FALSE(Settled()) << name << " shows only once its screen has faded in"; });
        ClickAt(
            [=](TPoint& at) {
                TWindow* window = ShownChild(Shown(parent), name);
                if (window)
                    at = Middle(window);
                return window != nullptr;
            },
            name);
    }
};

TEST_F(FirstClickPlayThroughTest, QuitOnTheMainMenuJustAfterReturningToItAsks)
{
    ExperiencedPlayer(5);
    Click("Button_MainMenu");
    ClickAtOnce("Button_Quit", "MainMenu");
    Until("the question to quit", [] { return Shown("Quit") && Settled(); }, 3000);
    EXPECT_EQ(RunGame(), 0);
}

// Build, clicked as the briefing goes, turns on with the level beneath.
TEST_F(FirstClickPlayThroughTest, BuildJustAfterEnteringALevelOpensTheBuildMenu)
{
    ExperiencedPlayer(9);
    Click("ChateauShadow10");
    Until("the story", [] { return Shown("Story") != nullptr; }, 120000);
    Click("Button_Skip");
    UntilShown("Level");
    Click("Button_Accept");
    ClickAtOnce("Button_Build", "PanelSupport");
    Until("the build menu", [] { return Shown("BuildPanel") != nullptr; }, 3000);
    EXPECT_EQ(RunGame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, OffPathPlayThroughTest, ::testing::ValuesIn(OffPaths()),
                         [](const ::testing::TestParamInfo<TOffPath>& info) {
                             return "Level" + std::to_string(info.param.mLevel) + "Seed" +
                                    std::to_string(info.param.mSeed);
                         });

} // namespace

// Every screen outside a level, opened by the screen manager from the
// shipped scripts, art and texts as the game opens it, read as a player
// reads it: no text cut, no text or button on another, nothing to read
// under an opaque picture (tests/game/ui/layoutcheck.h). The front end with
// its dialogs, the help's pages, the medals with their info box, the
// credits and the end credits as they scroll, the estate map at three
// stages with its level popup over each column, the reward screens, the
// loading screen and the story's pictures.
#include "core/windows/text.h"
#include "game/ui/between/metareward.h"
#include "game/ui/between/story.h"
#include "game/ui/frontend/credits.h"
#include "game/ui/frontend/help.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/widgets/edit.h"
#include "tests/game/ui/betweenfixture.h"
#include "tests/game/ui/layoutcheck.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A line of the credits' text, at its size.
constexpr int kLineHeight = 22;

class ScreenLayoutTest : public TBetweenTest {
protected:
    void SetUp() override
    {
        TBetweenTest::SetUp();
        if (HasFatalFailure())
            return;
        mManager->SetScriptFlag(true);
        // Players with long names and scores, medals earned.
        ASSERT_TRUE(Profiles().CreateProfile("Wilhelmina Fitzgerald"));
        Profiles().GetCurrentProfile()->SetInt("careerscore", 1234567);
        for (int medal : {0, 7, 16, 24})
            Profiles().GetCurrentProfile()->SetMedal(medal, true);
    }

    // Frames of the screen manager and of the windows in the slots.
    void Tick(int count, std::initializer_list<Slot> slots, unsigned milliseconds = 100)
    {
        Frames(count, milliseconds, slots);
    }

    TLayoutCheck::TRecording mRecording;

    // The first line of the shown credits lies whole in the upper half of
    // their window, where the eye falls as it opens.
    void ExpectTheFirstLineShown(const std::string& state)
    {
        TWindow* credits = nullptr;
        for (TWindow* window : {Find("Credits"), Find("EndCredits"), Find("MetaReward")}) {
            if (Visible(window))
                credits = window;
        }
        ASSERT_NE(credits, nullptr) << state;
        auto* text = dynamic_cast<TText*>(credits->FindChild("Text_Credits", -1));
        ASSERT_NE(text, nullptr) << state;
        const TRect box = credits->FindChild("Window_Credits", -1)->GetScreenRect();
        TRect ink;
        text->MeasureText(ink);
        const int top = text->GetScreenRect().mTop + ink.mTop;
        EXPECT_GE(top, box.mTop) << state;
        const int middle = (box.mTop + box.mBottom) / 2;
        EXPECT_LE(top + kLineHeight, middle) << state << ": the first line starts at " << top
                                             << ", the middle of the credits' window is at " << middle;
    }

    void Expect(const std::string& state)
    {
        mManager->Invalidate();
        Idle();
        ExpectReadable(state);
    }

    void Hover(TWindow* window)
    {
        ASSERT_NE(window, nullptr);
        const TRect rect = window->GetScreenRect();
        Mouse(8, (rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
    }
};

TEST_F(ScreenLayoutTest, TheMainMenuAndItsScreens)
{
    for (int reached : {0, 12, 35}) {
        Player().SetInt("reached", reached);
        Manager().OpenMainMenu();
        Tick(15, {Slot::MainMenu});
        Expect("main menu, level " + std::to_string(reached) + " reached");
    }
    const struct {
        const char* mState;
        std::function<void()> mOpen;
        std::vector<Slot> mSlots;
    } cases[] = {
        {"profiles", [this] { Manager().OpenProfiles(nullptr); }, {Slot::Profiles}},
        // Twenty of the widest letter, typed: the field stops where the
        // next would run out of it.
        {"name entry",
         [this] {
             Manager().OpenNameEntry(nullptr, 0, nullptr);
             auto* edit = Find<ui::CEdit>("Edit_Name");
             for (int typed = 0; typed < 20; ++typed)
                 edit->OnText(TString("W"));
         },
         {Slot::Name}},
        {"name entry saying what it refused",
         [this] {
             Manager().OpenNameEntry(nullptr, 0, nullptr);
             auto* edit = Find<ui::CEdit>("Edit_Name");
             edit->SetLabel("Wilhelmina Fitzgera");
             for (const char* letter : {"\xF0\x9F\x98\x80", "\xE5\x90\x8D", "l", "d"})
                 edit->OnText(TString(letter));
         },
         {Slot::Name}},
        {"options", [this] { Manager().OpenOptions(Profiles().GetCurrentProfile(), nullptr); }, {Slot::Options}},
        {"high scores", [this] { Manager().OpenHighScores(nullptr); }, {Slot::HighScores}},
        {"quit", [this] { Manager().OpenQuit(nullptr); }, {Slot::Quit}},
        {"message box",
         [this] {
             Manager().OpenMessageBox(2, nullptr, "IDS_MESSAGEBOX_TITLE_DELETE_PROFILE",
                                      "IDS_MESSAGEBOX_MESSAGE_DELETE_PROFILE", nullptr);
         },
         {Slot::Messagebox}},
    };
    for (const auto& c : cases) {
        Manager().OpenMainMenu();
        Tick(12, {Slot::MainMenu});
        c.mOpen();
        Frames(15, 100, {});
        for (int i = 0; i < 15; ++i) {
            Frame(100);
            for (Slot slot : c.mSlots) {
                if (TWindow* window = Manager().GetCached(slot))
                    window->OnTimer();
            }
        }
        Expect(c.mState);
    }
}

TEST_F(ScreenLayoutTest, EveryPageOfTheHelp)
{
    Manager().OpenMainMenu();
    Manager().OpenHelp(nullptr);
    auto* help = Cached<ui::CHelp>(Slot::Help);
    ASSERT_NE(help, nullptr);
    Tick(15, {Slot::Help});
    for (int page = 0; page < 18; ++page) {
        help->SetPage(page);
        Tick(2, {Slot::Help});
        Expect("help page " + std::to_string(page + 1));
    }
}

TEST_F(ScreenLayoutTest, TheMedalsWithTheInfoOfEachMedal)
{
    Manager().OpenMainMenu();
    Manager().OpenMedals(nullptr);
    Tick(15, {Slot::Medals});
    Expect("medals");
    for (int medal = 0; medal < 25; ++medal) {
        Manager().ShowMedalInfo(ui::WindowCast<ui::CMedal>(Find(TString::Format("Medal_%.2d", medal).CStr())));
        Tick(5, {Slot::Medals, Slot::MedalInfo});
        Expect("medal " + std::to_string(medal) + "'s info");
    }
    // From a medal's info the pointer goes straight to Back: the main menu
    // comes back whole.
    Hover(Find("Medal_07"));
    Tick(5, {Slot::Medals, Slot::MedalInfo});
    TWindow* back = Manager().GetCached(Slot::Medals)->FindChild("Button_Back", -1);
    Hover(back);
    const TRect rect = back->GetScreenRect();
    Mouse(kEventLeftDown, (rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
    Mouse(kEventLeftUp, (rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
    Tick(30, {Slot::Medals, Slot::MedalInfo, Slot::MainMenu});
    ASSERT_TRUE(Visible(Manager().GetCached(Slot::MainMenu)));
    Expect("main menu after the medals");
}

// A medal's ribbon reaches up to the top of its place; the label of the
// medal above keeps a clear gap to it, or the two read as one.
TEST_F(ScreenLayoutTest, EachMedalsLabelKeepsClearOfTheRibbonBelowIt)
{
    constexpr int kClearGap = 4;
    Manager().OpenMainMenu();
    Manager().OpenMedals(nullptr);
    Tick(15, {Slot::Medals});
    for (int medal = 0; medal + 5 < 25; ++medal) {
        auto* label = ui::WindowCast<TText>(Find(TString::Format("Text_Medal_%.2d", medal).CStr()), &TText::Create);
        TWindow* below = Find(TString::Format("Medal_%.2d", medal + 5).CStr());
        ASSERT_NE(label, nullptr);
        ASSERT_NE(below, nullptr);
        TRect ink;
        label->MeasureText(ink);
        const int inkBottom = label->GetScreenRect().mTop + ink.mBottom;
        EXPECT_GE(below->GetScreenRect().mTop - inkBottom, kClearGap)
            << "\"" << label->GetLabel().CStr() << "\" ends at " << inkBottom << ", the ribbon below begins at "
            << below->GetScreenRect().mTop;
    }
}

TEST_F(ScreenLayoutTest, TheCreditsAsTheyScroll)
{
    Manager().OpenMainMenu();
    Manager().OpenCredits(nullptr);
    Tick(1, {Slot::Credits});
    ExpectTheFirstLineShown("credits as they open");
    for (int second = 0; second < 120; second += 5) {
        Tick(50, {Slot::Credits});
        Expect("credits after " + std::to_string(second + 5) + " seconds");
    }
}

TEST_F(ScreenLayoutTest, TheEstateMapWithTheLevelPopupOverEachColumn)
{
    for (int reached : {0, 13, 35}) {
        for (int level = 1; level <= reached; ++level)
            Finish(level, 1000 + 100 * level, level % 3 == 0);
        Player().SetInt("reached", reached);
        Manager().OpenMainMenu();
        Manager().OpenProgressMap(-1);
        Tick(15, {Slot::MetaStructure, Slot::MedalAchieved});
        const std::string stage = "estate map, level " + std::to_string(reached) + " reached";
        Expect(stage);
        for (int part = 1; part <= 35; ++part) {
            TWindow* map = Manager().GetCached(Slot::MetaStructure);
            TWindow* window = map->FindChild(TString::Format("Chateau%.2d", part), -1);
            if (!ui::IsWindowVisible(window))
                window = map->FindChild(TString::Format("ChateauShadow%.2d", part), -1);
            if (!ui::IsWindowVisible(window))
                continue;
            Hover(window);
            Tick(5, {Slot::MetaStructure, Slot::MedalAchieved, Slot::MetaStructureLevelInfo});
            if (ui::IsWindowVisible(Manager().GetCached(Slot::MetaStructureLevelInfo)))
                Expect(stage + ", popup of part " + std::to_string(part));
        }
    }
}

TEST_F(ScreenLayoutTest, TheRewardScreensAndTheEndCredits)
{
    for (int seals : {1, 3, 20, 35}) {
        for (int level = 1; level <= seals; ++level)
            Finish(level, 1000, true);
        Manager().OpenMainMenu();
        Manager().OpenProgressMap(-1);
        Manager().OpenMetaReward(-1, true, seals == 35);
        Tick(20, {Slot::MetaReward});
        Expect("reward with " + std::to_string(seals) + " seals");
    }
    ExpectTheFirstLineShown("finale as it opens");
    // After the finale the end credits scroll.
    auto* reward = Cached<ui::CMetaReward>(Slot::MetaReward);
    ASSERT_NE(reward, nullptr);
    TWindow* credits = Find("EndCredits");
    ASSERT_NE(credits, nullptr);
    for (int second = 0; second < 60; second += 5) {
        Frames(50, 100, {Slot::MetaReward});
        if (ui::IsWindowVisible(credits))
            credits->OnTimer();
        Expect("finale after " + std::to_string(second + 5) + " seconds");
    }
    // Left, the finale gives way to the end credits.
    reward->Hide();
    for (int frame = 0; frame < 40 && !Visible(credits); ++frame)
        Frames(1, 100, {Slot::MetaReward});
    ASSERT_TRUE(Visible(credits));
    credits->OnTimer();
    ExpectTheFirstLineShown("end credits as they open");
    Expect("end credits as they open");
}

TEST_F(ScreenLayoutTest, TheLoadingScreenAndTheStory)
{
    Manager().OpenLoadScreen(2, false);
    Tick(11, {Slot::Load});
    Expect("loading screen");
    RunLoad(100);
    ASSERT_NE(Manager().GetCached(Slot::Story), nullptr);
    for (int frame = 0; frame < 400 && ui::IsWindowVisible(Manager().GetCached(Slot::Story)); frame += 20) {
        for (int i = 0; i < 20; ++i) {
            Frame(100);
            for (TWindow* window : {Find("StoryNps"), Find("StoryDlg"), Manager().GetCached(Slot::Story)}) {
                if (window)
                    window->OnTimer();
            }
        }
        Expect("story before level 2 at " + std::to_string(frame / 10) + " s");
    }
}

TEST_F(ScreenLayoutTest, TheMedalPopupOnTheEstateMap)
{
    Manager().OpenMainMenu();
    Manager().OpenProgressMap(-1);
    for (int medal = 0; medal < 25; ++medal) {
        Cached<ui::CMedalAchieved>(Slot::MedalAchieved)->Enqueue(medal);
        Tick(10, {Slot::MedalAchieved, Slot::MetaStructure});
        Expect("medal " + std::to_string(medal) + " achieved");
        Tick(80, {Slot::MedalAchieved, Slot::MetaStructure});
    }
}

} // namespace

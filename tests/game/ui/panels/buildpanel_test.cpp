// The build panel and the support panel on the fixture level: the Build
// button, the tabs filled from the level's structures, the marks by money,
// the balloon, the structure, support and processing purchases with their
// message boxes, and the support panel's watch over the change record.
#include "core/platform/platformevent.h"
#include "core/windows/text.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/widgets/button.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelfixture.h"
#include "tests/game/ui/refusingtutorial.h"

#include <string>
#include <vector>

namespace {

// The buttons of the four tabs by their name's suffix.
const std::vector<std::vector<std::string>> kTabs = {
    {"Chateau", "Stable", "GuestHouse", "ServantsHouse", "Chapel"},
    {"Fountain", "Garden", "Gazebo", "BotanicGarden", "Lake"},
    {"Auditorium", "ArtGallery", "Menagerie", "Opera"},
    {"Tree1", "Statue1", "Vase1", "Myth1", "Hero1"},
};

// The build panel's layout: every tab's page, header, cancel button and
// structure buttons with their cost plates, the support buttons and the
// balloon; the support panel with its Build button.
std::string PanelsScript()
{
    // The script nests children inside their parent's braces. Names count tabs from 1 while kTabs
    // counts from 0, so kTabs[2] becomes Button_Tab3, Image_HeaderTab3 and Bitmap_Tab3.
    std::string text = "CBuildPanel{ name = 'BuildPanel', x = 0, y = 400, w = 800, h = 200,\n";
    for (size_t tab = 0; tab < kTabs.size(); ++tab) {
        const std::string n = std::to_string(tab + 1);
        text += "CButton{ name = 'Button_Tab" + n + "', x = " + std::to_string(tab * 60) + ", w = 50, h = 20 },\n";
        text += "Bitmap{ name = 'Image_HeaderTab" + n + "', w = 10, h = 10 },\n";
        text += "Bitmap{ name = 'Bitmap_Tab" + n + "', y = 20, w = 800, h = 180,\n";
        text += "  CButton{ name = 'Button_Tab" + n + "_Cancel', x = 760, w = 30, h = 20 },\n";
        for (size_t i = 0; i < kTabs[tab].size(); ++i) {
            const std::string& s = kTabs[tab][i];
            // Five buttons of 100 pixels at steps of 150 start at 20, 170, 320, 470 and 620. The
            // last one ends at 720, clear of the cancel button at 760.
            const std::string x = std::to_string(20 + i * 150);
            text += "  CButton{ name = 'Button_" + s + "', x = " + x + ", y = 30, w = 100, h = 80,\n"
                    "    Text{ name = 'Button_Text', w = 100, h = 20 } },\n";
            // The cost plate is a sibling of its button, not a child, and both it and its text
            // carry the structure's suffix, so a test can find them by name alone. Bitmap_Coin and
            // Button_Text repeat for each structure and have to be looked up through their parent.
            text += "  Bitmap{ name = 'Bitmap_Cost_" + s + "', x = " + x + ", y = 120, w = 100, h = 30,\n"
                    "    Bitmap{ name = 'Bitmap_Coin', w = 10, h = 10 }, Text{ name = 'Text_Cost_" + s
                    + "', w = 80, h = 20 } },\n";
        }
        text += "},\n";
    }
    // The support buttons get no position because the tests hand them straight to OnAction and
    // never aim the pointer at them.
    for (const char* support : {"Warehouse", "PlanningRoom", "SculptorStudio", "GardenerRoom", "Infirmary",
                                "Security", "WoodProcessing"})
        text += std::string("CButton{ name = 'Button_") + support + "', w = 10, h = 10 },\n";
    // The balloon is a child of the panel itself, not of a tab's page, so one balloon serves every
    // tab. Its 120 by 60 size enters the position that the balloon test works out.
    text += "Bitmap{ name = 'Bitmap_MonthReward', w = 120, h = 60,\n"
            "  Text{ name = 'Text_MonthReward', w = 120, h = 20 }, Text{ name = 'Text_NobleAppeal', y = 20, w = 120, h = 20 } } }()\n";
    // Background starts 20 pixels below the top of the panel, at screen row 520. The rows from 500
    // to 519 hold the buttons and the level text, and a click there has to count as off the panel.
    text += "CPanelSupport{ name = 'PanelSupport', x = 0, y = 500, w = 800, h = 100,\n"
            "  Bitmap{ name = 'Background', x = 0, y = 20, w = 800, h = 80 },\n"
            "  CButton{ name = 'Button_Build', w = 60, h = 20 }, CButton{ name = 'Button_Menu', x = 100, w = 60, h = 20 },\n"
            "  Text{ name = 'Text_Level', x = 200, w = 100, h = 20 } }()\n";
    return text;
}

// A test first describes the level with Offer, then calls Open once, then presses buttons and
// reads labels. mPanel and mSupport stay null until Open has run, so Press must not be called
// before it.
class BuildPanelTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so the check after this
        // call is what stops the rest of the setup from running on a half-made fixture.
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CButton>();
        // The tests never create the message box themselves. It appears as 'Messagebox' once a
        // press makes the panel open it from this script.
        WriteScript("openwnd_messagebox.lua", "CMessagebox{ name = 'Messagebox', x = 200, y = 200, w = 400, h = 200 }()");
        // A star is the place for a value: "No need for *" becomes "No need for a chateau". The
        // level text has two stars and the test expects only the first to be filled, giving "Level
        // 7 of *".
        LoadStrings({{"IDS_PANELSUPPORT_TEXT_LEVEL", "Level * of *"},
                     {"IDS_BUILDPANEL_MONTH_REWARD", "Reward *"},
                     {"IDS_BUILDPANEL_APPEAL", "Appeal *"},
                     {"IDS_MESSAGEBOX_MESSAGE_DONT_NEED_STRUCTURE", "No need for *"},
                     {"IDS_MESSAGEBOX_MESSAGE_ALREADY_BUILD_STRUCTURE", "Already built: *"},
                     {"IDS_MESSAGEBOX_MESSAGE_OBSTACLE", "Blocked"}});
        MakeAnimation("HOUS", 1, 60, 40, 0xFFC08040u, 30, 35);
    }

    // A structure of the level in a group of the build panel's tabs.
    static core::CStructure& Offer(const char* id, int32_t kind, int group, int32_t cost, int32_t reward = 0)
    {
        // The fourth argument ties the appeal to the kind, ten points for each step: a structure
        // of kind 5 has an appeal of 50, which the balloon test reads back.
        core::CStructure& definition = DefineStructure(id, kind, 2, 10 * kind, cost);
        definition.mMonthReward = reward;
        core::CLevelMap& map = LevelData().mMap;
        const int living = core::CLevelMap::kLivingQuarters;
        // DefineStructure is taken to have put the new id last among the living quarters. For
        // another group, lowering that count drops the entry again and the id is appended to the
        // wanted group. Both steps must follow the definition directly, or the count would drop a
        // different structure.
        if (group != living) {
            --map.mEnabledCount[living];
            map.mEnabled[group][map.mEnabledCount[group]++] = definition.mId;
        }
        return definition;
    }

    void Open(int levelNumber = 1)
    {
        // The level has to run before its number can be set, and the number has to be set before
        // the screen and the panels are made, so that Open(7) shows a 7 in the level text.
        StartLevel();
        Level().mLevelNumber = levelNumber;
        OpenLevelScreen();
        // Windows are found by name. The panels that came with the level screen are renamed first,
        // so that Find returns the ones made from PanelsScript and not their namesakes.
        Find("BuildPanel")->SetName("UnusedBuildPanel");
        Find("PanelSupport")->SetName("UnusedPanelSupport");
        Run(PanelsScript());
        using Slot = ui::CWindowManager::Slot;
        // The window manager keeps a slot for each of these panels, so both are cached again after
        // the swap. Otherwise the slots could still hold the renamed windows.
        for (Slot slot : {Slot::BuildPanel, Slot::PanelSupport})
            ui::GetWindowManager().CacheWindow(slot);
        mPanel = Find<ui::CBuildPanel>("BuildPanel");
        mSupport = Find<ui::CPanelSupport>("PanelSupport");
        ASSERT_NE(mPanel, nullptr) << Log();
        ASSERT_NE(mSupport, nullptr) << Log();
        // Each test starts with a closed build panel and an empty event list, so a comparison with
        // the whole list sees just the events the test itself caused.
        mPanel->Hide();
        mEvents.mCodes.clear();
    }

    ui::CButton* Button(const std::string& suffix) { return Find<ui::CButton>(("Button_" + suffix).c_str()); }
    // The button goes directly to OnAction, without a mouse click. A button on a page that is not
    // shown, or a disabled one, can therefore be pressed too, which the tests for unneeded
    // structures rely on.
    void Press(const std::string& suffix) { mPanel->OnAction(Button(suffix)); }
    bool Shown(const std::string& name) { return ui::IsWindowVisible(Find(name.c_str())); }
    std::string Label(const std::string& name) { return static_cast<TText*>(Find(name.c_str()))->GetLabel().CStr(); }
    static void SetMoney(int32_t money) { Level().mBudget.mMoney = money; }

    ui::CBuildPanel* mPanel = nullptr;
    ui::CPanelSupport* mSupport = nullptr;
};

} // namespace

TEST_F(BuildPanelTest, TheBuildButtonOpensThePanelAndAStructureButtonStartsThePlacement)
{
    Offer("HOUS", 5, core::CLevelMap::kLivingQuarters, 100);
    Open();
    mSupport->OnAction(Find("Button_Build"));
    // Comparing the whole list also proves that opening the panel posts nothing besides the one
    // press.
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventButtonPressed});
    EXPECT_TRUE(mPanel->IsVisible());
    Press("Tab1");
    Press("GuestHouse");
    EXPECT_TRUE(mLevel->IsPlacing());
    EXPECT_FALSE(mPanel->IsVisible());

    // Without the money the game hears kEventNotAffordable with the price, and nothing
    // else happens.
    mLevel->CancelConstruction(false);
    // One less than the price of 100. The placement of the first half was cancelled before, so a
    // placement seen below could only come from the second press.
    SetMoney(99);
    mEvents.mCodes.clear();
    mPanel->Show();
    Press("GuestHouse");
    // The press is posted before the money is looked at, so both events arrive, in this order.
    EXPECT_EQ(mEvents.mCodes,
              (std::vector<int>{tutorials::kEventButtonPressed, tutorials::kEventNotAffordable}));
    // The amount sent along is the full price of 100, not the 1 that is lacking.
    EXPECT_EQ(mEvents.mAmounts.at(tutorials::kEventNotAffordable), 100);
    EXPECT_FALSE(mLevel->IsPlacing());
    EXPECT_TRUE(mPanel->IsVisible());
    EXPECT_FALSE(Shown("Messagebox"));
}

TEST_F(BuildPanelTest, ABuildPressATutorialRefusesLeavesThePanelClosed)
{
    Open();
    // The tutorial has to live until the end of the test, as it refuses the event only while it
    // exists. The press is still recorded, so the event is posted first and the answer decides
    // whether the panel opens.
    const TRefusingTutorial tutorial({tutorials::kEventButtonPressed});
    mSupport->OnAction(Find("Button_Build"));
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventButtonPressed});
    EXPECT_FALSE(mPanel->IsVisible());
}

TEST_F(BuildPanelTest, TabsShowTheLevelsStructuresWithTheirCostsAndDashesForTheRest)
{
    Offer("HOUS", 5, core::CLevelMap::kLivingQuarters, 100);
    Offer("FOUN", 2, core::CLevelMap::kDecoratives, 300);
    Open();
    EXPECT_TRUE(Button("GuestHouse")->IsEnabled());
    EXPECT_EQ(Label("Text_Cost_GuestHouse"), std::string(engine::CGameEngine::FormatMoney(100).CStr()));
    EXPECT_TRUE(Shown("Bitmap_Cost_GuestHouse"));
    // No tab was pressed in this test, so the loop also proves that the buttons of all four tabs
    // are filled in when the panel is made and not when their page is first shown.
    for (const std::vector<std::string>& tab : kTabs) {
        for (const std::string& suffix : tab) {
            if (suffix == "GuestHouse" || suffix == "Fountain")
                continue;
            SCOPED_TRACE(suffix);
            EXPECT_FALSE(Button(suffix)->IsEnabled());
            EXPECT_EQ(Label("Text_Cost_" + suffix), "---");
            EXPECT_EQ(static_cast<TText*>(Button(suffix)->FindChild("Button_Text", -1))->GetLabel(), TString("---"));
            // Only the coin has to go: the plate's text still carries the dashes.
            EXPECT_FALSE(ui::IsWindowVisible(Find(("Bitmap_Cost_" + suffix).c_str())->FindChild("Bitmap_Coin", -1)));
        }
    }

    // The not-usable mark: money equal to the cost shows none, one less shows it.
    struct Case {
        int32_t money;
        bool notUse;
    };
    for (const Case& c : {Case{300, false}, Case{299, true}}) {
        SetMoney(c.money);
        // The mark is brought up to date on the timer, so the panel needs a tick after each change
        // of the money.
        mPanel->OnTimer();
        EXPECT_EQ(Button("Fountain")->IsNotUse(), c.notUse) << c.money;
    }
}

TEST_F(BuildPanelTest, TheChosenTabIsRememberedAndATutorialCanLockIt)
{
    Open();
    Press("Tab3");
    EXPECT_TRUE(Shown("Bitmap_Tab3"));
    EXPECT_TRUE(Shown("Image_HeaderTab3"));
    EXPECT_FALSE(Shown("Bitmap_Tab1"));
    // The remembered tab counts from 0, so Tab3 is stored as 2. It is kept in the engine's state
    // and not in the panel, which lets a panel made later read it.
    EXPECT_EQ(Engine().GetUiState().mBuildTab, 2);

    // A new panel opens on the remembered tab.
    Find("BuildPanel")->SetName("OldBuildPanel");
    // This panel has pages for tabs 1 and 3 alone and no structure buttons, so its creation must
    // also cope with missing children.
    Run("CBuildPanel{ name = 'BuildPanel', Bitmap{ name = 'Bitmap_Tab1' }, Bitmap{ name = 'Bitmap_Tab3' },\n"
        "  CButton{ name = 'Button_Tab1' }, CButton{ name = 'Button_Tab3' } }()");
    // Both panels now have a Bitmap_Tab1 and a Bitmap_Tab3, so the pages are looked up through the
    // second panel and not by name over all windows.
    auto* second = Find<ui::CBuildPanel>("BuildPanel");
    EXPECT_TRUE(ui::IsWindowVisible(second->FindChild("Bitmap_Tab3", -1)));
    EXPECT_FALSE(ui::IsWindowVisible(second->FindChild("Bitmap_Tab1", -1)));

    // Forced onto tab 2, other tabs still post kEventButtonPressed but do not change.
    mPanel->PressButton(1);
    EXPECT_TRUE(Shown("Bitmap_Tab2"));
    mEvents.mCodes.clear();
    Press("Tab4");
    EXPECT_EQ(mEvents.mCodes, std::vector<int>{tutorials::kEventButtonPressed});
    EXPECT_TRUE(Shown("Bitmap_Tab2"));
    mPanel->SetTabsLocked(false);
    Press("Tab4");
    EXPECT_TRUE(Shown("Bitmap_Tab4"));

    // Escape hides the panel; other keys fall through. A cancel button hides it too.
    mPanel->Show();
    // The return value tells whether the panel used the key: false leaves it to others and the
    // panel stays open.
    EXPECT_FALSE(mPanel->OnKeyDown('a', 0));
    EXPECT_TRUE(mPanel->IsVisible());
    EXPECT_TRUE(mPanel->OnKeyDown(kKeyCodeEscape, 0));
    EXPECT_FALSE(mPanel->IsVisible());
    // Escape has just hidden the panel, so it is shown again to give the cancel button something
    // to hide.
    mPanel->Show();
    Press("Tab4_Cancel");
    EXPECT_FALSE(mPanel->IsVisible());
}

TEST_F(BuildPanelTest, TheBalloonShowsTheHoveredStructureEveryTick)
{
    // The reward of 25 and the appeal of 50, from kind 5, are the two numbers expected in the
    // balloon.
    Offer("HOUS", 5, core::CLevelMap::kLivingQuarters, 100, 25);
    Open();
    mPanel->Show();
    Press("Tab1");
    const TRect button = Button("GuestHouse")->GetScreenRect();
    ui::GetCursor().OnMouseMove(button.mLeft + 10, button.mTop + 10);
    // The press on the tab has posted an event of its own, which is cleared before the ticks are
    // counted.
    mEvents.mCodes.clear();
    for (int tick = 0; tick < 3; ++tick)
        mPanel->OnTimer();
    // The event is not limited to the moment the pointer arrives: three ticks over the same button
    // give three events.
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructureButtonRest), 3);
    EXPECT_TRUE(Shown("Bitmap_MonthReward"));
    EXPECT_EQ(Label("Text_MonthReward"), "Reward " + std::string(engine::CGameEngine::FormatMoney(25).CStr()));
    EXPECT_EQ(Label("Text_NobleAppeal"), "Appeal " + std::string(engine::CGameEngine::FormatNumber(50).CStr()));
    // Centred over the button, 115 pixels up, moved by the panel's origin.
    const TRect balloon = Find("Bitmap_MonthReward")->GetRect();
    // 50 is half of the button's width and 60 half of the balloon's, so the balloon starts 10
    // pixels left of the button.
    EXPECT_EQ(balloon.mLeft, button.mLeft + 50 - 60);
    // 40 is half of the button's height and 30 half of the balloon's. With 400 for the panel's top
    // and 115 for the lift, the balloon's top is the button's top plus 295.
    EXPECT_EQ(balloon.mTop, button.mTop + 40 - 30 + 400 - 115);

    // Over a disabled button no balloon and no event.
    const TRect disabled = Button("Stable")->GetScreenRect();
    // Stable is on the same tab as the guest house but was not offered. The pointer goes straight
    // from one to the other, so the balloon shown before must be taken away by the next tick.
    ui::GetCursor().OnMouseMove(disabled.mLeft + 10, disabled.mTop + 10);
    mEvents.mCodes.clear();
    mPanel->OnTimer();
    EXPECT_FALSE(Shown("Bitmap_MonthReward"));
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructureButtonRest), 0);
}

TEST_F(BuildPanelTest, AStructureOrSupportNobodyNeedsOpensAMessageNamingIt)
{
    // Nothing is offered, so any structure or support counts as not needed.
    Open();
    struct Case {
        const char* button;
        const char* message;
    };
    // The name in the message brings its own article, as in "an opera house" or "a lake". Hero1 is
    // reported under the general word "ornament". The last four are supports, which share the
    // wording.
    const Case cases[] = {
        {"Chateau", "No need for a chateau"},
        {"Fountain", "No need for a fountain"},
        {"ServantsHouse", "No need for a servants house"},
        {"Hero1", "No need for an ornament"},
        {"Opera", "No need for an opera house"},
        {"ArtGallery", "No need for an art gallery"},
        {"Chapel", "No need for a chapel"},
        {"Lake", "No need for a lake"},
        {"Warehouse", "No need for a warehouse"},
        {"Infirmary", "No need for an infirmary"},
        {"Security", "No need for a security lodge"},
        {"WoodProcessing", "No need for a wood processing center"},
    };
    // The box is not closed between the cases, so each press has to leave its own message in the
    // box that is found by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        auto* box = Find<ui::CMessagebox>("Messagebox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::string(box->GetMessage().CStr()), c.message);
        EXPECT_EQ(box->GetKind(), 1);
        EXPECT_EQ(box->GetOwner(), static_cast<ui::IWindow*>(mPanel));
    }
}

TEST_F(BuildPanelTest, ABlockedChateauOpensTheObstacleMessage)
{
    const core::CStructure& chateau = Offer("CHAT", 1, core::CLevelMap::kLivingQuarters, 10);
    PlaceStructure(chateau, 800, 600, false);
    int column = 0;
    int row = 0;
    // The cell is worked out from the same point the chateau was placed on, so the obstacle lies
    // under the chateau itself. Both have to be in the level data before Open starts the level.
    engine::CLevelMap::MapToCell(800.0f, 600.0f, column, row);
    BlockCell(column, row);
    Open();
    Press("Chateau");
    auto* box = Find<ui::CMessagebox>("Messagebox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->GetMessage().CStr()), "Blocked");
    // The obstacle is found before the placement begins, so the press ends with the message alone.
    EXPECT_FALSE(mLevel->IsPlacing());
}

TEST_F(BuildPanelTest, TheSupportPanelShowsTheLevelAndAClickOnItEndsThePlacement)
{
    Offer("HOUS", 5, core::CLevelMap::kLivingQuarters, 100);
    Open(7);
    EXPECT_EQ(Label("Text_Level"), "Level 7 of *");
    EXPECT_TRUE(mSupport->IsOpen());

    struct Case {
        TPoint point;
        bool onPanel;
    };
    // The points lie on the edges of the background, which covers columns 0 to 799 and rows 520 to
    // 599. Row 519 is still inside the panel but above the background, and column 800 is one past
    // the right edge.
    for (const Case& c : {Case{{400, 520}, true}, Case{{799, 599}, true}, Case{{400, 519}, false},
                          Case{{800, 550}, false}}) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        // A click on the panel ends the placement, so each case starts a new one.
        Press("GuestHouse");
        ASSERT_TRUE(mLevel->IsPlacing());
        mEvents.mCodes.clear();
        ui::GetCursor().OnMouseMove(c.point.x, c.point.y);
        EXPECT_EQ(static_cast<ui::IWindow*>(mSupport)->OnMouseDown(c.point), c.onPanel);
        EXPECT_EQ(mSupport->ContainsPoint(c.point, false), c.onPanel);
        EXPECT_EQ(mLevel->IsPlacing(), !c.onPanel);
        EXPECT_EQ(mEvents.Count(tutorials::kEventConstructionLeft), c.onPanel ? 1 : 0);
        // After a click beside the panel the placement is still running and must end here, or the
        // next case would not start from the same state.
        mLevel->CancelConstruction(false);
    }

    // A message box closing before the level is over changes nothing.
    mSupport->OnMessageBoxClosed(nullptr);
    EXPECT_TRUE(mSupport->IsVisible());
}

TEST_F(BuildPanelTest, ThePlagueLoopStartsOnceAndStopsWithTheLastRecovery)
{
    Open();
    engine::CWorkerManager& workers = Level().mWorkers;
    const uint32_t builders = core::MakeId("BUIL");
    const uint32_t gardeners = core::MakeId("GARD");
    // The record carries nothing but the flags. Which types are sick has to come from the workers'
    // summaries, so a summary is changed before each call.
    const auto notify = [this](uint32_t flags) {
        engine::CGameEngineChanges changes;
        changes.mFlags = flags;
        mSupport->Notify(changes);
    };
    const auto sick = [&workers](uint32_t type, bool value) {
        if (engine::CWorkerTypeResume* summary = workers.FindTypeResume(type))
            summary->mSick = value;
    };
    // The test sends 0x4000 after a type falls sick and 0x8000 after one recovers. The loop must
    // outlast the builders' recovery, because the gardeners are still sick at that moment.
    sick(builders, true);
    notify(0x4000);
    EXPECT_TRUE(mSupport->GetPlagueAudio().mLooping);
    sick(gardeners, true);
    notify(0x4000);
    EXPECT_TRUE(mSupport->GetPlagueAudio().mLooping);
    sick(builders, false);
    notify(0x8000);
    EXPECT_TRUE(mSupport->GetPlagueAudio().mLooping);
    sick(gardeners, false);
    notify(0x8000);
    EXPECT_FALSE(mSupport->GetPlagueAudio().mLooping);
    // The handle is given up together with the flag, so a later sickness can start a fresh loop.
    EXPECT_EQ(mSupport->GetPlagueAudio().mLoop, nullptr);

    // The lost level pauses the game and ends the loop.
    sick(builders, true);
    // The loop is started again so that the lost level has something to stop.
    notify(0x4000);
    notify(0x8);
    EXPECT_TRUE(mSupport->IsLevelOver());
    EXPECT_TRUE(Engine().IsUiPaused());
    EXPECT_FALSE(mSupport->GetPlagueAudio().mLooping);
}

TEST_F(BuildPanelTest, ThePlagueSoundsMarkTheOnsetTheLoopEachRecoveryAndTheEnd)
{
    Open();
    engine::CWorkerManager& workers = Level().mWorkers;
    const auto notify = [this](uint32_t flags) {
        engine::CGameEngineChanges changes;
        changes.mFlags = flags;
        mSupport->Notify(changes);
    };
    // The recorder is made after Open, so the sounds of the opening screen are not in its list.
    TSoundRecorder sounds;
    struct Case {
        const char* type;
        bool sick;
        uint32_t flag;
        std::vector<std::string> played;
    };
    // Builders fall sick, then gardeners; builders recover, then gardeners.
    const Case cases[] = {
        {"BUIL", true, 0x4000, {"PLND", "PLIN"}},
        {"GARD", true, 0x4000, {"PLIN"}},
        {"BUIL", false, 0x8000, {"PLEN"}},
        {"GARD", false, 0x8000, {"PLEN"}},
    };
    // PLND is played only with the first sick type, as the second finds it already started and
    // adds just PLIN. Each recovery plays PLEN, the last one included.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.sick ? " sick" : " well"));
        workers.FindTypeResume(core::MakeId(c.type))->mSick = c.sick;
        sounds.Clear();
        notify(c.flag);
        EXPECT_EQ(sounds.Played(), c.played);
    }

    // The end of the level silences all three.
    workers.FindTypeResume(core::MakeId("BUIL"))->mSick = true;
    // One type falls sick again so that the level ends while the plague sounds are in use.
    notify(0x4000);
    sounds.Clear();
    notify(0x10);
    std::vector<std::string> stopped;
    // The recorder keeps plays and stops in one list of texts. Searching backwards from position 0
    // matches only at the start, so this keeps the stops of the plague sounds and passes over
    // other sounds.
    for (const std::string& request : sounds.mRequests) {
        if (request.rfind("stop PL", 0) == 0)
            stopped.push_back(request);
    }
    // The order of the three stops is part of the expectation, and PLEN is stopped although no
    // recovery came before the end.
    EXPECT_EQ(stopped, (std::vector<std::string>{"stop PLIN", "stop PLND", "stop PLEN"}));
    EXPECT_FALSE(mSupport->GetPlagueAudio().mLooping);
}

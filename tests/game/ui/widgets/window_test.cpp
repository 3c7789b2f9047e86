// The game window layer: the class skeleton every game window shares, the
// default input of a plain game window, its rectangle test, its labels, the
// frame step of the game windows' clocks and the alpha given to a subtree.
#include "core/graphics/imagefile.h"
#include "core/graphics/renderer.h"
#include "core/windows/textedit.h"
#include "game/ui/between/metareward.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/between/metastructurechateau.h"
#include "game/ui/between/metastructurefireworks.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/between/story.h"
#include "game/ui/between/storydlg.h"
#include "game/ui/between/storynps.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/dialogs/facebookquit.h"
#include "game/ui/dialogs/fruitboost.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/dialogs/gathering.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/dialogs/paused.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/frontend/credits.h"
#include "game/ui/frontend/endcredits.h"
#include "game/ui/frontend/ending.h"
#include "game/ui/frontend/foreglance.h"
#include "game/ui/frontend/help.h"
#include "game/ui/frontend/highscores.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/frontend/medalinfo.h"
#include "game/ui/frontend/medals.h"
#include "game/ui/frontend/name.h"
#include "game/ui/frontend/profile.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/panels/budget.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/mainpanelbuildings.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/mainpanelmaterials.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "game/ui/panels/mainpanelminishop.h"
#include "game/ui/panels/objectivecompleted.h"
#include "game/ui/panels/objectivemain.h"
#include "game/ui/panels/objectives.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelprocessingbuildings.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "game/ui/shell/load.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/edit.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/scrollbar.h"
#include "game/ui/widgets/scrollbarbutton.h"
#include "game/ui/widgets/tooltip.h"
#include "tests/game/ui/screenfixture.h"
#include "tests/support/goldenimage.h"

#include <string>
#include <vector>

namespace {

// Builds windows from script text, feeds them simulated mouse events and compares the ordered log
// of what they heard with the expected one. The first test walks a table of class names and
// factories: it registers them, creates one window of each in a single script run, then checks
// each window's type against the whole table. The input tests place recorder windows that write to
// the fixture's shared log, which has to be cleared before each event. The remaining tests check
// rectangle edges, label lookup, the limiting of frame steps and, by reading back a drawn pixel,
// the alpha of nested pictures.
struct TClass {
    const char* mName;
    TWindowCreator mFactory;
    // The game window base whose factory the type test also accepts.
    TWindowCreator mBase;
};

// The name and factory come from T itself, so a row cannot pair one class with another's factory.
// The base defaults to the plain game window; a class that descends from an engine widget or from
// another listed class has to name that one instead, or the type test fails for its row.
template <class T>
TClass Of(TWindowCreator base = ui::CWindow::GetFactory())
{
    return TClass{T::kClassName, T::GetFactory(), base};
}

// The table is built on the first call and shared afterwards, so the loops that walk it, one
// inside another, see the same rows in the same order.
const std::vector<TClass>& Classes()
{
    // Naming a base also says what a class is not. CButton names TButton's factory, so the type
    // test expects a CButton to be refused as a CWindow; CScrollbarButton names CButton's, so
    // CButton is the one other row it may match.
    static const std::vector<TClass> classes = {
        Of<ui::CWindow>(), Of<ui::CMainWindow>(&TWindow::Create), Of<ui::CLoad>(), Of<ui::CMessagebox>(), Of<ui::CMainMenu>(),
        Of<ui::CProfiles>(), Of<ui::CProfile>(), Of<ui::CName>(), Of<ui::COptions>(), Of<ui::CHighScores>(),
        Of<ui::CMedalInfo>(), Of<ui::CMedals>(), Of<ui::CMedalAchieved>(), Of<ui::CCredits>(),
        Of<ui::CEndCredits>(), Of<ui::CHelp>(), Of<ui::CQuit>(), Of<ui::CPaused>(), Of<ui::CForeglance>(),
        Of<ui::CStoryNps>(), Of<ui::CStoryDlg>(), Of<ui::CStory>(), Of<ui::CEnding>(),
        Of<ui::CMainPanelMiniforceUpgrades>(), Of<ui::CMainPanelMaterials>(), Of<ui::CMainPanelMaterial>(),
        Of<ui::CMainPanelMinishop>(), Of<ui::CPanelWarehouseBurglar>(), Of<ui::CPanelWarehouse>(),
        Of<ui::CPanelSupport>(), Of<ui::CPanelProcessing>(), Of<ui::CPanelProcessingBuilding>(),
        Of<ui::CPanelProcessingBuildings>(), Of<ui::CMainPanelBuilding>(), Of<ui::CMainPanelBuildings>(),
        Of<ui::CWoodProcessingMiniGame>(), Of<ui::CFruitMiniGame>(), Of<ui::CFruitBoost>(), Of<ui::CBuildPanel>(),
        Of<ui::CLevelFruitTree>(), Of<ui::CDemolish>(), Of<ui::CGathering>(), Of<ui::CBudget>(),
        Of<ui::CObjectiveCompleted>(), Of<ui::CObjectiveMain>(), Of<ui::CObjectives>(),
        Of<ui::CMetaStructureFireworks>(), Of<ui::CMetaStructureLevelInfo>(), Of<ui::CMetaStructure>(),
        Of<ui::CMetaReward>(), Of<ui::CScrollbar>(), Of<ui::CTooltip>(), Of<ui::CButton>(&TButton::Create),
        Of<ui::CScrollbarButton>(ui::CButton::GetFactory()), Of<ui::CMedal>(ui::CButton::GetFactory()),
        Of<ui::CMetaStructureChateau>(ui::CButton::GetFactory()), Of<ui::CEdit>(&TTextEdit::Create),
        // A modal layer of its own, not a plain game window.
        TClass{ui::CFacebookQuit::kClassName, ui::CFacebookQuit::GetFactory(), &TModalWindow::TypeTag},
    };
    return classes;
}

using WindowTest = TScreenTest;

} // namespace

TEST_F(WindowTest, EveryClassIsCreatedByNameAndKnowsItsBases)
{
    // The script grows by one line per class and runs once, after the whole loop, so each name is
    // registered before the script uses it.
    std::string script;
    for (const TClass& c : Classes()) {
        mManager->AddWindowType(c.mName, c.mFactory);
        // For a class named CHelp this adds CHelp{ name = 'theCHelp', w = 10, h = 10 }(). The
        // prefix gives each window a name of its own, which the second loop puts together again to
        // find it.
        script += std::string(c.mName) + "{ name = 'the" + c.mName + "', w = 10, h = 10 }()\n";
    }
    Run(script);
    for (const TClass& c : Classes()) {
        SCOPED_TRACE(c.mName);
        TWindow* window = Find((std::string("the") + c.mName).c_str());
        ASSERT_NE(window, nullptr) << Log();
        // The name is compared as well as the factory, since a class that inherited its parent's
        // name function would still be created correctly.
        EXPECT_EQ(window->GetClassName(), TString(c.mName));
        EXPECT_TRUE(window->IsKindOf(c.mFactory));
        // For the CWindow row the base is its own factory, so this repeats the check above; for
        // the others it tests a real ancestor.
        EXPECT_TRUE(window->IsKindOf(c.mBase));
        EXPECT_TRUE(window->IsKindOf(&TWindow::Create));
        // Every other class's id is refused, that of its base excepted, and
        // so is the down-cast to it.
        for (const TClass& other : Classes()) {
            // Only the class itself and its one named base are left out, so a class with two
            // listed ancestors would fail here.
            if (other.mFactory != c.mFactory && other.mFactory != c.mBase) {
                EXPECT_FALSE(window->IsKindOf(other.mFactory)) << other.mName;
            }
        }
        // The cast has to succeed for the CBudget row and give null for the others, which holds as
        // long as no listed class derives from CBudget.
        EXPECT_EQ(ui::WindowCast<ui::CBudget>(window) != nullptr, c.mFactory == ui::CBudget::GetFactory());
    }
}

TEST_F(WindowTest, AWindowUnderThePointAndListeningHandlesEachEventOnce)
{
    // The window covers 100 to 150 both ways, so (120, 120) lies inside it and (500, 500) well
    // outside.
    TGameRecorder* window = Recorder("w", mMain, 100, 100, 50, 50);
    for (ui::EInputListener kind : {ui::kListenMouseMove, ui::kListenLeftDown, ui::kListenLeftUp,
                                    ui::kListenRightDown, ui::kListenRightUp, ui::kListenLongPress})
        window->AddInputListener(kind);
    // Joining twice changes nothing.
    window->AddInputListener(ui::kListenLeftDown);

    // The code tells events apart only when the type is kEventOtherButton; the other types pass 0.
    struct Case {
        int type;
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {kEventLeftDown, 0, "w down"},
        {kEventLeftUp, 0, "w up"},
        {kEventMouseMove, 0, "w move"},
        {kEventOtherButton, kRightDown, "w rightdown"},
        {kEventOtherButton, kRightUp, "w rightup"},
        {kEventOtherButton, ui::kLongPress, "w longpress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The log keeps growing until cleared, so an entry left from the previous case would spoil
        // the comparison.
        mLog.clear();
        Mouse(c.type, 120, 120, c.code);
        // The long press reaches the game side as a press.
        const TLog expected = c.code == ui::kLongPress && c.type == kEventOtherButton ? TLog{c.expected, "w down"}
                                                                                      : TLog{c.expected};
        // Here the window qualifies twice, as the one under the point and as a listener. The exact
        // comparison fails if both routes deliver the event.
        EXPECT_EQ(mLog, expected);
        // Away from the window, the listener still hears it, once.
        mLog.clear();
        Mouse(c.type, 500, 500, c.code);
        EXPECT_EQ(mLog, expected);
    }
    // One removal is enough although the kind was added twice, so the listeners behave as a set
    // and not as a count.
    window->RemoveInputListener(ui::kListenLeftDown);
    mLog.clear();
    // The point lies outside the window, so only a listener entry that was still there could log
    // anything.
    Mouse(kEventLeftDown, 500, 500);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(WindowTest, AnOpenWindowSwallowsTheMouseButLetsUntakenWheelStepsThrough)
{
    TGameRecorder* beneath = Recorder("beneath", mMain, 0, 0, 400, 400);
    // The dialog is a child of the window beneath and covers 100 to 200, so the point (150, 150)
    // used below lies in both.
    TGameRecorder* dialog = Recorder("dialog", beneath, 100, 100, 100, 100);
    dialog->Open();
    EXPECT_TRUE(dialog->IsOpen());

    // The expected entries stand in order of delivery, the topmost window first.
    struct Case {
        int type;
        int code;
        TLog expected;
    };
    const std::vector<Case> cases = {
        {kEventLeftDown, 0, {"dialog down"}},
        {kEventLeftUp, 0, {"dialog up"}},
        {kEventMouseMove, 0, {"dialog move"}},
        {kEventOtherButton, kRightDown, {"dialog rightdown"}},
        // No scroll bar took the wheel step: the window beneath sees it.
        {kEventOtherButton, kWheelBackward, {"dialog wheeldown", "beneath wheeldown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.front());
        mLog.clear();
        Mouse(c.type, 150, 150, c.code);
        EXPECT_EQ(mLog, c.expected);
    }
    // Shown again, the window no longer blocks.
    dialog->Show();
    EXPECT_FALSE(dialog->IsOpen());
    mLog.clear();
    Mouse(kEventLeftUp, 150, 150);
    // The same release that stopped at the dialog while it was open now goes on to its parent,
    // which shows that being open blocked it and not merely lying on top.
    EXPECT_EQ(mLog, (TLog{"dialog up", "beneath up"}));
    // Hidden and opened: open means visible.
    dialog->Hide();
    EXPECT_FALSE(dialog->IsVisible());
    dialog->Open();
    EXPECT_TRUE(dialog->IsVisible());
}

TEST_F(WindowTest, ContainsPointIncludesEveryEdge)
{
    // The parent stands away from the origin so that a test against parent-relative coordinates
    // would fail: 10 + 30 gives the left edge 40, and 20 + 40 the top edge 60.
    TWindow* parent = Place(new TWindow, mMain, 10, 20, 300, 300);
    TGameRecorder* window = Recorder("w", parent, 30, 40, 50, 60);
    // The screen rectangle is (40, 60) to (90, 120).
    struct Case {
        int x;
        int y;
        bool inside;
    };
    // The first five points are the four corners and the middle; the other four lie one pixel
    // beyond the left, right, top and bottom edges. With both edges inside, a width of 50 takes in
    // 51 columns, 40 to 90.
    const Case cases[] = {
        {40, 60, true}, {90, 120, true}, {90, 60, true}, {40, 120, true}, {65, 90, true},
        {39, 60, false}, {91, 60, false}, {40, 59, false}, {40, 121, false},
    };
    for (const Case& c : cases) {
        // The flag must make no difference for this window, so both values are held to the same
        // answer.
        EXPECT_EQ(window->ContainsPoint(TPoint{c.x, c.y}, false), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(window->ContainsPoint(TPoint{c.x, c.y}, true), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(WindowTest, LabelsComeFromTheStringTableAndAnEmptyLabelIsEmpty)
{
    LoadStrings({{"IDS_HELLO", "Hello"}});
    TGameRecorder* window = Recorder("w", mMain, 0, 0, 10, 10);
    EXPECT_EQ(window->LookupString(""), TString(""));
    EXPECT_EQ(window->LookupString("IDS_HELLO"), TString("Hello"));
}

TEST_F(WindowTest, AStallOfSixTenthsOfASecondCountsAsAnOrdinaryFrame)
{
    struct Case {
        float step;
        float expected;
    };
    // The limit starts at exactly 0.6: that step becomes 0.16, while 0.59 passes unchanged. Longer
    // stalls give the same 0.16, however long they last.
    const Case cases[] = {{0.6f, 0.16f}, {0.59f, 0.59f}, {5.0f, 0.16f}, {0.016f, 0.016f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ui::LimitFrameStep(c.step), c.expected) << c.step;

    // Each call measures from the previous one. From 10.25 to 11.0 is 0.75, which is cut to 0.16,
    // yet the clock still moves on to 11.0, so 11.5 gives 0.5 and the time cut off is not made up
    // later.
    ui::CFrameClock clock;
    clock.Start(10.0f);
    EXPECT_FLOAT_EQ(clock.Step(10.25f), 0.25f);
    EXPECT_FLOAT_EQ(clock.Step(11.0f), 0.16f);
    EXPECT_FLOAT_EQ(clock.Step(11.5f), 0.5f);
    // The windows that take a stall whole read the same clock unlimited.
    EXPECT_FLOAT_EQ(clock.Elapsed(12.5f), 1.0f);
    // The result is 12.75 - 12.5, so the unlimited reading has moved the clock on as well.
    EXPECT_FLOAT_EQ(clock.Step(12.75f), 0.25f);
}

TEST_F(WindowTest, SubtreeAlphaReachesEveryPictureBelowTheWindowAndNothingElse)
{
    const std::string grey = "::" + (mFolder.Path() / "grey.png").string();
    // Sixteen opaque pixels make a 4 by 4 picture, with 16 bytes to a row when saved.
    const std::vector<uint32_t> greyPixels(16, 0xFF808080);
    ASSERT_TRUE(SavePng(TString(grey.c_str()), greyPixels.data(), 4, 4, 16));
    // Inner hangs directly below the faded window, Deep one window further down, and Outside
    // beside it as the control.
    Run("CWindow{ name = 'Faded', w = 100, h = 100,\n"
        "  Bitmap{ name = 'Inner', image = '" + grey + "' },\n"
        "  CWindow{ name = 'Nested', w = 50, h = 50, Bitmap{ name = 'Deep', image = '" + grey + "' } },\n"
        "}()\n"
        "Bitmap{ name = 'Outside', image = '" + grey + "' }()");
    ui::CWindow* faded = Find<ui::CWindow>("Faded");
    ASSERT_NE(faded, nullptr) << Log();
    // The red of the picture's top-left pixel drawn alone on black.
    const auto drawn = [](TWindow* picture) {
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        EXPECT_TRUE(renderer->BeginDraw());
        // On opaque black, a picture at half alpha reads back at half its brightness, so the pixel
        // value measures the alpha.
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0, 0, 0, 1), nullptr);
        // The picture opens and closes its own 2-D drawing.
        picture->Draw();
        // The pixel is read before the frame is ended, while the back buffer still holds this
        // drawing.
        const std::vector<uint32_t> pixels = ReadBackBuffer(1, 1);
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        // Bits 16 to 23 hold the red; the picture is grey, so one channel stands for all three.
        return static_cast<int>((pixels[0] >> 16) & 0xFF);
    };
    const int full = drawn(Find("Outside"));
    // Without this check a picture that never got drawn would read 0, and half of 0 would pass the
    // comparison below.
    ASSERT_GT(full, 20) << Log();
    EXPECT_EQ(drawn(Find("Deep")), full);

    // If the full value is 128, both pictures should read about 64, with 2 allowed for rounding.
    // Applying the alpha again at the nested window would leave Deep near 32 and fail.
    faded->SetSubtreeAlpha(0.5f);
    for (const char* name : {"Inner", "Deep"})
        EXPECT_NEAR(drawn(Find(name)), full / 2, 2) << name;
    EXPECT_EQ(drawn(Find("Outside")), full);
}

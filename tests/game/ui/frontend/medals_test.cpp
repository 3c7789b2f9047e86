// The medal windows from the shipped scripts: the popup's queue and timings
// on real and game time, its hold on the mouse and the preview build's
// silence; the cabinet with the earned medals; the info box's placements;
// and the preview-programme screen.
#include "core/platform/settings.h"
#include "game/engine/gameenginechanges.h"
#include "game/ui/frontend/foreglance.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/frontend/medalinfo.h"
#include "game/ui/frontend/medals.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/ui/frontendfixture.h"

#include <string>
#include <vector>

namespace {

// Fixture for the medal windows, built from Lua scripts and driven by hand. A test gets its window
// from LevelPopup, OpenWithMedalEarned or the window manager, then steps time with Frames (count,
// milliseconds, slots) and reads back visibility, fade, labels and rectangles. Expected values
// therefore follow from frame count times frame length: 10 frames of 100 ms are one second of a
// fade or a showing. Windows stay cached under their slot, so opening a screen again can hand back
// the same object.
class MedalsTest : public TFrontEndTest {
protected:
    // The popup alone under the main window, as the level screen has it.
    ui::CMedalAchieved* LevelPopup()
    {
        // The scripts must be read before MedalAchievedPopup is called, and the window must exist
        // before CacheWindow can find it for the slot.
        Run("ReadFile('ui/screenparts.lua'); ReadFile('ui/medalachieved.lua'); MedalAchievedPopup(240, 40)");
        auto* popup = ui::WindowCast<ui::CMedalAchieved>(Manager().CacheWindow(Slot::MedalAchieved));
        EXPECT_NE(popup, nullptr) << Log();
        return popup;
    }

    // Builds the change set of a single frame as Notify receives it, with the flag and the list of
    // medals filled in together.
    static engine::CGameEngineChanges Awarded(std::vector<int> medals)
    {
        engine::CGameEngineChanges changes;
        changes.mFlags = engine::CGameEngineChanges::kMedalAwarded;
        changes.mAwardedMedals = std::move(medals);
        return changes;
    }

    // Text the given window would show for a medal. Comparing a label with it tells which medal is
    // on show; the wording itself is checked against literals in the first test.
    std::string MedalText(ui::CWindow& window, int medal) { return ui::GetMedalText(window, medal).CStr(); }

    // A player, Ann, who has earned the one medal, opens a screen that shows
    // the medals.
    template <class Screen>
    Screen* OpenWithMedalEarned(int medal, void (ui::CWindowManager::*open)(TWindow*), Slot slot)
    {
        // The profile comes first because the medal is stored on the current profile, and both
        // come before the open call so that the screen finds the medal already earned.
        EXPECT_TRUE(Profiles().CreateProfile("Ann"));
        Profiles().GetCurrentProfile()->SetMedal(medal, true);
        (Manager().*open)(nullptr);
        auto* screen = Cached<Screen>(slot);
        EXPECT_NE(screen, nullptr) << Log();
        return screen;
    }
};

// Checks literal texts, among them a number with its thousands separator (10,000) and a parameter
// in the middle of the sentence (Punch 10 burglars).
TEST_F(MedalsTest, AShippedMedalsTextCarriesItsParameterInPlaceOfTheStar)
{
    auto* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    const struct {
        int mMedal;
        const char* mText;
    } cases[] = {
        {0, "5 royal seals"},         {5, "250 buildings"},  {9, "10,000 coins"},
        {13, "Career score of 200,000"}, {22, "Punch 10 burglars"},
        // Without a parameter the text stands as it is.
        {15, "Raise the chateau"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MedalText(*popup, c.mMedal), c.mText) << c.mMedal;
}

// Over a level's map the medal's name alone reads as a stray line: the
// popup says above it that a medal was won.
TEST_F(MedalsTest, ThePopupSaysAMedalWasWonAboveTheMedalsName)
{
    mManager->SetScriptFlag(true);
    auto* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    popup->Enqueue(5);
    // One second in all: past the half-second fade-in and well before the fade-out, which starts
    // at 7.5 s.
    Frames(10, 100, {Slot::MedalAchieved});
    ASSERT_TRUE(popup->IsVisible());
    EXPECT_EQ(Label(popup, "Text_Title"), "You won a medal!");
    EXPECT_EQ(Label(popup, "Text_Message"), "250 buildings");
    TWindow* title = popup->FindChild("Text_Title", -1);
    TWindow* name = popup->FindChild("Text_Message", -1);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_LE(title->GetScreenRect().mBottom, name->GetScreenRect().mTop);
}

// Records the tick at which each showing reaches its stages, then checks the distances between
// those ticks, so the result doesn't depend on the tick at which the first showing starts.
TEST_F(MedalsTest, MedalsAwardedInOneFrameComeUpOneAfterTheOther)
{
    Manager().OpenProgressMap(-1);
    auto* popup = Cached<ui::CMedalAchieved>(Slot::MedalAchieved);
    ASSERT_NE(popup, nullptr) << Log();
    popup->Notify(Awarded({3, 15, 7}));
    // Notify only queues; the popup takes medals from the queue as frames run, so all three are
    // still there.
    ASSERT_EQ(popup->GetQueue().size(), 3u);

    // Ticks of one showing's stages; -1 means the stage has not been reached yet.
    struct TShowing {
        std::string mText;
        int mShown = -1;
        int mFull = -1;
        int mFading = -1;
        int mHidden = -1;
    };
    std::vector<TShowing> showings;
    // Frames of 125 ms of real time; the game clock is held.
    for (int tick = 0; tick < 220; ++tick) {
        Frames(1, 125, {Slot::MedalAchieved});
        const bool visible = popup->IsVisible();
        const std::string text = Label(popup, "Text_Message");
        // A new showing begins only after the previous one was seen hidden. Two medals without a
        // hidden frame between them would merge into one entry and fail the count of three.
        if (visible && (showings.empty() || showings.back().mHidden >= 0)) {
            showings.push_back(TShowing{text, tick});
        } else if (!showings.empty() && showings.back().mHidden < 0) {
            // The stages are taken in order: fading counts only once the fade has been full,
            // otherwise the rising values of the fade-in would be mistaken for it.
            TShowing& s = showings.back();
            if (!visible)
                s.mHidden = tick;
            else if (s.mFull < 0 && popup->GetFade() == 1.0f)
                s.mFull = tick;
            else if (s.mFull >= 0 && s.mFading < 0 && popup->GetFade() < 1.0f)
                s.mFading = tick;
        }
    }
    // Must stop the test on failure, since the loop below indexes three entries.
    ASSERT_EQ(showings.size(), 3u);
    const int medals[] = {3, 15, 7};
    for (size_t i = 0; i < 3; ++i) {
        const TShowing& s = showings[i];
        EXPECT_EQ(s.mText, MedalText(*popup, medals[i])) << i;
        // Half a second in, 7.5 s from the start of the fade-in to the
        // start of the fade-out, half a second out.
        EXPECT_EQ(s.mFull - s.mShown, 4) << i;
        // 7.5 s are 60 frames; the fade is first seen below 1 on the frame after, the 61st.
        EXPECT_EQ(s.mFading - s.mShown, 61) << i;
        // From 0.75 at the first fading tick the fade goes 0.5, 0.25, 0, and the popup hides on
        // the fourth frame, once the fade has run out.
        EXPECT_EQ(s.mHidden - s.mFading, 4) << i;
        if (i > 0) {
            // Exactly one hidden frame separates two medals.
            EXPECT_EQ(s.mShown, showings[i - 1].mHidden + 1) << i;
        }
    }
    EXPECT_TRUE(popup->GetQueue().empty());
}

// The game clock is started by hand here, since the popup's time in a level is game time. A
// showing lasts 8 s in all, and the frame counts are chosen around that figure.
TEST_F(MedalsTest, InALevelThePopupsClockStopsWhileTheGameIsPaused)
{
    ui::CMedalAchieved* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    engine::CGameClock& clock = engine::GetGameEngine().GetClock();
    clock.Start();
    popup->Enqueue(2);
    Frames(10, 100, {Slot::MedalAchieved});
    ASSERT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetFade(), 1.0f);
    clock.Pause();
    // 20 s of real time, far more than a whole showing; had any of it counted, the popup would be
    // gone or fading.
    Frames(200, 100, {Slot::MedalAchieved});
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetFade(), 1.0f);
    clock.Start();
    // 8 s more make 9 s of game time with the second before the pause, enough to pass the 8 s of a
    // showing.
    Frames(80, 100, {Slot::MedalAchieved});
    EXPECT_FALSE(popup->IsVisible());
}

// Tries both ways in, Notify and Enqueue, because either could fill the queue by itself.
TEST_F(MedalsTest, APreviewBuildAnnouncesNothing)
{
    SetConfig("foreglance", "1");
    ui::CMedalAchieved* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    popup->Notify(Awarded({1, 2}));
    popup->Enqueue(4);
    Frames(3, 100, {Slot::MedalAchieved});
    EXPECT_TRUE(popup->GetQueue().empty());
    EXPECT_FALSE(popup->IsVisible());
}

TEST_F(MedalsTest, ThePopupHoldsTheMouseOverItsBoardOnly)
{
    ui::CMedalAchieved* popup = LevelPopup();
    ASSERT_NE(popup, nullptr);
    engine::GetGameEngine().GetClock().Start();
    TWindow* board = Find("MedalAchievedContainer")->FindChild("Bitmap_Background", -1);
    ASSERT_NE(board, nullptr);
    ui::CCursor& cursor = ui::GetCursor();
    cursor.OnMouseMove(250, 50);
    // Nothing has been queued yet, so the popup must not claim the mouse wherever the cursor is.
    EXPECT_FALSE(popup->IsMouseOver());
    popup->Enqueue(0);
    Frames(5, 100, {Slot::MedalAchieved});
    // The corners are read from the laid-out board, not written as numbers. The rectangle is half
    // open: left and top belong to it, right and bottom are the first pixels outside.
    const TRect rect = board->GetScreenRect();
    const struct {
        int mX;
        int mY;
        bool mOver;
    } cases[] = {{rect.mLeft, rect.mTop, true},
                 {rect.mRight - 1, rect.mBottom - 1, true},
                 {rect.mRight, rect.mTop, false},
                 {rect.mLeft, rect.mBottom, false}};
    for (const auto& c : cases) {
        // IsMouseOver takes no position and goes by the cursor, so the cursor has to move before
        // the check; the button handlers get the point as well.
        cursor.OnMouseMove(c.mX, c.mY);
        EXPECT_EQ(popup->IsMouseOver(), c.mOver) << c.mX << "," << c.mY;
        EXPECT_EQ(static_cast<ui::IWindow*>(popup)->OnMouseDown(TPoint{c.mX, c.mY}), c.mOver);
        // The right button is let through even over the board.
        EXPECT_FALSE(static_cast<ui::IWindow*>(popup)->OnRightMouseDown(TPoint{c.mX, c.mY}));
    }
}

TEST_F(MedalsTest, TheCabinetShowsOnlyTheEarnedMedals)
{
    Manager().OpenMedals(nullptr);
    auto* cabinet = Cached<ui::CMedals>(Slot::Medals);
    ASSERT_NE(cabinet, nullptr) << Log();
    // Opened without any profile, the cabinet must still come up, with no medal showing.
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(Visible(cabinet->FindChild(TString::Format("Medal_%.2d", i), -1))) << i;

    // The second opening returns the same cached window, so it has to pick up the new profile's
    // medal rather than keep its first state.
    ASSERT_EQ(OpenWithMedalEarned<ui::CMedals>(7, &ui::CWindowManager::OpenMedals, Slot::Medals), cabinet);
    for (int i = 0; i < 25; ++i) {
        auto* medal = ui::WindowCast<ui::CMedal>(cabinet->FindChild(TString::Format("Medal_%.2d", i), -1));
        ASSERT_NE(medal, nullptr) << i;
        EXPECT_EQ(medal->GetMedal(), i);
        EXPECT_EQ(Visible(medal), i == 7) << i;
    }

    // Over the medal the info box comes with its text; over the cabinet it
    // fades out in a third of a second.
    auto* info = Cached<ui::CMedalInfo>(Slot::MedalInfo);
    ASSERT_NE(info, nullptr);
    Manager().ShowMedalInfo(ui::WindowCast<ui::CMedal>(cabinet->FindChild("Medal_07", -1)));
    EXPECT_TRUE(info->IsVisible());
    EXPECT_EQ(Label(info, "Text_Medal"), MedalText(*info, 7));
    static_cast<ui::IWindow*>(cabinet)->OnMouseMove(TPoint{5, 5});
    // 400 ms, just over the third of a second the box needs.
    Frames(4, 100, {Slot::MedalInfo});
    EXPECT_FALSE(info->IsVisible());

    Press(cabinet, "Button_Back");
    Frames(11, 100, {Slot::Medals});
    EXPECT_FALSE(cabinet->IsVisible());
}

// Every medal has its place on the board, named, earned or not; an earned
// medal covers its place.
TEST_F(MedalsTest, TheCabinetShowsEveryMedalsPlaceWithItsName)
{
    auto* cabinet = OpenWithMedalEarned<ui::CMedals>(7, &ui::CWindowManager::OpenMedals, Slot::Medals);
    ASSERT_NE(cabinet, nullptr);
    const TRect board = cabinet->FindChild("Bitmap_Cabinet", -1)->GetScreenRect();
    const TRect back = cabinet->FindChild("Button_Back", -1)->GetScreenRect();
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        TWindow* place = cabinet->FindChild(TString::Format("Bitmap_MedalSlot%.2d", i), -1);
        TWindow* name = cabinet->FindChild(TString::Format("Text_Medal_%.2d", i), -1);
        ASSERT_NE(place, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(Visible(place));
        EXPECT_TRUE(Visible(name));
        EXPECT_EQ(Label(cabinet, TString::Format("Text_Medal_%.2d", i).CStr()), MedalText(*cabinet, i));
        const TRect medal = cabinet->FindChild(TString::Format("Medal_%.2d", i), -1)->GetScreenRect();
        // Medal and place share their top left corner, which is what lets an earned medal cover
        // its place.
        EXPECT_EQ(medal.mLeft, place->GetScreenRect().mLeft);
        EXPECT_EQ(medal.mTop, place->GetScreenRect().mTop);
        // On the board, and clear of the Back button.
        const TRect text = name->GetScreenRect();
        EXPECT_TRUE(text.mLeft >= board.mLeft && text.mRight <= board.mRight && text.mBottom <= board.mBottom);
        // The name may lie above the Back button or to either side of it; one of the three is
        // enough.
        EXPECT_TRUE(text.mBottom <= back.mTop || text.mRight <= back.mLeft || text.mLeft >= back.mRight);
    }
}

// The medal is 20 by 20 and the box 80 high, and positions are measured from the medal's centre.
// Up centres the box and leaves 20 pixels: 400 - 120 = 280 and 300 - 20 - 80 = 200. Left gives 400
// - 20 - 240 = 140, Right 100 + 20 = 120, both with the top at 30 - 40 = -10, so a side placement
// may hang over the top edge. At 680 the centred box would end at 800 and is refused; at 679 it
// ends at 799 and fits.
TEST_F(MedalsTest, TheInfoBoxTakesTheFirstPlacementThatFits)
{
    Manager().OpenMedals(nullptr);
    auto* info = Cached<ui::CMedalInfo>(Slot::MedalInfo);
    ASSERT_NE(info, nullptr);
    auto* medal = Place(new ui::CMedal, mMain, 0, 0, 20, 20);
    medal->SetMedal(3);
    const struct {
        int mCx;
        int mCy;
        int mWidth;
        const char* mPointer;
        int mLeft;
        int mTop;
    } cases[] = {
        {400, 300, 240, "Bitmap_MedalInfo_Up", 280, 200},
        // At the top edge: left when there is room, else right.
        {400, 30, 240, "Bitmap_MedalInfo_Left", 140, -10},
        {100, 30, 240, "Bitmap_MedalInfo_Right", 120, -10},
        // Room above, but the box would reach the right edge.
        {680, 300, 240, "Bitmap_MedalInfo_Left", 420, 260},
        {679, 300, 240, "Bitmap_MedalInfo_Up", 559, 200},
        // Too wide for either side: below.
        {400, 30, 500, "Bitmap_MedalInfo_Down", 150, 110},
    };
    for (const auto& c : cases) {
        // Size and position come before SetMedal, which works out the placement from them.
        info->SetSize(c.mWidth, 80);
        medal->MoveTo(c.mCx - 10, c.mCy - 10);
        info->SetMedal(medal);
        EXPECT_EQ(info->GetRect().mLeft, c.mLeft) << c.mCx << "," << c.mCy;
        EXPECT_EQ(info->GetRect().mTop, c.mTop) << c.mCx << "," << c.mCy;
        for (const char* pointer : {"Bitmap_MedalInfo_Left", "Bitmap_MedalInfo_Up", "Bitmap_MedalInfo_Right",
                                    "Bitmap_MedalInfo_Down"}) {
            // Just the pointer that matches the placement shows; the other three must be switched
            // off again after the previous case.
            EXPECT_EQ(Visible(info->FindChild(pointer, -1)), std::string(pointer) == c.mPointer)
                << c.mCx << "," << c.mCy << " " << pointer;
        }
    }
}

// The script makes the three windows bare, without children, so each lookup of a part fails. The
// windows must go on working and name the missing part in the log.
TEST_F(MedalsTest, AMissingChildIsLoggedAndSkipped)
{
    Run("CMedals{ name = 'Medals', w = 100, h = 100 }()\n"
        "CMedalInfo{ name = 'MedalInfo', w = 100, h = 40 }()\n"
        "CMedalAchieved{ name = 'MedalAchieved', w = 100, h = 40 }()");
    auto* cabinet = ui::WindowCast<ui::CMedals>(Manager().CacheWindow(Slot::Medals));
    auto* info = ui::WindowCast<ui::CMedalInfo>(Manager().CacheWindow(Slot::MedalInfo));
    auto* popup = ui::WindowCast<ui::CMedalAchieved>(Manager().CacheWindow(Slot::MedalAchieved));
    ASSERT_NE(cabinet, nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    cabinet->Refresh();
    // The second refresh repeats the failed lookups, so that the log can show the message isn't
    // repeated.
    cabinet->Refresh();
    auto* medal = Place(new ui::CMedal, mMain, 300, 300, 20, 20);
    info->SetMedal(medal);
    info->Show();
    popup->Enqueue(1);
    Frames(20, 100, {Slot::MedalAchieved, Slot::MedalInfo, Slot::Medals});
    EXPECT_TRUE(popup->IsVisible());
    // Without a container there is no board to be over, so the popup shows but doesn't hold the
    // mouse.
    EXPECT_FALSE(popup->IsMouseOver());
    const std::string log = Log();
    EXPECT_NE(log.find("Medal cabinet: the layout has no medal \"Medal_00\"."), std::string::npos) << log;
    // First and last occurrence coincide when there is just one. They would also match with none,
    // which the check before this rules out.
    EXPECT_EQ(log.find("Medal_00"), log.rfind("Medal_00")) << "logged once";
    EXPECT_NE(log.find("Medal info: the layout has no \"Text_Medal\"."), std::string::npos) << log;
    EXPECT_NE(log.find("Medal popup: the layout has no \"MedalAchievedContainer\"."), std::string::npos) << log;
}

TEST_F(MedalsTest, ThePreviewScreenCompletesItsFadeInOneLongFrameAndStandsStillUnderTheQuitDialog)
{
    auto* screen = OpenWithMedalEarned<ui::CForeglance>(4, &ui::CWindowManager::OpenForeglance, Slot::Foreglance);
    ASSERT_NE(screen, nullptr);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Visible(screen->FindChild(TString::Format("Medal_%.2d", i), -1)), i == 4) << i;
    // Unlike the main menu, which counts a stall as an ordinary frame, this screen takes the whole
    // 3 s at once, and the fade stops at 1.
    Frames(1, 3000, {Slot::Foreglance});
    EXPECT_EQ(screen->GetFade(), 1.0f);

    Press(screen, "Button_Back");
    Manager().OpenQuit(nullptr);
    // A second would be enough to finish the fade-out that Back has started, but the visible quit
    // dialog holds it at full.
    Frames(10, 100, {Slot::Foreglance});
    EXPECT_EQ(screen->GetFade(), 1.0f);
    TWindow* quit = Manager().GetCached(Slot::Quit);
    // Clearing the flag hides the dialog directly, without going through its buttons or its own
    // fade.
    quit->SetFlags(quit->GetFlags() & ~kWindowVisible);
    Frames(5, 100, {Slot::Foreglance});
    EXPECT_NEAR(screen->GetFade(), 0.5f, 1e-3f);
    // With the five frames before, this makes 1.1 s, just past the one-second fade-out, after
    // which the main menu is opened.
    Frames(6, 100, {Slot::Foreglance});
    EXPECT_NE(Cached<ui::CMainMenu>(Slot::MainMenu), nullptr) << Log();
}

} // namespace

// The estate map: parts, outline, arrow and nobles by the reached level, the
// level popup's placement, the estate medals and the ways off the map.
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/between/metastructurechateau.h"
#include "game/ui/between/metastructurefireworks.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/betweenfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Checks the estate map by writing the player's progress, opening the map through the manager and
// running timed frames until fades, arrow, medals or fireworks have got where the test wants them.
// OpenMap stores "reached" before it opens the map, because the map's parts follow that value.
// MapFrames steps the map together with the medal popup; tests that need the message box or the
// fireworks step those themselves. The tests that leave the map follow on into the screen the
// choice leads to.
class MetaStructureTest : public TBetweenTest {
protected:
    ui::CMetaStructure* OpenMap(int reached, int completed = -1)
    {
        Player().SetInt("reached", reached);
        Manager().OpenProgressMap(completed);
        return Map();
    }

    // %.2d pads the number to two digits, so part 5 is looked up as Chateau05. Map() is used
    // unchecked and must be open.
    TWindow* Child(const char* format, int number)
    {
        return Map()->FindChild(TString::Format(format, number), -1);
    }

    // At the default 17 ms a frame, 70 frames make 1.19 s, which the tests use to get through one
    // fade.
    void MapFrames(int count, unsigned milliseconds = 17)
    {
        Frames(count, milliseconds, {Slot::MetaStructure, Slot::MedalAchieved});
    }
};

struct TReachedCase {
    int mReached;
    // 0 none, 1 up-right, 2 up.
    int mArrow;
    // Nobles fully shown; the one after them glows, so 2 shows Noble01 and Noble02 and lights
    // NobleGlow03.
    int mNobles;
};

TEST_F(MetaStructureTest, PartsOutlineArrowAndNoblesFollowTheReachedLevel)
{
    // Start, middle and end of the estate: at 35 there is no part 36 to outline, so no arrow is
    // due either.
    for (const TReachedCase& c : {TReachedCase{0, 1, 0}, TReachedCase{13, 2, 2}, TReachedCase{35, 0, 6}}) {
        SCOPED_TRACE(c.mReached);
        ui::CMetaStructure* map = OpenMap(c.mReached);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(Visible(map));
        for (int part = 1; part <= 35; ++part) {
            EXPECT_EQ(Visible(Child("Chateau%.2d", part)), part <= c.mReached) << part;
            EXPECT_EQ(Visible(Child("ChateauShadow%.2d", part)), part == c.mReached + 1) << part;
        }
        TWindow* up = map->FindChild("Bitmap_Arrow_Up", -1);
        TWindow* upRight = map->FindChild("Bitmap_Arrow_UpRight", -1);
        EXPECT_EQ(Visible(upRight), c.mArrow == 1);
        EXPECT_EQ(Visible(up), c.mArrow == 2);
        if (c.mArrow != 0) {
            const TRect outline = Child("ChateauShadow%.2d", c.mReached + 1)->GetRect();
            // The arrow aims at the middle of the outline. With a centre of (100, 100) and an
            // arrow 40 wide, the up arrow starts at (78, 97) and moves to (78, 103), while the
            // up-right one starts at (56, 97) and moves to (50, 103).
            const int cx = outline.mLeft + (outline.mRight - outline.mLeft) / 2;
            const int cy = outline.mTop + (outline.mBottom - outline.mTop) / 2;
            const int arrow = upRight->GetWidth();
            const TPoint from = map->GetArrowFrom();
            const TPoint to = map->GetArrowTo();
            if (c.mArrow == 2) {
                EXPECT_EQ(from.x, cx - arrow / 2 - 2);
                EXPECT_EQ(to.x, from.x);
            } else {
                EXPECT_EQ(from.x, cx - arrow - 4);
                EXPECT_EQ(to.x, from.x - 6);
            }
            EXPECT_EQ(from.y, cy - 3);
            EXPECT_EQ(to.y, from.y + 6);
            // Half a second later the arrow has bounced to the far end.
            MapFrames(1, 250);
            MapFrames(1, 250);
            TWindow* shown = c.mArrow == 2 ? up : upRight;
            EXPECT_EQ(shown->GetRect().mLeft, to.x);
            EXPECT_EQ(shown->GetRect().mTop, to.y);
        }
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(Visible(Child("Noble%.2d", k)), k - 1 < c.mNobles) << k;
            EXPECT_EQ(Visible(Child("NobleGlow%.2d", k)), k - 1 == c.mNobles) << k;
        }
        Manager().OpenMainMenu();
    }
}

// Done, next or locked, each part's place shows which and names its level,
// under the part and clear of the row below.
TEST_F(MetaStructureTest, EachPartsPlaceNamesItsLevelAndLocksTheLevelsNotOpenYet)
{
    for (int reached : {0, 13, 35}) {
        SCOPED_TRACE(reached);
        ASSERT_NE(OpenMap(reached), nullptr);
        for (int part = 1; part <= 35; ++part) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(Visible(Child("Bitmap_Plot%.2d", part)));
            // At 13 reached, part 14 is open and 15 is the first locked; at 35 no lock remains.
            EXPECT_EQ(Visible(Child("Bitmap_Lock%.2d", part)), part > reached + 1);
            TWindow* name = Child("Text_Part%.2d", part);
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(Visible(name));
            EXPECT_EQ(Label(Map(), TString::Format("Text_Part%.2d", part).CStr()), "Level " + std::to_string(part));
            const TRect place = Child("Chateau%.2d", part)->GetRect();
            EXPECT_GE(name->GetRect().mTop, place.mBottom);
            // The part seven further on stands in the row below, as 10 does under 3; parts 29 to
            // 35 form the last row and have none.
            if (part + 7 <= 35) {
                EXPECT_LE(name->GetRect().mBottom, Child("Chateau%.2d", part + 7)->GetRect().mTop);
            }
        }
        Manager().OpenMainMenu();
    }
}

TEST_F(MetaStructureTest, RoyalSealsShowOnTheirParts)
{
    Finish(1, 900, true);
    Finish(2, 500, false);
    OpenMap(2);
    EXPECT_TRUE(Visible(Child("Bitmap_RoyalSeal%.2d", 1)));
    // Part 2 is finished without its seal and part 3 isn't finished, two different reasons for a
    // hidden seal.
    EXPECT_FALSE(Visible(Child("Bitmap_RoyalSeal%.2d", 2)));
    EXPECT_FALSE(Visible(Child("Bitmap_RoyalSeal%.2d", 3)));
    EXPECT_EQ(Label(Map(), "Text_CareerBonus"), "Career points: 1,400");
}

struct TPlacementCase {
    const char* mName;
    TRect mTarget;
    const char* mPointer;
    TPoint mPlace;
};

// The popup is placed from the target's centre: above it first, then to its left, then to its
// right, with 20 pixels of gap. Above the target at the top edge it would begin at 20 - h - 20,
// off the screen, so left is taken; in the corner left would begin at 20 - w - 20, so right is.
TEST_F(MetaStructureTest, TheLevelPopupTakesTheFirstPlacementThatFits)
{
    OpenMap(3);
    auto* info = Cached<ui::CMetaStructureLevelInfo>(Slot::MetaStructureLevelInfo);
    ASSERT_NE(info, nullptr);
    const int w = info->GetWidth();
    const int h = info->GetRect().mBottom - info->GetRect().mTop;
    // At the right edge a popup above the target would reach to 780 + w / 2, past the 800 pixel
    // border once it is wider than 40, so it goes left.
    const TPlacementCase cases[] = {
        {"above", {380, 300, 420, 340}, "Bitmap_LevelInfo_Up", {400 - w / 2, 320 - h - 20}},
        {"left at the top edge", {380, 0, 420, 40}, "Bitmap_LevelInfo_Left", {400 - w - 20, 20 - h / 2}},
        {"right at the top-left corner", {0, 0, 40, 40}, "Bitmap_LevelInfo_Right", {40, 20 - h / 2}},
        {"left at the right edge", {760, 300, 800, 340}, "Bitmap_LevelInfo_Left", {780 - w - 20, 320 - h / 2}},
    };
    for (const TPlacementCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // Recorder takes a size where the case holds edges, hence the subtractions. The target is
        // a child of the map and lives for one round.
        TWindow* target = Recorder("Target", Map(), c.mTarget.mLeft, c.mTarget.mTop,
                                   c.mTarget.mRight - c.mTarget.mLeft, c.mTarget.mBottom - c.mTarget.mTop);
        info->PlaceBeside(target);
        EXPECT_EQ(info->GetRect().mLeft, c.mPlace.x);
        EXPECT_EQ(info->GetRect().mTop, c.mPlace.y);
        for (const char* pointer :
             {"Bitmap_LevelInfo_Left", "Bitmap_LevelInfo_Up", "Bitmap_LevelInfo_Right", "Bitmap_LevelInfo_Down"})
            EXPECT_EQ(Visible(info->FindChild(pointer, -1)), std::string(pointer) == c.mPointer) << pointer;
        delete target;
    }
}

TEST_F(MetaStructureTest, TheLevelPopupTellsAPlayedLevelsRecordOrTheNextLevelsMessage)
{
    Finish(1, 1234, true);
    OpenMap(1);
    auto* info = Cached<ui::CMetaStructureLevelInfo>(Slot::MetaStructureLevelInfo);
    info->SetLevel(1);
    EXPECT_EQ(Label(info, "Text_Level"), "Level 1");
    EXPECT_EQ(Label(info, "Text_BestScore"), "Best score: 1,234");
    EXPECT_TRUE(Visible(info->FindChild("Text_RoyalSealReached", -1)));
    EXPECT_FALSE(Visible(info->FindChild("Text_RoyalSealNotReached", -1)));
    EXPECT_FALSE(Visible(info->FindChild("Text_NobleMessage", -1)));

    // Setting a second level on the same popup also checks that the lines of the first go away.
    info->SetLevel(2);
    EXPECT_TRUE(Visible(info->FindChild("Text_NobleMessage", -1)));
    EXPECT_EQ(Label(info, "Text_NobleMessage"), info->LookupString("IDS_LEVEL02_START").CStr());
    for (const char* hidden : {"Text_BestScore", "Text_BestTime", "Text_RoyalSealReached", "Text_RoyalSealNotReached"})
        EXPECT_FALSE(Visible(info->FindChild(hidden, -1))) << hidden;
}

TEST_F(MetaStructureTest, CourtMedalsAreAwardedOnceForTheExactLevelAfterThreeSeconds)
{
    OpenMap(6);
    auto* popup = Cached<ui::CMedalAchieved>(Slot::MedalAchieved);
    ASSERT_NE(popup, nullptr);
    // 17 frames of 170 ms come to 2.89 s, just short of the three seconds; two more make 3.23 s.
    MapFrames(17, 170);
    EXPECT_FALSE(Player().HasMedal(16));
    MapFrames(2, 170);
    EXPECT_TRUE(Player().HasMedal(16));
    EXPECT_TRUE(Visible(popup) || !popup->GetQueue().empty());
    EXPECT_GE(mEvents.Count(tutorials::kEventProgressMapShown), 1);

    // Back on the map at the same level: nothing new.
    Manager().OpenMainMenu();
    OpenMap(6);
    popup = Cached<ui::CMedalAchieved>(Slot::MedalAchieved);
    MapFrames(20, 170);
    EXPECT_TRUE(popup->GetQueue().empty());
    EXPECT_FALSE(Visible(popup));

    // Level 7 reached without having seen the map at 6 awards nothing.
    Player().SetMedal(16, false);
    Manager().OpenMainMenu();
    OpenMap(7);
    // These 3.4 s would bring the medal of level 6 if having passed it were enough; the level has
    // to match exactly.
    MapFrames(20, 170);
    EXPECT_FALSE(Player().HasMedal(16));
    EXPECT_FALSE(Player().HasMedal(17));
}

// Each court medal's popup names the level whose finish earns it.
TEST_F(MetaStructureTest, EachCourtMedalNamesTheLevelThatEarnsIt)
{
    // Medals fall six levels apart up to 30, and the last comes at 34, one short of the final
    // level.
    for (const auto& [level, medal] : {std::pair{6, 16}, std::pair{12, 17}, std::pair{18, 18}, std::pair{24, 19},
                                       std::pair{30, 20}, std::pair{34, 21}}) {
        SCOPED_TRACE(level);
        Manager().OpenMainMenu();
        OpenMap(level);
        auto* popup = Cached<ui::CMedalAchieved>(Slot::MedalAchieved);
        ASSERT_NE(popup, nullptr);
        // Sixty frames are 10.2 s at most, and the loop stops once the popup shows, which may be
        // some time after the award at three seconds.
        for (int frame = 0; frame < 60 && !Visible(popup); ++frame)
            MapFrames(1, 170);
        EXPECT_TRUE(Player().HasMedal(medal));
        ASSERT_TRUE(Visible(popup));
        EXPECT_EQ(Label(popup, "Text_Message"), "Finish level " + std::to_string(level));
    }
}

TEST_F(MetaStructureTest, APartClickEndsInTheLoadOfItsLevel)
{
    OpenMap(3);
    MapFrames(70);
    TWindow* part = Child("Chateau%.2d", 2);
    // Mouse takes screen coordinates, so the screen rectangle is used; 5 pixels in lies inside the
    // part.
    const TRect rect = part->GetScreenRect();
    Mouse(8, rect.mLeft + 5, rect.mTop + 5);
    EXPECT_TRUE(Visible(Manager().GetCached(Slot::MetaStructureLevelInfo)));
    Mouse(5, rect.mLeft + 5, rect.mTop + 5);
    // The click just records where to go; the load screen appears once the frames below have run
    // the fade-out.
    EXPECT_EQ(Map()->GetNextAction(), ui::CMetaStructure::kNextLevel);
    EXPECT_GE(mEvents.Count(tutorials::kEventProgressMapHidden), 1);
    MapFrames(70);
    ui::CLoad* load = Load();
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(Visible(load));
    RunLoad();
    EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), 2);
}

TEST_F(MetaStructureTest, TheButtonsLeadToTheirScreensAfterTheFade)
{
    struct TCase {
        const char* mButton;
        int32_t mAction;
    };
    for (const TCase& c : {TCase{"Button_MainMenu", ui::CMetaStructure::kNextMainMenu},
                           TCase{"Button_MetaReward", ui::CMetaStructure::kNextReward},
                           TCase{"Button_Continue", ui::CMetaStructure::kNextContinue}}) {
        SCOPED_TRACE(c.mButton);
        Manager().OpenMainMenu();
        OpenMap(2);
        MapFrames(70);
        // The next test shows that Button_Continue is hidden without a checkpoint; pressing it
        // here regardless covers what the map does should it be triggered.
        Press(Map(), c.mButton);
        EXPECT_EQ(Map()->GetNextAction(), c.mAction);
        MapFrames(30);
        // After 30 frames, 0.51 s, the map must still be there, fading; the other 40 bring it to
        // 1.19 s and the change of screen.
        ASSERT_NE(Map(), nullptr);
        MapFrames(40);
        switch (c.mAction) {
        case ui::CMetaStructure::kNextMainMenu:
            EXPECT_NE(Manager().GetCached(Slot::MainMenu), nullptr);
            break;
        case ui::CMetaStructure::kNextReward:
            EXPECT_TRUE(Visible(Manager().GetCached(Slot::MetaReward)));
            break;
        default:
            // With no checkpoint stored there is nothing to continue: the
            // load screen hands back to the map instead of a black screen.
            ASSERT_NE(Load(), nullptr);
            EXPECT_FALSE(Visible(Load()));
            EXPECT_TRUE(Visible(Map()));
            break;
        }
    }
}

TEST_F(MetaStructureTest, ContinueIsOfferedForAStoredCheckpointAndResumesItsLevel)
{
    OpenMap(2);
    MapFrames(70);
    EXPECT_FALSE(Visible(Map()->FindChild("Button_Continue", -1)));

    // Level 3 is left with a checkpoint, as the pause menu leaves it, and
    // played on a little after the save.
    Manager().OpenMainMenu();
    Manager().OpenLoadScreen(3, false);
    RunLoad();
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    // 1234 goes into the checkpoint and 99 replaces it in the running level afterwards, so reading
    // 1234 after the load proves that the saved state was restored.
    level.mBudget.mMoney = 1234;
    ASSERT_TRUE(engine::GetGameEngine().SaveCheckpoint());
    Player().SetInt("checkpoint", 1);
    Player().SetInt("checklevel", 0);
    level.mBudget.mMoney = 99;

    Manager().OpenProgressMap(-1);
    MapFrames(70);
    ASSERT_TRUE(Visible(Map()->FindChild("Button_Continue", -1)));
    Press(Map(), "Button_Continue");
    MapFrames(70);
    ASSERT_NE(Load(), nullptr);
    RunLoad();
    // The level screen comes straight back with the saved level and its
    // number, which its records and "reached" are kept under.
    ASSERT_NE(Manager().GetLevel(), nullptr);
    EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), 3);
    EXPECT_EQ(engine::CGameEngine::GetLevel()->mBudget.mMoney, 1234);

    // A profile without a checkpoint is offered none.
    Player().SetInt("checkpoint", 0);
    Manager().OpenProgressMap(-1);
    MapFrames(70);
    EXPECT_FALSE(Visible(Map()->FindChild("Button_Continue", -1)));
}

// A click on the part of the level left with a checkpoint asks first:
// Yes goes on from the checkpoint, No starts the level over and lets the
// checkpoint go; another level's part starts its level without a word.
TEST_F(MetaStructureTest, ThePartOfALevelLeftWithACheckpointAsksWhetherToResume)
{
    struct TCase {
        const char* mWhat;
        // Format of the part's window name: with 2 reached, part 3 is still an outline and part 2
        // is built.
        const char* mWindow;
        int mPart;
        int mAnswer;
        bool mAsked;
        // Money expected after the load; -1 asks merely for something other than the saved 1234,
        // whatever the level starts with.
        int32_t mMoney;
        int mCheckpoint;
    };
    const TCase cases[] = {
        // The level's outline, as the player reached it; -1: not looked at.
        {"resumed", "ChateauShadow%.2d", 3, ui::CMessagebox::kYes, true, 1234, -1},
        {"started over", "ChateauShadow%.2d", 3, ui::CMessagebox::kNo, true, -1, 0},
        {"another level", "Chateau%.2d", 2, 0, false, -1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Level 3 is left with a checkpoint, as the pause menu leaves it.
        Manager().OpenMainMenu();
        // Each case saves its checkpoint afresh, since the one before may have let it go.
        Manager().OpenLoadScreen(3, false);
        RunLoad();
        engine::CGameEngine::GetLevel()->mBudget.mMoney = 1234;
        ASSERT_TRUE(engine::GetGameEngine().SaveCheckpoint());
        Player().SetInt("checkpoint", 1);
        Player().SetInt("checklevel", 0);

        OpenMap(2);
        MapFrames(70);
        TWindow* part = Child(c.mWindow, c.mPart);
        ASSERT_TRUE(Visible(part));
        const TRect rect = part->GetScreenRect();
        Mouse(8, rect.mLeft + 5, rect.mTop + 5);
        Mouse(5, rect.mLeft + 5, rect.mTop + 5);
        auto* box = Cached<ui::CMessagebox>(Slot::Messagebox);
        EXPECT_EQ(Visible(box), c.mAsked);
        if (c.mAsked) {
            ASSERT_NE(box, nullptr);
            // Nothing leaves the map until the player has answered.
            Frames(70, 17, {Slot::MetaStructure, Slot::Messagebox});
            // 70 frames would be long enough to leave the map, so its presence shows that the
            // question holds it back.
            ASSERT_NE(Map(), nullptr);
            EXPECT_EQ(Load(), nullptr);
            Press(box, c.mAnswer == ui::CMessagebox::kYes ? "Button_Message_Yes" : "Button_Message_No");
            Frames(30, 17, {Slot::MetaStructure, Slot::Messagebox});
        }
        MapFrames(70);
        ASSERT_NE(Load(), nullptr);
        RunLoad();
        EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), c.mPart);
        if (c.mMoney >= 0) {
            EXPECT_EQ(engine::CGameEngine::GetLevel()->mBudget.mMoney, c.mMoney);
        } else {
            EXPECT_NE(engine::CGameEngine::GetLevel()->mBudget.mMoney, 1234);
        }
        if (c.mCheckpoint >= 0) {
            EXPECT_EQ(Player().GetInt("checkpoint", 0), c.mCheckpoint);
        }
    }
}

TEST_F(MetaStructureTest, FireworksGoUpOverThePartJustBuilt)
{
    OpenMap(4, 4);
    auto* fireworks = ui::WindowCast<ui::CMetaStructureFireworks>(Map()->FindChild("Fireworks", -1));
    ASSERT_NE(fireworks, nullptr);
    EXPECT_FALSE(fireworks->IsIdle());
    TSoundRecorder sounds;
    Frames(110, 17, {Slot::MetaStructure, Slot::MedalAchieved});
    // 110 frames, 1.87 s, pass without the sound; the next 20, 0.34 s, in which the fireworks'
    // timer is called directly, must bring it once.
    EXPECT_EQ(sounds.Count("play LVLU"), 0);
    for (int i = 0; i < 20; ++i) {
        Frame(17);
        fireworks->OnTimer();
    }
    EXPECT_EQ(sounds.Count("play LVLU"), 1);
    // The cap of 400 frames, 6.8 s, keeps a show that doesn't end from hanging the test; IsIdle is
    // checked again after the loop.
    for (int i = 0; i < 400 && !fireworks->IsIdle(); ++i) {
        Frame(17);
        fireworks->OnTimer();
        for (int r = 0; r < 2; ++r) {
            const auto& rocket = fireworks->GetRocket(r);
            // Picks out a rocket that has left its start but not begun to burst, from phase 0.5
            // on; it must then be inside x 190 to 280 and y 140 to 200.
            if (fireworks->GetPhase() >= 0.5f && rocket.mBurstFrame == 0 && rocket.mBurstTime == 0.0f
                && rocket.mX != rocket.mStartX) {
                EXPECT_GE(rocket.mX, 190.0f);
                EXPECT_LE(rocket.mX, 280.0f);
                EXPECT_GE(rocket.mY, 140.0f);
                EXPECT_LE(rocket.mY, 200.0f);
            }
        }
    }
    EXPECT_TRUE(fireworks->IsIdle());
    EXPECT_FALSE(Visible(fireworks));
}

} // namespace

/*
 * Builds a level flow panel that a test drives by direct calls. SetUp fills the level data and
 * strings before any window exists; OpenFlow then starts the level, makes the windows from script
 * and sets mFlow. Press and FlowFrames use mFlow unchecked, so OpenFlow has to come first.
 * BuildHouse and SetElapsedMonths change the level beneath the panel, and Text and Shown read its
 * widgets back.
 */
#pragma once
// The level flow panel on the fixture level: its window script with every
// child it binds, the labels it looks up, the game's score multipliers, a
// player profile, and buildings built by the player or standing from the
// level file.
#include "core/windows/text.h"
#include "game/engine/profiles.h"
#include "game/ui/level/levelflow.h"
#include "game/ui/level/levelflyingscores.h"
#include "game/ui/widgets/button.h"
#include "tests/game/ui/levelfixture.h"

class TLevelFlowTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-made level.
        if (HasFatalFailure())
            return;
        AddType<ui::CLevelFlow>();
        AddType<ui::CButton>();
        AddType<ui::CLevelFlyingScores>();
        LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                     {"IDS_NUMBER_LOCALITATION_FORMAT_THOUSANDS", "%%d,%%.3d"},
                     {"IDS_MONEY_LOCALITATION_FORMAT_TENS", "%%d coins"},
                     {"IDS_LEVELFLOW_TIME_BONUS", "Time *"},
                     {"IDS_LEVELFLOW_APPEAL", "Appeal *"},
                     {"IDS_LEVELFLOW_GET_ROYAL_SEAL_OF_QUALITY_WITH_APPEAL", "Seal at * appeal"},
                     {"IDS_START", "Build me a house"},
                     {"IDS_WIN", "Well done"},
                     {"IDS_LOSE", "Too late"}});
        MakeAnimation("HOUS", 1, 60, 40, 0xFFC08040u, 30, 35);
        // BuildHouse passes the same 5 to Prepare, so the two must change together.
        mHouse = &DefineStructure("HOUS", 5, 2, 10, 50);
        mHouse->mPoints = 7;
        core::CLevel& data = LevelData();
        data.mRoyalSealOfQuality = 20;
        // The level data holds string ids, not the words: IDS_START has to match a key loaded
        // above to read "Build me a house". snprintf cuts an id that is too long for the field and
        // still ends it with a zero.
        std::snprintf(data.mFlow.mStartMessage, sizeof data.mFlow.mStartMessage, "IDS_START");
        std::snprintf(data.mFlow.mWinMessage, sizeof data.mFlow.mWinMessage, "IDS_WIN");
        std::snprintf(data.mFlow.mLoseMessage, sizeof data.mFlow.mLoseMessage, "IDS_LOSE");
        engine::CGameEngine::GetCore()->mTimeMultiplier = 10;
        engine::CGameEngine::GetCore()->mAppealMultiplier = 3;
    }

    void TearDown() override
    {
        // Covers a test that turned instant completion on itself; BuildHouse already turns it off
        // again.
        Engine().SetInstantCompletion(false);
        TLevelScreenTest::TearDown();
    }

    // The level screen with the panel over it, cached as the screen
    // manager keeps it.
    void OpenFlow()
    {
        StartLevel();
        OpenLevelScreen();
        // The score tokens fly inside the level view, as in the level screen.
        mManager->RunLuaString(mLevel, "CLevelFlyingScores{ name = 'LevelFlyingScores', w = 800, h = 600 }()\n");
        // Accept and Continue share one rectangle, and so do MainMenu and Replay, so a test tells
        // them apart by name and visibility, not by place.
        Run("CWindow{ name = 'Objectives', x = 600, y = 150, w = 200, h = 100 }()\n"
            "CLevelFlow{ name = 'LevelFlow', w = 800, h = 600,\n"
            "  Text{ name = 'Text_Royal_Appeal', w = 200, h = 20 },\n"
            "  Text{ name = 'Text_Royal_Points', w = 200, h = 20 },\n"
            "  Bitmap{ name = 'Bitmap_Royal', w = 20, h = 20 },\n"
            "  CWindow{ name = 'Papyrus_Clipper', x = 250, y = 45, w = 300, h = 400,\n"
            "    Text{ name = 'Text_Structures', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Structures_Value', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Time', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Time_Value', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Appeal', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Appeal_Value', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Total', w = 100, h = 20 },\n"
            "    Text{ name = 'Text_Total_Value', w = 100, h = 20 },\n"
            "    Bitmap{ name = 'Bitmap_Separator', w = 100, h = 2 } },\n"
            "  Bitmap{ name = 'Bitmap_Papyrus_Back', w = 300, h = 400 },\n"
            "  Bitmap{ name = 'Bitmap_Papyrus_Front', w = 300, h = 60 },\n"
            "  Bitmap{ name = 'Bitmap_RoyalSeal', w = 60, h = 60 },\n"
            "  Text{ name = 'Text_Seal_Description', w = 200, h = 20 },\n"
            "  Text{ name = 'Text_Chat_Bobble', w = 300, h = 60 },\n"
            "  Bitmap{ name = 'Bitmap_Chat_Bubble', w = 300, h = 60 },\n"
            "  Bitmap{ name = 'Bitmap_Noble', w = 100, h = 150 },\n"
            "  CButton{ name = 'Button_Accept', x = 350, y = 500, w = 100, h = 30 },\n"
            "  CButton{ name = 'Button_Continue', x = 350, y = 500, w = 100, h = 30 },\n"
            "  CButton{ name = 'Button_TryAgain', x = 250, y = 500, w = 100, h = 30 },\n"
            "  CButton{ name = 'Button_MainMenu', x = 450, y = 500, w = 100, h = 30 },\n"
            "  CButton{ name = 'Button_Replay', x = 450, y = 500, w = 100, h = 30 } }()\n");
        using Slot = ui::CWindowManager::Slot;
        for (Slot slot : {Slot::LevelFlow, Slot::Objectives})
            ui::GetWindowManager().CacheWindow(slot);
        mFlow = Find<ui::CLevelFlow>("LevelFlow");
        // A failure here leaves only OpenFlow; the calling test goes on with a null mFlow unless
        // it checks HasFatalFailure.
        ASSERT_NE(mFlow, nullptr);
    }

    engine::CProfile* CreateProfile()
    {
        engine::CProfiles& profiles = Engine().GetProfiles();
        // gtest's ASSERT macros work only in functions returning void, so a failure is recorded
        // here and the current profile is returned all the same.
        EXPECT_TRUE(profiles.CreateProfile("Ann"));
        return profiles.GetCurrentProfile();
    }

    // A house the player places and builds to the end.
    engine::CLevelMapStructure* BuildHouse(int x, int y)
    {
        engine::CLevelMapStructure* house = Prepare(5);
        EXPECT_EQ(Level().TryPlaceStructure(house, TPoint{x, y}), engine::CLevel::kDone);
        SetConfig("cheatmode", "1");
        Engine().SetInstantCompletion(true);
        // Stops at the first frame that finds the house complete, and after three frames (48 ms of
        // manual time) at the latest, so a house that never completes fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 3 && !house->IsComplete(); ++i) {
            AdvanceManualTime(16);
            Engine().Update();
        }
        Engine().SetInstantCompletion(false);
        EXPECT_TRUE(house->IsComplete());
        return house;
    }

    // The level's clock stands at the month.
    static void SetElapsedMonths(float months) { Level().mBudget.mElapsedMonths = months; }

    std::string Text(const char* name)
    {
        const TText* text = Find<TText>(name);
        return text ? text->GetLabel().CStr() : std::string("<none>");
    }
    bool Shown(const char* name) { return ui::IsWindowVisible(Find(name)); }
    // Hands the button straight to the panel without looking at its visibility, so a hidden button
    // can be pressed too; check Shown first where that matters.
    void Press(const char* name) { mFlow->OnAction(Find(name)); }

    // Frames of the panel alone.
    void FlowFrames(int count, unsigned milliseconds = 16)
    {
        for (int i = 0; i < count; ++i) {
            Frame(milliseconds);
            // Called after Frame, so the panel's timer runs once for each frame: FlowFrames(10) is
            // ten calls, 160 ms in all.
            mFlow->OnTimer();
        }
    }

    core::CStructure* mHouse = nullptr;
    ui::CLevelFlow* mFlow = nullptr;
};

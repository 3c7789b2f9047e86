// Off-screen alarms for stuck sites and the fireworks of finished steps
// with what each says it stands for, on the fixture level.
#include "core/windows/text.h"
#include "game/engine/levelskunk.h"
#include "game/ui/level/levelskunk.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/structurefixture.h"

#include <string>
#include <vector>

namespace {

class AlarmsTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        // Three steps for one builder, the first two quick.
        DefineSite("ST01", 5, {{1.0f, {Needs(kBuil)}}, {1.0f, {Needs(kBuil)}}, {5.0f, {Needs(kBuil)}}});
        OpenScreen();
    }

    std::vector<TVec2> Alarms()
    {
        std::vector<TVec2> points;
        mAlarms->CollectAlarms(points);
        return points;
    }
};

TEST_F(AlarmsTest, AStuckSiteOutsideTheViewGetsAnIconAtTheEdge)
{
    engine::CLevelMapStructure* site = Build(5, 300, 300);
    ASSERT_NE(site, nullptr);
    SiteFrame(16);
    ASSERT_TRUE(site->HasMissingWorkers());
    // In view: no icon.
    EXPECT_TRUE(Alarms().empty());

    Level().SetViewOrigin(700, 0);
    std::vector<TVec2> points = Alarms();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].x, 740.0f);

    // A site that has its workers is not stuck.
    Workers().HireWorkers(kBuil, 1);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    SiteFrame(16);
    EXPECT_TRUE(Alarms().empty());
}

TEST_F(AlarmsTest, TheSkunkOutOfSightGetsAnIconAboveItsPointAtTheEdge)
{
    AddType<ui::CLevelSkunk>();
    Run("CLevelSkunk{ name = 'LevelSkunk', w = 48, h = 48 }()\n");
    ASSERT_TRUE(ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::LevelSkunk));
    auto* skunk = Find<ui::CLevelSkunk>("LevelSkunk");
    ASSERT_NE(skunk, nullptr);
    // A spot in the middle band of the view at the map's origin.
    Engine().GetRandom().Seed(7);
    skunk->ChooseSpot();
    ASSERT_NE(skunk->GetSpot().x, ui::CLevelSkunk::kNoSpot);
    // Not on the estate yet: nothing to point at.
    Level().SetViewOrigin(700, 0);
    EXPECT_TRUE(Alarms().empty());

    Level().mSkunk.mPresent = true;
    TPoint point{0, 0};
    skunk->GetScreenPoint(point);
    float y = static_cast<float>(point.y);
    if (y < 45.0f)
        y = 90.0f;
    else if (y > 515.0f)
        y = 470.0f;
    std::vector<TVec2> points = Alarms();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].x, 740.0f);
    EXPECT_FLOAT_EQ(points[0].y, y - 10.0f);

    // In sight it needs none.
    Level().SetViewOrigin(0, 0);
    skunk->GetScreenPoint(point);
    ASSERT_TRUE(point.x >= 0 && point.x < 800 && point.y >= 45 && point.y <= 515) << point.x << " " << point.y;
    EXPECT_TRUE(Alarms().empty());
}

TEST_F(AlarmsTest, IconsBlinkOncePerSecondAndFadeOutWithinHalfASecondOnceTheLevelIsWon)
{
    float highest = 0.0f;
    for (int i = 0; i < 8; ++i) {
        SiteFrame(125);
        highest = std::max(highest, mAlarms->GetBlink());
    }
    EXPECT_FLOAT_EQ(highest, 1.0f);
    Level().mObjectives.mAllCompleted = true;
    SiteFrame(250);
    EXPECT_FLOAT_EQ(mAlarms->GetAlpha(), 0.5f);
    SiteFrame(250);
    EXPECT_FLOAT_EQ(mAlarms->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(mAlarms->GetBlink(), 0.0f);
}

TEST_F(AlarmsTest, EachStepIsCelebratedOnceAndTwoStepsInOneShowOnlyOnce)
{
    LoadStrings({{"IDS_NUMBER_LOCALITATION_FORMAT_TENS", "%%d"},
                 {"IDS_LEVEL_STEP_COMPLETED", "Step * of * built"},
                 {"IDS_LEVEL_BUILDING_COMPLETED", "Finished!"}});
    engine::CLevelMapStructure* site = Build(5, 300, 300);
    ASSERT_NE(site, nullptr);
    const TSiteWindows windows = Windows(site);
    ui::CLevelStructureFireworks* fireworks = windows.mFireworks;
    mTicking = {windows.mStructure, fireworks};
    Workers().HireWorkers(kBuil, 1);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);

    TSoundRecorder sounds;
    bool playing = false;
    std::vector<int> startedAt;
    // What each show's badge says it stands for, as it shows.
    std::vector<std::string> said;
    const auto shownText = [&]() {
        for (const char* name : {"Text_Step_Completed", "Text_Building_Completed"}) {
            auto* text = ui::WindowCast<TText>(fireworks->FindChild(name, -1), &TText::Create);
            if (text && ui::IsWindowVisible(text))
                return std::string(text->GetLabel().CStr());
        }
        return std::string();
    };
    for (int i = 0; i < 400 && !site->IsComplete(); ++i) {
        SiteFrame(50);
        if (site->GetWorkers().empty())
            Workers().AssignWorkers(kBuil, site, 1);
        if (fireworks->IsPlaying() && !playing) {
            startedAt.push_back(site->GetPhaseIndex());
            said.push_back(shownText());
        }
        playing = fireworks->IsPlaying();
    }
    ASSERT_TRUE(site->IsComplete());
    // Step 1 started a show of 2.5 s; step 2 came 1 s later, during it, and
    // had none of its own. The completion has its show with rockets.
    EXPECT_EQ(startedAt, (std::vector<int>{1, 3}));
    EXPECT_EQ(said, (std::vector<std::string>{"Step 1 of 3 built", "Finished!"}));
    // Only the completed building's show is heard.
    EXPECT_EQ(sounds.Count("play BACM"), 1);
    ASSERT_TRUE(fireworks->IsPlaying());
    EXPECT_EQ(fireworks->GetRocket(0).mBurstFrame, 0);
    for (int i = 0; i < 200 && fireworks->IsPlaying(); ++i)
        SiteFrame(50);
    EXPECT_FALSE(fireworks->IsPlaying());
    EXPECT_EQ(fireworks->GetRocket(0).mBurstFrame, -1);
    EXPECT_EQ(fireworks->GetRocket(1).mBurstFrame, -1);
    EXPECT_EQ(fireworks->GetNextStep(), 4);
}

} // namespace

// The rain and the skunk over the fixture level: drops spawned and
// released, the rain's start, end and the level's end, its tint taking in
// the level's filter; the skunk's spot,
// the broom, strikes, jumps and its leaving.
#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/sound/sound.h"
#include "core/windows/text.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapskunk.h"
#include "game/ui/level/levelfilter.h"
#include "game/ui/level/levelrain.h"
#include "game/ui/level/levelskunk.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/levelfixture.h"
#include "tests/support/goldenimage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Changes = engine::CGameEngineChanges;

bool Same(TPoint a, TPoint b)
{
    return a.x == b.x && a.y == b.y;
}

class LevelHazardTest : public TLevelScreenTest {
protected:
    void SetUp() override
    {
        TLevelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        AddType<ui::CLevelRain>();
        AddType<ui::CLevelSkunk>();
        WriteImage("ui/drop.png", 2, 18, 0xFFC8D8F0u);
        core::CLevel& data = LevelData();
        data.mSkunk.mProbability = 100;
        data.mSkunk.mMaxOccurrences = 3;
        data.mSkunk.mMinDelay = 1000;
    }

    void Open()
    {
        StartLevel();
        OpenLevelScreen();
    }
    void MakeRain()
    {
        Run("CLevelRain{ name = 'LevelRain', w = 800, h = 600,\n"
            "  Bitmap{ name = 'Bitmap_Raindrop', image = 'ui/drop.png' } }()\n");
        mRain = Find<ui::CLevelRain>("LevelRain");
        ASSERT_NE(mRain, nullptr);
    }
    void MakeSkunk()
    {
        Run("CLevelSkunk{ name = 'LevelSkunk', w = 48, h = 48 }()\n");
        mSkunk = Find<ui::CLevelSkunk>("LevelSkunk");
        ASSERT_NE(mSkunk, nullptr);
    }

    // The engine's change record for this frame, heard by every observer.
    static void Tell(uint32_t flags)
    {
        Changes changes;
        changes.mFlags = flags;
        Engine().Notify(changes);
    }

    // Frames of the game's clock, the hazard windows stepping with it.
    void HazardFrames(int count, unsigned milliseconds = 16)
    {
        for (int i = 0; i < count; ++i) {
            AdvanceManualTime(milliseconds);
            Engine().GetClock().Update();
            ui::GetWindowManager().Update();
            for (TWindow* window : {static_cast<TWindow*>(mRain), static_cast<TWindow*>(mSkunk)}) {
                if (window)
                    window->OnTimer();
            }
        }
    }

    static engine::CLevelRain& Rain() { return Level().mRain; }
    static engine::CLevelSkunk& Hazard() { return Level().mSkunk; }

    // The skunk arrives as the engine reports it and starts walking.
    void Arrive()
    {
        Hazard().mPresent = true;
        Tell(Changes::kSkunkArrived);
        HazardFrames(1);
        ASSERT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kWalking);
    }
    // The pointer in the middle of the places where its broom covers the
    // skunk.
    void PointAtSkunk()
    {
        TPoint point{0, 0};
        mSkunk->GetScreenPoint(point);
        int count = 0;
        int sumX = 0;
        int sumY = 0;
        for (int y = point.y - 200; y <= point.y + 200; y += 2) {
            for (int x = point.x - 200; x <= point.x + 200; x += 2) {
                if (mSkunk->ContainsPoint(TPoint{x, y}, false)) {
                    ++count;
                    sumX += x;
                    sumY += y;
                }
            }
        }
        ASSERT_GT(count, 0);
        MoveMouse(sumX / count, sumY / count);
    }
    void Swing() { static_cast<ui::IWindow*>(mSkunk)->OnMouseDown(TPoint{ui::GetCursor().mX, ui::GetCursor().mY}); }
    // Frames until the skunk's state changes.
    void UntilStateChanges(int limit = 200)
    {
        const int state = mSkunk->GetState();
        for (int i = 0; i < limit && mSkunk->GetState() == state; ++i)
            HazardFrames(1);
    }

    ui::CLevelRain* mRain = nullptr;
    ui::CLevelSkunk* mSkunk = nullptr;
};

} // namespace

TEST_F(LevelHazardTest, FullRainSpawnsFiveDropsAFrameWhileRecordsAreFreeAndReleasesThemBelowTheView)
{
    Open();
    // A window made while it rains shows the rain at once.
    Rain().mViewValue1 = 1.0f;
    Rain().mViewValue2 = 0.0f;
    MakeRain();
    EXPECT_TRUE(mRain->IsRaining());
    HazardFrames(1);
    EXPECT_NEAR(mRain->CountDrops(), 5, 1);
    HazardFrames(9);
    EXPECT_NEAR(mRain->CountDrops(), 50, 10);
    EXPECT_FLOAT_EQ(mRain->GetTint().mAlpha, 40.0f / 255.0f);

    for (engine::CLevelRain::TDrop& drop : Rain().mDrops) {
        drop.mInUse = true;
        drop.mY = 0.0f;
        drop.mVelocityX = drop.mVelocityY = 0.0f;
    }
    engine::CLevelRain::TDrop& last = Rain().mDrops[engine::CLevelRain::kDropCount - 1];
    last.mY = 790.0f;
    last.mVelocityY = 1200.0f;
    HazardFrames(1);
    EXPECT_EQ(mRain->CountDrops(), engine::CLevelRain::kDropCount - 1);
    EXPECT_FALSE(last.mInUse);
    HazardFrames(1);
    EXPECT_EQ(mRain->CountDrops(), engine::CLevelRain::kDropCount);
}

// While it rains, a filter of one colour that covers the rain's screen is
// laid by the rain's tint in the same pass, and the screen comes out as
// with the two drawn apart; a filter that leaves part of the screen, or a
// dry level, keeps the filter's own pass.
TEST_F(LevelHazardTest, RainTakesInAOneColourFilterThatCoversTheScreen)
{
    AddType<ui::CLevelFilter>();
    WriteImage("ui/filter.png", 4, 4, 0x12FFECC8u);
    Open();
    Rain().mViewValue1 = 1.0f;
    Rain().mViewValue2 = 0.0f;
    MakeRain();
    Run("CLevelFilter{ name = 'LevelFilter', w = 800, h = 600,\n"
        "  Bitmap{ name = 'Bitmap_Filter', image = 'ui/filter.png' } }()\n");
    auto* filter = Find<ui::CLevelFilter>("LevelFilter");
    ASSERT_NE(filter, nullptr);
    filter->SetSize(800, 600);
    // The screen's middle over grey, filter then rain, with or without the
    // two joined.
    const auto drawn = [&](bool joined) {
        mRain->SetFilter(joined ? filter : nullptr);
        filter->SetRain(joined ? mRain : nullptr);
        TRenderer* renderer = TRenderer::Instance();
        renderer->PushViewport(TRect(0, 0, 800, 600));
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TRect(0, 0, 800, 600), TColor(0.5f, 0.5f, 0.5f, 1), nullptr);
        filter->Draw();
        mRain->Draw();
        const uint32_t pixel = ReadBackBuffer(400, 300, 1, 1)[0];
        TPlatform::Instance()->EndDraw(false);
        renderer->EndDraw();
        renderer->PopViewport();
        return pixel;
    };
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 1)
                return false;
        }
        return true;
    };
    const uint32_t grey = 0xFF808080u;

    mRain->SetFilter(filter);
    EXPECT_TRUE(mRain->TakesFilter(nullptr));
    const uint32_t apart = drawn(false);
    EXPECT_NE(apart, grey);
    EXPECT_TRUE(near(drawn(true), apart)) << std::hex << drawn(true) << " " << apart;

    filter->MoveTo(8, 0);
    mRain->SetFilter(filter);
    EXPECT_FALSE(mRain->TakesFilter(nullptr));
    EXPECT_EQ(drawn(true), drawn(false));

    filter->MoveTo(0, 0);
    Tell(Changes::kRainStopped);
    HazardFrames(70, 100);
    ASSERT_FALSE(mRain->IsRaining());
    mRain->SetFilter(filter);
    EXPECT_FALSE(mRain->TakesFilter(nullptr));
    EXPECT_NE(drawn(true), grey);
}

TEST_F(LevelHazardTest, RainThickensOverAboutSevenSecondsThinsWhenItStopsAndAWinEndsOnlyItsSound)
{
    Open();
    MakeRain();
    EXPECT_FALSE(mRain->IsRaining());
    HazardFrames(5);
    EXPECT_EQ(mRain->CountDrops(), 0);

    Tell(Changes::kRainBegan);
    EXPECT_EQ(mEvents.Count(tutorials::kEventRainBegins), 1);
    EXPECT_TRUE(mRain->IsRaining());
    EXPECT_TRUE(mRain->GetAudio().IsPlaying());
    HazardFrames(10, 100);
    EXPECT_NEAR(Rain().mViewValue1, 0.15f, 1e-4f);
    // Thin rain spawns fewer drops: 0.15 squared of five per frame.
    EXPECT_EQ(mRain->CountDrops(), 0);
    HazardFrames(60, 100);
    EXPECT_EQ(Rain().mViewValue1, 1.0f);
    HazardFrames(5);
    const int drops = mRain->CountDrops();
    EXPECT_GT(drops, 0);

    Tell(Changes::kLevelWon);
    EXPECT_FALSE(mRain->GetAudio().IsPlaying());
    EXPECT_TRUE(mRain->IsRaining());
    // The drops go on falling at full strength: as many come as leave.
    HazardFrames(30);
    EXPECT_EQ(Rain().mViewValue1, 1.0f);
    EXPECT_NEAR(mRain->CountDrops(), drops, drops / 10 + 5);

    Tell(Changes::kRainStopped);
    EXPECT_EQ(Rain().mViewValue2, -0.15f);
    HazardFrames(70, 100);
    EXPECT_FALSE(mRain->IsRaining());
    EXPECT_EQ(Rain().mViewValue1, 0.0f);
}

// The rain's start is told once over the estate, with what it does, and
// not again while the rain goes on.
TEST_F(LevelHazardTest, TheRainsStartIsToldOnceOverTheEstate)
{
    LoadStrings({{"IDS_RAIN_BEGINS", "rain slows"}});
    Open();
    MakeRain();
    TWindow* board = Find("Bitmap_Reason");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(ui::IsWindowVisible(board));
    Tell(Changes::kRainBegan);
    ASSERT_TRUE(ui::IsWindowVisible(board));
    EXPECT_STREQ(Find<TText>("Text_Reason")->GetLabel().CStr(), "rain slows");
    const TRect rect = board->GetScreenRect();
    EXPECT_TRUE(rect.mLeft >= 0 && rect.mRight <= 800 && rect.mTop >= 60 && rect.mBottom <= 480);
    // Put away, the words stay away while the rain goes on.
    ui::SetWindowVisible(board, false);
    HazardFrames(100, 50);
    EXPECT_FALSE(ui::IsWindowVisible(board));
    EXPECT_TRUE(mRain->IsRaining());
}

TEST_F(LevelHazardTest, TheRainSoundStartsRepeatsItsMiddlePartAndEndsWithTheLevel)
{
    // Short sounds of the test's own stand for the rain's three parts, in
    // the level's sounds.
    for (const char* id : {"RNIN", "RNMD", "RNEN"}) {
        std::string name = "audio/sounds/" + std::string(id) + ".ogg";
        const std::filesystem::path target = mFolder.Path() / "assets" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", target);
        core::CSound& sound = *LevelData().mAudio.mSounds.TakeSlot();
        sound.mId = core::MakeId(id);
        std::snprintf(sound.mFileName, sizeof sound.mFileName, "%s", name.c_str());
    }
    ScanAssetFolder("assets", TString());
    mApplication->InitSound();
    Open();
    MakeRain();
    engine::CAssetManager& assets = Engine().GetAssets();
    const std::shared_ptr<TSound> start = assets.FindSound(core::MakeId("RNIN"));
    const std::shared_ptr<TSound> middle = assets.FindSound(core::MakeId("RNMD"));
    const std::shared_ptr<TSound> end = assets.FindSound(core::MakeId("RNEN"));
    ASSERT_TRUE(start && middle && end);
    TSoundRecorder sounds;

    Tell(Changes::kRainBegan);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"RNIN"});
    ui::CLevelRain::CRainAudio& audio = mRain->GetAudio();
    const std::shared_ptr<TSoundInstance> instance = audio.GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSound(), start);
    EXPECT_EQ(instance->GetFollowUp(), middle);
    // Each part that ends while it rains queues the middle part again.
    for (int i = 0; i < 3; ++i) {
        audio.OnSoundFinished(instance, middle);
        EXPECT_EQ(instance->GetFollowUp(), middle) << i;
    }

    // The won level ends the sound, not the rain: the end part follows and
    // nothing is queued after it.
    Tell(Changes::kLevelWon);
    EXPECT_EQ(instance->GetFollowUp(), end);
    audio.OnSoundFinished(instance, end);
    EXPECT_EQ(instance->GetFollowUp(), end);
    EXPECT_TRUE(mRain->IsRaining());
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"RNIN"});
}

TEST_F(LevelHazardTest, ASwingThatLandsWhileTheSkunkWalksStrikesItAndItJumpsToTheOtherPoint)
{
    Open();
    MakeSkunk();
    HazardFrames(1);
    EXPECT_TRUE(Hazard().mArmed);
    TSoundRecorder sounds;
    Arrive();
    EXPECT_TRUE(ui::IsWindowVisible(mSkunk));
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"SKKR"});
    EXPECT_EQ(sounds.Count("loop SKKR"), 1);
    PointAtSkunk();
    HazardFrames(1);
    EXPECT_TRUE(mSkunk->IsBroomShown());

    // From the left point a strike leads to the right one.
    const TPoint left{39, 33};
    const TPoint right{102, 40};
    const TPoint first = mSkunk->GetStandingPoint();
    ASSERT_TRUE(Same(first, left) || Same(first, right));
    Swing();
    EXPECT_TRUE(mSkunk->IsClickPending());
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kHitState);
    EXPECT_EQ(Hazard().mClicks, 1);
    EXPECT_FALSE(mSkunk->IsClickPending());
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"SKKR", "SKKW", "SKKH"}));
    const TPoint second = mSkunk->GetStandingPoint();
    EXPECT_TRUE(Same(second, Same(first, left) ? right : TPoint{39, 39}));

    // Struck, then jumping: a swing only whooshes.
    Swing();
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kJumping);
    EXPECT_EQ(Hazard().mClicks, 1);
    Swing();
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kWalking);
    EXPECT_EQ(Hazard().mClicks, 1);
    EXPECT_EQ(sounds.Count("play SKKW"), 3);
    EXPECT_EQ(sounds.Count("play SKKH"), 1);
    HazardFrames(5);

    // The second strike sends it away.
    PointAtSkunk();
    HazardFrames(1);
    Swing();
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kHitState);
    EXPECT_FALSE(Hazard().IsPresent());
    EXPECT_TRUE(Same(mSkunk->GetStandingPoint(), Same(second, right) ? TPoint{39, 39} : right));
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kAbsent);
    EXPECT_TRUE(Same(mSkunk->GetSpot(), TPoint{ui::CLevelSkunk::kNoSpot, ui::CLevelSkunk::kNoSpot}));
    EXPECT_FALSE(Hazard().mArmed);
    EXPECT_EQ(sounds.Count("play SKKH"), 2);
    EXPECT_EQ(sounds.Count("stop SKKR"), 1);
}

// A press with the broom on the walking skunk strikes it, wherever the
// pointer is when the swing ends; a press on it while it is struck or
// jumping misses, and the miss is shown beside the pointer.
TEST_F(LevelHazardTest, APressOnTheWalkingSkunkStrikesItAndAMissIsShown)
{
    LoadStrings({{"IDS_SKUNK_MISSED", "missed"}});
    Open();
    MakeSkunk();
    HazardFrames(1);
    Arrive();
    PointAtSkunk();
    HazardFrames(1);
    Swing();
    MoveMouse(790, 590);
    UntilStateChanges();
    EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kHitState);
    EXPECT_EQ(Hazard().mClicks, 1);
    EXPECT_FALSE(ui::IsWindowVisible(Find("Bitmap_Reason")));

    PointAtSkunk();
    HazardFrames(1);
    ASSERT_TRUE(mSkunk->IsBroomShown());
    Swing();
    while (mSkunk->IsClickPending())
        HazardFrames(1);
    EXPECT_NE(mSkunk->GetState(), ui::CLevelSkunk::kWalking);
    EXPECT_EQ(Hazard().mClicks, 1);
    EXPECT_TRUE(ui::IsWindowVisible(Find("Bitmap_Reason")));
    EXPECT_STREQ(Find<TText>("Text_Reason")->GetLabel().CStr(), "missed");
}

TEST_F(LevelHazardTest, NoBroomWhileWorkersAreCarriedOrAStructureIsPlaced)
{
    Open();
    MakeSkunk();
    HazardFrames(1);
    Arrive();
    PointAtSkunk();
    ui::GetCursor().mAttachment.mCount = 2;
    HazardFrames(1);
    EXPECT_FALSE(mSkunk->IsBroomShown());
    TSoundRecorder sounds;
    Swing();
    EXPECT_FALSE(mSkunk->IsClickPending());
    EXPECT_EQ(sounds.Count("play SKKW"), 0);
    ui::GetCursor().mAttachment.mCount = 0;
    Engine().GetUiState().mConstructionMode = true;
    HazardFrames(1);
    EXPECT_FALSE(mSkunk->IsBroomShown());
    Engine().GetUiState().mConstructionMode = false;
    HazardFrames(1);
    EXPECT_TRUE(mSkunk->IsBroomShown());
    // Away from the skunk the pointer is the system's again.
    MoveMouse(790, 590);
    HazardFrames(1);
    EXPECT_FALSE(mSkunk->IsBroomShown());
}

TEST_F(LevelHazardTest, WithoutAFreeSpotTheSkunkStaysAwayAndTriesAgainEveryFrame)
{
    // Walls of the level file cover every spot the skunk may take.
    const core::CStructure& wall = DefineStructure("WALL", 1, 40, 0, 0);
    for (int y = 0; y <= 500; y += 125) {
        for (int x = -100; x <= 700; x += 200)
            PlaceStructure(wall, x, y, true);
    }
    Open();
    MakeSkunk();
    for (int i = 0; i < 20; ++i) {
        mSkunk->ChooseSpot();
        ASSERT_EQ(mSkunk->GetSpot().x, ui::CLevelSkunk::kNoSpot);
    }
    Tell(Changes::kSkunkArrived);
    for (int i = 0; i < 3; ++i) {
        // Each frame draws a new spot: two numbers of the generator.
        TRandom expected = Engine().GetRandom();
        expected.Next();
        expected.Next();
        HazardFrames(1);
        EXPECT_EQ(Engine().GetRandom().Next(), expected.Next());
        EXPECT_EQ(mSkunk->GetSpot().x, ui::CLevelSkunk::kNoSpot);
        EXPECT_FALSE(Hazard().mArmed);
        EXPECT_EQ(mSkunk->GetState(), ui::CLevelSkunk::kAbsent);
    }
}

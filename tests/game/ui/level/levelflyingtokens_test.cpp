// Appeal, coin and score tokens on the fixture level: pools, the budget
// bar's amounts, the flight from the rise point to the counter and the
// spaces the tokens live in.
#include "game/engine/gameevent.h"
#include "tests/game/ui/structurefixture.h"

namespace {

using Token = ui::CLevelFlyingTokens::TToken;
using Phase = ui::CLevelFlyingTokens::EPhase;

class FlyingTokensTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadStrings({{"IDS_LEVEL_NO_APPEAL", "no appeal"}, {"IDS_LEVEL_APPEAL", " appeal"},
                     {"IDS_LEVEL_SCORE", "score"}});
        DefineSite("ST01", 5, {{10.0f, {}}});
        OpenScreen();
        mSite = Build(5, 500, 400);
        ASSERT_NE(mSite, nullptr);
        mWindow = Windows(mSite).mStructure;
    }

    static const Token& Only(const std::list<Token*>& active)
    {
        EXPECT_EQ(active.size(), 1u);
        return *active.front();
    }

    engine::CLevelMapStructure* mSite = nullptr;
    ui::CLevelStructure* mWindow = nullptr;
};

TEST_F(FlyingTokensTest, AFullPoolDropsTheLaunchBeforeTheBudgetBarHearsOfIt)
{
    for (int i = 0; i < ui::CLevelFlyingPaydays::kCapacity + 1; ++i)
        mPaydays->LaunchPayday(mWindow);
    EXPECT_EQ(mPaydays->GetActive().size(), 100u);
    EXPECT_EQ(mBudget->GetMoneyShown(), 100 * 25);

    for (int i = 0; i < ui::CLevelFlyingScores::kCapacity + 1; ++i)
        mScores->LaunchScore(mWindow);
    EXPECT_EQ(mScores->GetActive().size(), 500u);

    // Appeal tokens have a pool of their own.
    mAppeals->LaunchAppeal(mWindow, 7);
    EXPECT_EQ(mAppeals->GetActive().size(), 1u);
    EXPECT_EQ(mBudget->GetAppealShown(), 7);
}

TEST_F(FlyingTokensTest, TokensRiseAndWaitOnTheMapThenFlyOnTheScreenToTheCounter)
{
    mAppeals->LaunchAppeal(mWindow, 12);
    const Token& token = Only(mAppeals->GetActive());
    const TPoint centre = mWindow->GetScreenCentre();
    EXPECT_STREQ(token.mText.CStr(), engine::CGameEngine::FormatNumber(12).CStr());
    EXPECT_FLOAT_EQ(token.mStartX, static_cast<float>(centre.x));
    EXPECT_FLOAT_EQ(token.mRiseY, static_cast<float>(centre.y) - 50.0f);

    SiteFrame(500);
    EXPECT_EQ(token.mPhase, Phase::kRising);
    const float riseX = token.mX;
    const float riseY = token.mY;
    EXPECT_FLOAT_EQ(riseY, token.mStartY - 25.0f);
    // Scrolling keeps the rising token on its building.
    mScroller->SetView(TVec2(100.0f, 50.0f));
    SiteFrame(0);
    EXPECT_FLOAT_EQ(token.mX, riseX);
    EXPECT_FLOAT_EQ(token.mY, riseY);
    SiteFrame(500);
    EXPECT_EQ(token.mPhase, Phase::kWaiting);
    SiteFrame(1000);
    ASSERT_EQ(token.mPhase, Phase::kFlying);
    // The flight starts from the rise point as the screen now shows it.
    EXPECT_FLOAT_EQ(token.mRiseX, token.mStartX - 100.0f);
    EXPECT_FLOAT_EQ(token.mRiseY, token.mStartY - 50.0f - 50.0f);
    EXPECT_FLOAT_EQ(token.mDx, token.mRiseX - 700.0f);

    SiteFrame(100);
    const float flyingX = token.mX;
    mScroller->SetView(TVec2(300.0f, 200.0f));
    SiteFrame(0);
    EXPECT_FLOAT_EQ(token.mX, flyingX);

    for (int i = 0; i < 200 && token.mPhase != Phase::kArriving; ++i)
        SiteFrame(50);
    ASSERT_EQ(token.mPhase, Phase::kArriving);
    EXPECT_FLOAT_EQ(token.mX, 700.0f);
    EXPECT_FLOAT_EQ(token.mY, 10.0f);
    EXPECT_EQ(mBudget->GetAppealShown(), 12);
    SiteFrame(50);
    SiteFrame(16);
    EXPECT_TRUE(mAppeals->GetActive().empty());
    EXPECT_EQ(mBudget->GetAppealShown(), 0);
}

// A token whose counter lies straight below its rise point has no span to
// cover: it arrives at its first flight step, also when that step takes no
// time because the game is paused.
TEST_F(FlyingTokensTest, ATokenStraightAboveItsCounterArrivesOnTheNextFrame)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        mBudget->mAppealTarget = TPoint{mWindow->GetScreenCentre().x, 580};
        mAppeals->LaunchAppeal(mWindow, 3);
        const Token& token = Only(mAppeals->GetActive());
        for (int i = 0; i < 100 && token.mPhase != Phase::kFlying; ++i)
            SiteFrame(50);
        ASSERT_EQ(token.mPhase, Phase::kFlying);
        EXPECT_EQ(token.mDx, 0.0f);
        if (paused)
            Engine().PauseGame();
        SiteFrame(16);
        EXPECT_EQ(token.mPhase, Phase::kArriving);
        EXPECT_FLOAT_EQ(token.mX, static_cast<float>(mBudget->mAppealTarget.x));
        EXPECT_FLOAT_EQ(token.mY, 580.0f);
        Engine().ResumeGame();
        SiteFrame(50);
        SiteFrame(16);
        EXPECT_TRUE(mAppeals->GetActive().empty());
        EXPECT_EQ(mBudget->GetAppealShown(), 0);
    }
}

TEST_F(FlyingTokensTest, AppealTextsAndValuesOfAStructure)
{
    // A building not yet counted has no appeal: the token says so and still
    // carries its value to the counter.
    ASSERT_LT(mSite->GetAppeal(), 1);
    mAppeals->LaunchStructureAppeal(mWindow);
    const Token& token = Only(mAppeals->GetActive());
    EXPECT_STREQ(token.mText.CStr(), "no appeal");
    EXPECT_EQ(token.mValue, mSite->GetAppeal());
    EXPECT_EQ(mBudget->GetAppealShown(), mSite->GetAppeal());

    // A value of 0 flies like any other.
    mAppeals->LaunchAppeal(mWindow, 0);
    for (int i = 0; i < 200 && !mAppeals->GetActive().empty(); ++i)
        SiteFrame(50);
    EXPECT_TRUE(mAppeals->GetActive().empty());
    EXPECT_EQ(mBudget->GetAppealShown(), 0);
}

TEST_F(FlyingTokensTest, PaydaysPostEvent1041WhileWaitingAnd1040WhenTheLastCoinsArrived)
{
    mPaydays->LaunchPayday(mWindow);
    EXPECT_STREQ(Only(mPaydays->GetActive()).mText.CStr(), engine::CGameEngine::FormatNumber(25).CStr());
    SiteFrame(1000);
    mPaydays->LaunchPayday(mWindow);
    EXPECT_EQ(mEvents.Count(tutorials::kEventPaydayArrived), 0);
    SiteFrame(500);
    EXPECT_EQ(mEvents.Count(tutorials::kEventPaydayArrived), 1);
    SiteFrame(500);
    EXPECT_EQ(mEvents.Count(tutorials::kEventPaydayArrived), 2);
    EXPECT_EQ(mBudget->GetMoneyShown(), 50);

    while (mPaydays->GetActive().size() == 2)
        SiteFrame(50);
    EXPECT_EQ(mBudget->GetMoneyShown(), 25);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 0);
    for (int i = 0; i < 200 && !mPaydays->GetActive().empty(); ++i)
        SiteFrame(50);
    EXPECT_EQ(mBudget->GetMoneyShown(), 0);
    EXPECT_EQ(mEvents.Count(tutorials::kEventMoneyArrived), 1);
}

// A statue or a ruin pays no coins: on pay day nothing rises from it, not
// a "0" over its picture, and the money counter is not held for it.
TEST_F(FlyingTokensTest, AStructureThatPaysNothingSendsUpNoCoins)
{
    LevelData().mStructures[0].mMonthReward = 0;
    mPaydays->LaunchPayday(mWindow);
    EXPECT_TRUE(mPaydays->GetActive().empty());
    SiteFrame(1000);
    EXPECT_EQ(mEvents.Count(tutorials::kEventPaydayArrived), 0);
    EXPECT_EQ(mBudget->GetMoneyShown(), 0);
}

TEST_F(FlyingTokensTest, ScoreTokensGlideToTheMiddleOfTheViewAndStopWhenSkipped)
{
    mScroller->SetView(TVec2(200.0f, 100.0f));
    mScores->LaunchScore(mWindow);
    const auto& active = mScores->GetActive();
    ASSERT_EQ(active.size(), 1u);
    const ui::CLevelFlyingScores::TToken& token = *active.front();
    EXPECT_FLOAT_EQ(token.mTargetX, 600.0f);
    EXPECT_FLOAT_EQ(token.mTargetY, 490.0f);
    EXPECT_STREQ(token.mText.CStr(), engine::CGameEngine::FormatNumber(mSite->GetPoints()).CStr());
    SiteFrame(1000);
    EXPECT_EQ(token.mPhase, ui::CLevelFlyingScores::kWaiting);
    EXPECT_FLOAT_EQ(token.mY, token.mRiseY);
    SiteFrame(1000);
    SiteFrame(500);
    EXPECT_FLOAT_EQ(token.mX, token.mRiseX + (600.0f - token.mRiseX) * 0.5f);

    mScores->Skip();
    const float x = token.mX;
    SiteFrame(1000);
    EXPECT_FLOAT_EQ(token.mX, x);
    EXPECT_EQ(active.size(), 1u);
}

TEST_F(FlyingTokensTest, ScoreTokensAreReleasedAfterTheirGlide)
{
    mScores->LaunchScore(mWindow);
    SiteFrame(1000);
    SiteFrame(1000);
    SiteFrame(1000);
    EXPECT_EQ(mScores->GetActive().size(), 1u);
    SiteFrame(16);
    EXPECT_TRUE(mScores->GetActive().empty());
}

} // namespace

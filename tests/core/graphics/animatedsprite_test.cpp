// Animated sprites playing their scripts on the manual time source: the
// application's task list resumes the script threads as a test advances
// the time.
#include "core/graphics/animatedsprite.h"

#include "core/graphics/animatedtexture.h"
#include "core/platform/application.h"
#include "core/platform/clock.h"
#include "core/platform/random.h"
#include "core/platform/winplatform.h"
#include "core/windows/script.h"
#include "port/system/systemtime.h"
#include "tests/core/graphics/displayfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Three frames of a 5 x 3 image: 1 x 1 at the corner, then 2 x 2 and 2 x 3,
// both registered at (1, 1) (the third inherits the second's point).
const char kFrames[] =
    "  <img name=\"grey.png\"/>\n"
    "  <framelist>\n"
    "    <frame x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>\n"
    "    <frame x=\"1\" y=\"0\" w=\"2\" h=\"2\" regx=\"1\" regy=\"1\"/>\n"
    "    <frame x=\"3\" y=\"0\" w=\"2\" h=\"3\"/>\n"
    "  </framelist>\n";

// Plays script text on sprites and checks the frame, layer or alpha after exact steps of time.
// Playable writes an animation file with the script, loads it and hands it to a new sprite; Play
// starts a function of that script, and Advance moves the manual time and runs the application's
// tasks once, which is when waiting threads go on. Nothing moves between two Advance calls, so a
// check at 59 ms and another at 60 ms give the same result on each run. Script frame numbers start
// at 1, GetCurrentFrame at 0.
class AnimatedSpriteTest : public TDisplayTest {
protected:
    void SetUp() override
    {
        TDisplayTest::SetUp();
        // A fixed starting time keeps the waits independent of the real clock.
        SetManualTime(1000000);
        mPlatform = new TWinPlatform("--multiple", 1, true);
        mApplication = new TApplication(mPlatform);
        std::filesystem::create_directories(mFolder / "anims");
        std::filesystem::copy_file(MQ_SOURCE_DIR "/tests/core/graphics/images/grey.png", mFolder / "anims/grey.png");
    }
    void TearDown() override
    {
        delete mApplication;
        // Puts back the script search path and the real time, which outlive this fixture and would
        // otherwise carry over into later tests of the same process.
        TScript::SetLuaPath(mSearchPath);
        UseRealTime();
        TDisplayTest::TearDown();
    }

    // An animation file of the three frames in the test's folder, with a
    // script element when one is given; returns its name.
    TString WriteAnimation(const std::string& name, const std::string& script = std::string())
    {
        // The name serves both as the sequence's name and as the file's, so a second call with the
        // same name replaces the first file.
        std::string text = "<sequence name=\"" + name + "\">\n" + kFrames;
        if (!script.empty())
            text += "  <script>" + script + "</script>\n";
        text += "</sequence>\n";
        return TString(("::" + mFolder.Write("anims/" + name + ".xml", text)).c_str());
    }
    std::shared_ptr<TAnimatedSprite> Playable(const std::string& script = std::string())
    {
        // Each call writes "walk" again. Sprites that need different scripts within one test need
        // another name, as the run test does with "other".
        auto sprite = TAnimatedSprite::Create(0);
        auto animation = TAnimatedTexture::Get(WriteAnimation("walk", script));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // one to return.
        EXPECT_NE(animation, nullptr);
        sprite->SetTexture(animation);
        return sprite;
    }
    // Moves the time on and lets the due script threads run.
    void Advance(unsigned milliseconds)
    {
        // Time moves before the tasks run, so a wait that ends exactly at the new time is already
        // due in this pass.
        AdvanceManualTime(milliseconds);
        mApplication->GetTaskList()->RunTasks(kIdlePass);
    }

    TCurrentFolder mCurrent{std::filesystem::current_path()};
    // Read when the fixture is constructed, before SetUp creates the application, so TearDown has
    // the path from before it.
    TString mSearchPath = GetScriptSearchPath();
    TWinPlatform* mPlatform = nullptr;
    TApplication* mApplication = nullptr;
};

TEST_F(AnimatedSpriteTest, DefaultScriptShowsEachFrameForItsDelay)
{
    auto sprite = Playable();
    ASSERT_EQ(sprite->GetAnimation()->GetFrameCount(), 3);
    // Starting from the last frame makes the 0 below meaningful: Play itself runs the script up to
    // its first wait, without an Advance.
    sprite->SetCurrentFrame(2);
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_TRUE(sprite->IsPlaying(0));
    // Each frame stays 60 ms, then the thread finishes on the last one.
    for (int frame = 0; frame < 3; ++frame) {
        // At 59 ms the first frame still shows, at 60 ms the second. The third shows from 120 ms;
        // at 180 ms there is no fourth, so the minimum keeps the expected index at 2.
        Advance(59);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
        EXPECT_TRUE(sprite->IsPlaying(0));
        Advance(1);
        EXPECT_EQ(sprite->GetCurrentFrame(), std::min(frame + 1, 2));
    }
    EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, ThreadsFollowTheSpriteClock)
{
    TClock clock;
    clock.Start();
    auto sprite = Playable();
    sprite->SetClock(&clock);
    sprite->Play("DoAnim");
    // The 60 ms wait has begun on this clock, so the 100 ms that pass while it is paused do not
    // count towards it.
    clock.Pause();
    Advance(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    clock.Start();
    Advance(60);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    // Back on engine time, the wait keeps what was left of it.
    Advance(30);
    // 30 of the second frame's 60 ms are used up here. Pausing the clock afterwards has no effect
    // on the sprite, and 30 ms more complete the wait.
    sprite->SetClock(nullptr);
    clock.Pause();
    Advance(30);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, FadeOutStepsTheAlphaOnEachShownFrame)
{
    auto sprite = Playable("function DoAnim() fadeout(4); frames{1,2,3,1,2} end");
    sprite->Play("DoAnim");
    // fadeout(4) takes a quarter off per shown frame. The first step happens within Play, so 0.75
    // is seen before any time passes, and the fifth frame stays at 0 instead of going below it.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    for (float alpha : expected) {
        EXPECT_FLOAT_EQ(sprite->mDrawParams.mAlpha, alpha);
        Advance(16);
    }
    EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, PlayingAgainReplacesTheThreadAndDieRebuildsTheEnvironment)
{
    // The layer shows how often DoAnim ran in the current environment.
    auto sprite = Playable("plays = 0\n"
                           "function DoAnim() plays = plays + 1; SetLayer(plays); delay(10); frames{1,2,3} end\n"
                           "function Quit() die() end");
    sprite->Play("DoAnim");
    Advance(10);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    // The first thread is waiting on its second frame here. The counter goes to 2 because both
    // runs share one environment, and the frame returns to 0.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetLayer(), 2);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    // Only the second thread goes on.
    Advance(10);
    // Had the first thread lived on, it would be due in this pass too, with its third frame.
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    Advance(10);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);

    sprite->Play("Quit");
    EXPECT_FALSE(sprite->IsPlaying(0));
    // die() dropped the environment, so "plays = 0" runs again and the layer shows 1 instead of 3.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetLayer(), 1);
    EXPECT_TRUE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, ScriptsMayStopThemselvesTwice)
{
    auto sprite = Playable("function DoAnim() die(); die(); SetLayer(7); frames{2} end\n"
                           "function Later() pause(5); die(); die(); SetLayer(8); frames{3} end");
    sprite->Play("DoAnim");
    // die() does not cut the running function short: the layer and the frame after it are still
    // set. The thread ends at the wait that follows, so the sprite no longer plays.
    EXPECT_EQ(sprite->GetLayer(), 7);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    EXPECT_FALSE(sprite->IsPlaying(0));

    // The same two calls, now from a thread resumed by the task list instead of one running inside
    // Play.
    sprite->Play("Later");
    Advance(5);
    EXPECT_EQ(sprite->GetLayer(), 8);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Advance(100);
    // The sprite stays usable after stopping itself: the layer changes from 8 back to 7.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetLayer(), 7);
}

TEST_F(AnimatedSpriteTest, ASpriteLivesUntilTheScriptThatRemovedItWaits)
{
    auto parent = TSprite::Create(0);
    auto sprite = Playable("function DoAnim() pause(5); RemoveSprite(); SetLayer(9); frames{3} end");
    parent->AddChild(sprite);
    sprite->Play("DoAnim");
    std::weak_ptr<TAnimatedSprite> watched = sprite;
    // With the test's own pointer gone, the sprite stays alive through its parent until the script
    // removes it.
    sprite.reset();
    ASSERT_FALSE(watched.expired());
    // The thread wakes, removes its sprite and still calls SetLayer on it. The object has to
    // survive that call and may go only once frames{3} waits.
    Advance(5);
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_TRUE(watched.expired());
    // The one sprite left is the parent.
    EXPECT_EQ(GetConfig("current_sprite_count"), TString("1"));
    // One more pass with the sprite gone: a task still pointing at it would now reach a destroyed
    // object.
    Advance(100);
}

TEST_F(AnimatedSpriteTest, PauseReachesAnimatedChildrenDownToTheDepth)
{
    const std::string script = "function DoAnim() delay(10); loop(10, {1,2}) end\n"
                               "function Halt() halt() end\n";
    auto parent = Playable(script);
    auto child = Playable(script);
    parent->AddChild(child);
    parent->Play("DoAnim");
    child->Play("DoAnim");

    // Depth 0 stops the parent alone, so the child moves on to its second frame.
    parent->Pause(true, 0);
    Advance(10);
    EXPECT_EQ(parent->GetCurrentFrame(), 0);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
    parent->Pause(false, 0);
    // 1 ms is enough after resuming; the sprite does not wait its 10 ms anew.
    Advance(1);
    EXPECT_EQ(parent->GetCurrentFrame(), 1);

    // Depth -1 reaches the child as well, and both keep their frames through the next 20 ms.
    parent->Pause(true, -1);
    Advance(20);
    EXPECT_EQ(parent->GetCurrentFrame(), 1);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
    EXPECT_TRUE(parent->IsPlaying(0));
    parent->Pause(false, -1);
    Advance(1);
    EXPECT_EQ(parent->GetCurrentFrame(), 0);
    EXPECT_EQ(child->GetCurrentFrame(), 0);

    // halt() from the parent's script pauses the whole subtree.
    parent->Play("Halt");
    Advance(20);
    EXPECT_EQ(child->GetCurrentFrame(), 0);
    EXPECT_FALSE(parent->IsPlaying(0));
    EXPECT_TRUE(parent->IsPlaying(1));

    // A parent that plays nothing passes nothing on.
    auto idle = TAnimatedSprite::Create(0);
    idle->AddChild(child);
    // The child is still halted. Resuming through idle leaves it so despite the depth of -1, and
    // only the direct call below wakes it.
    idle->Pause(false, -1);
    Advance(1);
    EXPECT_EQ(child->GetCurrentFrame(), 0);
    child->Pause(false, 0);
    Advance(1);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, AWaitWithoutTimeLastsUntilResumed)
{
    auto sprite = Playable("function DoAnim() SetCurrentFrame(1); WaitLuaNextFrame(); SetCurrentFrame(2) end");
    sprite->Play("DoAnim");
    Advance(10000);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    EXPECT_TRUE(sprite->IsPlaying(0));
    // Resuming ends the open wait even though the sprite was never paused; the 10 seconds before
    // did not.
    sprite->Pause(false, 0);
    Advance(1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, RunPlaysAnotherAnimationInTheSameThread)
{
    const TString other = WriteAnimation("other", "function Jump() delay(30); frames{3,1} end");
    auto sprite = Playable(
        "function DoAnim() run{ '" + std::string(other.CStr()) + "', anim = 'Jump' }; SetLayer(5) end");
    // Jump shows script frame 3 at once and frame 1 after 30 ms. When it ends at 60 ms, DoAnim
    // goes on behind run and sets the layer.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetAnimation(), TAnimatedTexture::Get(other));
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Advance(30);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    Advance(30);
    EXPECT_EQ(sprite->GetLayer(), 5);
}

TEST_F(AnimatedSpriteTest, FailedStartsAreLoggedAndNothingPlaysWithoutAnAnimation)
{
    auto sprite = Playable();
    sprite->Play("Missing");
    // The line is matched in two pieces, as the error text between them comes from Lua.
    EXPECT_TRUE(Logged("TAnimatedSprite::Play: lua_resume error: '"));
    EXPECT_TRUE(Logged("' when attempting to call function 'Missing' in '"));
    EXPECT_FALSE(sprite->IsPlaying(0));

    auto bare = TAnimatedSprite::Create(0);
    bare->Play("DoAnim");
    EXPECT_FALSE(bare->IsPlaying(0));
    EXPECT_EQ(bare->GetScript(), TString());
    EXPECT_FALSE(bare->Load("::nowhere/none", "", ""));
}

TEST_F(AnimatedSpriteTest, FramesOutsideTheAnimation)
{
    auto sprite = Playable();
    TAnimatedTexture& animation = *sprite->GetAnimation();
    sprite->SetCurrentFrame(1);
    // Below -1 the call changes nothing, so frame 1 stays.
    sprite->SetCurrentFrame(-2);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    // One past the last frame is kept by the sprite but not passed on, so the two now differ: the
    // sprite says 3, the animation 1. The value -1 does reach the animation.
    sprite->SetCurrentFrame(3);
    EXPECT_EQ(sprite->GetCurrentFrame(), 3);
    EXPECT_EQ(animation.GetCurrentFrame(), 1);
    sprite->SetCurrentFrame(-1);
    EXPECT_EQ(animation.GetCurrentFrame(), -1);
}

TEST_F(AnimatedSpriteTest, SpritesSharingAnAnimationKeepTheirOwnFrames)
{
    auto first = Playable();
    auto second = TAnimatedSprite::Create(0);
    second->SetTexture(first->GetAnimation());
    first->SetCurrentFrame(1);
    second->SetCurrentFrame(2);
    const TDrawParams screen;
    // The animation has a single current frame, so each sprite sets its own on it when it draws.
    first->Draw(screen, -1);
    EXPECT_EQ(first->GetAnimation()->GetCurrentFrame(), 1);
    second->Draw(screen, -1);
    EXPECT_EQ(first->GetAnimation()->GetCurrentFrame(), 2);

    // Bounds place each sprite's own frame by its registration point.
    EXPECT_EQ(first->GetBounds(screen, -1), TRect(-1, -1, 1, 1));
    EXPECT_EQ(second->GetBounds(screen, -1), TRect(-1, -1, 1, 2));
    // Mirrored, the pivot comes from the sprite's own frame's height, not
    // from that of the frame the other sprite drew last.
    second->mDrawParams.mFlags = TDrawParams::kMirrorY;
    first->Draw(screen, -1);
    // Frame 2 is 3 high with its point at 1, so the mirrored pivot is 3 - 1 = 2 and the top -2.
    // Taking the height 2 of the frame drawn last would give -1.
    EXPECT_EQ(second->GetBounds(screen, -1), TRect(-1, -2, 1, 1));
    // Working out the bounds must leave the sprite's own flags as they were.
    EXPECT_EQ(second->mDrawParams.mFlags, TDrawParams::kMirrorY);
    first->SetCurrentFrame(0);
    EXPECT_EQ(first->GetBounds(screen, -1), TRect(0, 0, 1, 1));
}

TEST_F(AnimatedSpriteTest, RandomDrawsWithinTheRange)
{
    mPlatform->mRandom.Seed(42);
    // A second generator with the same seed predicts the draws. It stays in step only while each
    // call takes one number, so the order of these checks matters.
    TRandom reference;
    reference.Seed(42);
    // b below a wraps the range around.
    EXPECT_EQ(TAnimatedSprite::Random(5, 3), 5u + reference.Next() % 4294967294u);
    // The upper end is left out: the results run from 10 to 19.
    EXPECT_EQ(TAnimatedSprite::Random(10, 20), 10u + reference.Next() % 10u);
    // An empty range returns its start; a remainder by the zero span would be undefined.
    EXPECT_EQ(TAnimatedSprite::Random(7, 7), 7u);

    // random(0, 1) can only give 0, so the sum is 4 whatever the generator holds.
    auto sprite = Playable("function DoAnim() SetLayer(random(4, 4) + random(0, 1)) end");
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetLayer(), 4);
}

// Runs without the fixture: creating and casting sprites works here with no application set up. A
// cast of a plain sprite or of null gives null.
TEST(AnimatedSpriteKindTest, CastsFollowTheKind)
{
    std::shared_ptr<TSprite> animated = TAnimatedSprite::Create(1);
    std::shared_ptr<TSprite> plain = TSprite::Create(1);
    EXPECT_EQ(TAnimatedSprite::CastFromSprite(animated), animated);
    EXPECT_EQ(TAnimatedSprite::CastFromSprite(plain), nullptr);
    EXPECT_EQ(TAnimatedSprite::CastFromSprite(nullptr), nullptr);
    EXPECT_TRUE(animated->IsKindOf(TSprite::TypeTag()));
    EXPECT_STREQ(animated->GetClassName(), "TAnimatedSprite");
}

} // namespace

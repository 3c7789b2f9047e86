/*
 * Drives the sound manager, its streams and their listeners through playback, loops, follow-ups,
 * pauses, volume and shutdown. Pattern sounds carry their frame number modulo 1000, so the left
 * channel that Run returns can be compared frame by frame. The fixture puts a manual clock in
 * place of real time; for every 10 ms Run pumps the manual device, makes one service pass and then
 * dispatches ended sounds. Tests without a manual device get no samples from Run and check life
 * cycle and notices instead. The disk driver test waits on real time, since SDL consumes the sound
 * there.
 */
#include "core/sound/soundmanager.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/platform/assetmanager.h"
#include "core/platform/log.h"
#include "core/sound/sound.h"
#include "core/sound/soundstream.h"
#include "port/audio/audiodevice.h"
#include "port/system/systemtime.h"
#include "tests/core/sound/patternsource.h"

namespace {

// The manager's registry is given a raw pointer to this builder, so it is a function static that
// outlives the single tests. Patterns therefore stay registered from test to test, and adding a
// name again replaces its pattern for later builds.
TPatternBuilder& Patterns()
{
    static TPatternBuilder builder;
    return builder;
}

struct TCall {
    std::shared_ptr<TSoundInstance> mInstance;
    std::shared_ptr<TSound> mFollowUp;
    std::shared_ptr<TSound> mSoundThen;  // the instance's sound when it was told
    // Lets a test prove that the notice came on its own thread and not on the sound thread.
    std::thread::id mThread;
};

class TRecorder : public TSoundCallBack {
public:
    void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance,
                         const std::shared_ptr<TSound>& followUp) override
    {
        // The sound is read during the call, because the instance may have moved on to another one
        // by the time a test looks at the record.
        mCalls.push_back({instance, followUp, instance->GetSound(), std::this_thread::get_id()});
    }
    std::vector<TCall> mCalls;
};

// Counts the threads of this process from the Linux proc file system; -1 means that no such line
// was found.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return -1;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before the manager exists, so nothing in the manager sees a jump from
        // real to manual time.
        SetManualTime(100000);
        RegisterSoundDataSourceBuilder("tst", &Patterns());
        mManager = std::make_unique<TSoundManager>();
        // Sounds are played without naming a manager, so the one under test has to be installed
        // for them to find.
        TSoundManager::UseWithoutApplication(mManager.get());
    }

    void TearDown() override
    {
        // The manager goes first, while the clock is still manual. In tests that have already
        // destroyed it, the reset does nothing.
        mManager.reset();
        TSoundManager::UseWithoutApplication(nullptr);
        UseRealTime();
    }

    void UseManualDevice()
    {
        // 441 frames are 10 ms at 44100 Hz, the same step that Run pumps and then adds to the
        // clock.
        mDevice = std::make_shared<TManualAudioDevice>(441);
        ASSERT_TRUE(mManager->Init(mDevice));
    }

    static std::shared_ptr<TSound> Sound(const std::string& name, const TPattern& pattern, int group = 1)
    {
        // The builder looks patterns up by plain file name, so options are cut off before
        // registering: "music.tst?group=2" is added as "music.tst", while TSound::Get still
        // receives the whole text. Without a '?', find gives npos and substr keeps the full name.
        const std::string file = name.substr(0, name.find('?'));
        Patterns().Add(file, pattern);
        return TSound::Get(name.c_str(), true, group);
    }

    // Plays the sound with the listener attached.
    static std::shared_ptr<TSoundInstance> PlayHeard(TSound& sound, bool loop, TSoundCallBack& listener)
    {
        // A null follow-up attaches the listener alone. If the sound can't be played, the null
        // instance is handed back for the test to check.
        std::shared_ptr<TSoundInstance> instance = sound.Play(loop);
        if (instance)
            instance->Enqueue(&listener, nullptr);
        return instance;
    }

    // One service pass of the sound thread after `ms` milliseconds.
    void Service(int ms)
    {
        // The lock is held over both steps, so the manager's own thread can't make a pass between
        // the clock's advance and the update.
        TSoundLock lock(mManager.get());
        AdvanceManualTime(static_cast<uint32_t>(ms));
        mManager->Update(true);
    }

    // Plays `ms` milliseconds in 10 ms steps as the device, the sound thread
    // and the main thread's idle pass would; returns the left channel.
    std::vector<int16_t> Run(int ms)
    {
        std::vector<int16_t> left;
        // A duration that is no multiple of 10 is rounded up to the next step. With a device, 1000
        // ms makes 100 steps and returns 44100 frames.
        for (int t = 0; t < ms; t += 10) {
            // Without a manual device only the clock, the service pass and the dispatch run, and
            // the result stays empty.
            if (mDevice) {
                const std::vector<int16_t> block = mDevice->Pump(441);
                // The block is interleaved stereo, so every second sample belongs to the left
                // channel.
                for (size_t i = 0; i < block.size(); i += 2)
                    left.push_back(block[i]);
            }
            Service(10);
            mManager->DispatchEndedSounds();
        }
        return left;
    }

    // Expects `out` from `start` to hold `frames` frames of the pattern,
    // beginning at pattern frame `from` (wrapping at the pattern's end).
    static void ExpectPattern(const std::vector<int16_t>& out, size_t start, const TPattern& pattern, int64_t frames,
                              int64_t from = 0)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
        ASSERT_GE(out.size(), start + static_cast<size_t>(frames));
        for (int64_t f = 0; f < frames; ++f) {
            // The wrap is taken at the pattern's length before Sample applies its own modulo. With
            // 13230 frames and base 2000, frame 13229 is 2229 and the next is 2000 again, so a
            // seam that is off by one frame shows.
            const int16_t expected = pattern.Sample((from + f) % pattern.mFrames);
            if (out[start + static_cast<size_t>(f)] != expected) {
                // Stops at the first wrong frame, as one shift would otherwise report thousands.
                ADD_FAILURE() << "frame " << start + f << ": " << out[start + static_cast<size_t>(f)] << " instead of "
                              << expected;
                return;
            }
        }
    }

    // Checks from start to the end of the recording; a start at or past the end checks nothing, so
    // callers must record long enough.
    static void ExpectSilence(const std::vector<int16_t>& out, size_t start)
    {
        for (size_t f = start; f < out.size(); ++f) {
            if (out[f] != 0) {
                ADD_FAILURE() << "frame " << f << " is " << out[f] << ", not silent";
                return;
            }
        }
    }

    std::unique_ptr<TSoundManager> mManager;
    std::shared_ptr<TManualAudioDevice> mDevice;
};

TEST_F(SoundTest, BufferSizeAndOneShotChoiceFollowTheSound)
{
    UseManualDevice();
    // The expected sizes are two seconds of 16-bit audio: 44100 * 2 channels * 2 bytes * 2 s =
    // 352800, and 22050 * 1 * 2 * 2 = 88200. The half-second sounds fit and are one-shot, the 2.5
    // s sound doesn't fit, and a loop isn't one-shot however short it is.
    const struct {
        TPattern pattern;
        bool loop;
        uint32_t bufferSize;
        bool oneShot;
    } cases[] = {
        {{44100, 2, 22050, 1000}, false, 352800, true},
        {{22050, 1, 11025, 1000}, false, 88200, true},
        {{44100, 2, 110250, 1000}, false, 352800, false},
        {{44100, 2, 22050, 1000}, true, 352800, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto sound = Sound("size" + std::to_string(n++) + ".tst", c.pattern);
        auto instance = sound->Play(c.loop);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->GetStream(), nullptr);
        EXPECT_EQ(instance->GetStream()->GetBufferSize(), c.bufferSize) << n;
        EXPECT_EQ(instance->GetStream()->IsOneShot(), c.oneShot) << n;
        instance->Stop();
        // The instance outlives its stream: stopping drops the stream at once, while the test
        // still holds the instance.
        EXPECT_EQ(instance->GetStream(), nullptr);
    }
}

TEST_F(SoundTest, OneShotPlaysOnceThenEndsAndItsListenerHearsOnTheMainThread)
{
    UseManualDevice();
    const TPattern shot{44100, 2, 22050, 1000};
    auto sound = Sound("shot.tst", shot);
    TRecorder listener;
    auto instance = PlayHeard(*sound, false, listener);
    ASSERT_NE(instance, nullptr);

    // The sound's 0.5 s are over halfway through this run, yet the end must not be announced so
    // early; the notice may come at any point in the 1.5 s that follow.
    const std::vector<int16_t> first = Run(1000);
    EXPECT_TRUE(listener.mCalls.empty());
    std::vector<int16_t> out = first;
    const std::vector<int16_t> rest = Run(1500);
    out.insert(out.end(), rest.begin(), rest.end());
    ExpectPattern(out, 0, shot, shot.mFrames);
    ExpectSilence(out, shot.mFrames);

    ASSERT_EQ(listener.mCalls.size(), 1u);
    EXPECT_EQ(listener.mCalls[0].mInstance, instance);
    EXPECT_EQ(listener.mCalls[0].mFollowUp, nullptr);
    EXPECT_EQ(listener.mCalls[0].mThread, std::this_thread::get_id());
    EXPECT_EQ(instance->GetStream(), nullptr);
}

TEST_F(SoundTest, LoopingSoundRepeatsWithoutGapsAndNeverEnds)
{
    UseManualDevice();
    // 13230 frames are 0.3 s, so the 5 s run covers 16 full repeats and part of a 17th, and also
    // passes the end of the two-second buffer more than once.
    const TPattern loop{44100, 2, 13230, 2000};
    auto sound = Sound("loop.tst", loop);
    TRecorder listener;
    auto instance = PlayHeard(*sound, true, listener);
    const std::vector<int16_t> out = Run(5000);
    ExpectPattern(out, 0, loop, static_cast<int64_t>(out.size()));
    EXPECT_TRUE(listener.mCalls.empty());
    EXPECT_NE(instance->GetStream(), nullptr);
}

TEST_F(SoundTest, FollowUpPlaysDirectlyAfterTheSoundAndEachStartIsAnnounced)
{
    UseManualDevice();
    const TPattern next{44100, 2, 30870, 5000};
    // A sound short enough for a one-shot buffer and one that streams.
    for (const int frames : {52920, 110250}) {
        const TPattern first{44100, 2, frames, 1000};
        auto a = Sound("first" + std::to_string(frames) + ".tst", first);
        auto b = Sound("next.tst", next);
        TRecorder listener;
        auto instance = a->Play(false);
        instance->Enqueue(&listener, b);
        EXPECT_EQ(instance->GetFollowUp(), b);

        // The extra 2500 ms leave time for the end to be noticed after the last frame has played,
        // and give ExpectSilence something to check.
        const std::vector<int16_t> out = Run(static_cast<int>((first.Seconds() + next.Seconds()) * 1000) + 2500);
        ExpectPattern(out, 0, first, first.mFrames);
        ExpectPattern(out, static_cast<size_t>(first.mFrames), next, next.mFrames);
        ExpectSilence(out, static_cast<size_t>(first.mFrames + next.mFrames));

        // One notice comes with the switch to b and one with the end of b. At the first, the
        // instance already reports b as its sound.
        ASSERT_EQ(listener.mCalls.size(), 2u) << frames;
        EXPECT_EQ(listener.mCalls[0].mSoundThen, b);
        EXPECT_EQ(listener.mCalls[1].mInstance, instance);
        for (const TCall& call : listener.mCalls)
            EXPECT_EQ(call.mThread, std::this_thread::get_id());
        EXPECT_EQ(instance->GetStream(), nullptr);
    }
}

TEST_F(SoundTest, ListenerKeepsAMiddleSoundGoingUntilTheEndIsQueued)
{
    UseManualDevice();
    // Segments longer than half a buffer chain without gaps: the listener
    // hears of each switch before the segment's end is written.
    const TPattern intro{44100, 2, 48510, 1000};
    // Intro, middle and outro use the value ranges 1000 to 1999, 3000 to 3999 and 6000 to 6999, so
    // a single sample tells which segment is playing.
    const TPattern middle{44100, 2, 66150, 3000};
    const TPattern outro{44100, 2, 13230, 6000};
    auto introSound = Sound("intro.tst", intro);
    auto middleSound = Sound("middle.tst", middle);
    auto outroSound = Sound("outro.tst", outro);

    class TRepeater : public TSoundCallBack {
    public:
        void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance, const std::shared_ptr<TSound>&) override
        {
            ++mCalls;
            // Queuing the middle again from inside the notice is what keeps it going; once mRepeat
            // is false, the chain ends with whatever is queued at that time.
            if (mRepeat)
                instance->Enqueue(this, mMiddle);
        }
        std::shared_ptr<TSound> mMiddle;
        bool mRepeat = true;
        int mCalls = 0;
    } repeater;
    repeater.mMiddle = middleSound;

    auto instance = introSound->Play(false);
    instance->Enqueue(&repeater, middleSound);
    // The intro takes 1.1 s and a middle 1.5 s, so three middles end at 5.6 s and a fourth is
    // playing when this run stops.
    std::vector<int16_t> out = Run(6000);
    repeater.mRepeat = false;
    instance->Enqueue(&repeater, outroSound);
    const std::vector<int16_t> tail = Run(5000);
    out.insert(out.end(), tail.begin(), tail.end());

    ExpectPattern(out, 0, intro, intro.mFrames);
    size_t at = static_cast<size_t>(intro.mFrames);
    int middles = 0;
    // Counts middles by the value at the expected seam, since how many are heard depends on how
    // far ahead the stream had already been filled. The outro starts with 6000 and so ends the
    // loop.
    while (at < out.size() && out[at] == middle.Sample(0)) {
        ExpectPattern(out, at, middle, middle.mFrames);
        at += static_cast<size_t>(middle.mFrames);
        ++middles;
    }
    EXPECT_GE(middles, 3);
    ExpectPattern(out, at, outro, outro.mFrames);
    ExpectSilence(out, at + static_cast<size_t>(outro.mFrames));
    // The intro, the outro and each middle give one notice, hence two more than the number of
    // middles.
    EXPECT_EQ(repeater.mCalls, middles + 2);
}

TEST_F(SoundTest, PauseAndResumeContinueWhereTheSoundStopped)
{
    UseManualDevice();
    const TPattern loop{44100, 2, 13230, 2000};
    auto sound = Sound("pause.tst", loop);
    auto instance = sound->Play(true);
    // 250 ms are 11025 frames, which stops inside the first pass of the 13230-frame loop. Playback
    // must resume at frame 11025, neither repeating nor skipping any.
    const std::vector<int16_t> before = Run(250);
    ExpectPattern(before, 0, loop, static_cast<int64_t>(before.size()));
    mManager->PauseGroup(true, 1);
    EXPECT_TRUE(instance->GetStream()->IsPaused());
    const std::vector<int16_t> paused = Run(3000);
    ExpectSilence(paused, 0);
    mManager->PauseGroup(false, 1);
    const std::vector<int16_t> after = Run(2000);
    ExpectPattern(after, 0, loop, static_cast<int64_t>(after.size()), static_cast<int64_t>(before.size()));
}

TEST_F(SoundTest, PausedOneShotWaitsInsteadOfEnding)
{
    UseManualDevice();
    const TPattern shot{44100, 2, 22050, 1000};
    auto sound = Sound("pausedshot.tst", shot);
    TRecorder listener;
    auto instance = PlayHeard(*sound, false, listener);
    const std::vector<int16_t> before = Run(200);
    // The sound is in group 1, so this also shows that -1 reaches it. The 3 s wait is longer than
    // both the sound and its buffer; an end worked out from elapsed time alone would be announced
    // here.
    mManager->PauseGroup(true, -1);
    Run(3000);
    EXPECT_TRUE(listener.mCalls.empty());
    mManager->PauseGroup(false, -1);
    // 8820 frames were heard before the pause, so 13230 of the 22050 are still due.
    const std::vector<int16_t> after = Run(2500);
    ExpectPattern(after, 0, shot, shot.mFrames - static_cast<int64_t>(before.size()),
                  static_cast<int64_t>(before.size()));
    EXPECT_EQ(listener.mCalls.size(), 1u);
}

TEST_F(SoundTest, ApplicationPauseResumesOnlyWhatItPaused)
{
    UseManualDevice();
    const TPattern loop{44100, 2, 13230, 2000};
    auto effects = Sound("effects.tst", loop);
    // The group in the name wins over the helper's default of 1, which puts the music in group 2.
    auto music = Sound("music.tst?group=2", loop);
    auto a = effects->Play(true);
    auto b = music->Play(true);
    // The order matters: the music is paused through its group before the application pause, so it
    // has to stay paused when the application becomes active again.
    mManager->PauseGroup(true, 2);
    mManager->PauseAll(false);
    EXPECT_TRUE(a->GetStream()->IsPaused());
    EXPECT_FALSE(a->GetStream()->GetBuffer()->IsPlaying());
    // Started while the application is inactive: waits for it.
    auto c = effects->Play(true);
    EXPECT_TRUE(c->GetStream()->IsPaused());
    EXPECT_FALSE(c->GetStream()->GetBuffer()->IsPlaying());

    // Releases the effect that was playing and the one started in between, but not the music,
    // whose group pause still stands.
    mManager->PauseAll(true);
    EXPECT_FALSE(a->GetStream()->IsPaused());
    EXPECT_TRUE(a->GetStream()->GetBuffer()->IsPlaying());
    EXPECT_TRUE(b->GetStream()->IsPaused());
    EXPECT_FALSE(b->GetStream()->GetBuffer()->IsPlaying());
    EXPECT_FALSE(c->GetStream()->IsPaused());
    EXPECT_TRUE(c->GetStream()->GetBuffer()->IsPlaying());
}

TEST_F(SoundTest, MasterAndGroupVolumesSetTheBufferAttenuation)
{
    UseManualDevice();
    const TPattern loop{44100, 2, 13230, 10000};
    auto sound = Sound("volume.tst", loop);
    // With v as master times group volume, the expected values follow 5000 * (v - 1): 0.5 gives
    // -2500, 0.5 * 0.5 gives -3750 and 0.9 gives -500. Zero is a case of its own at -10000, and
    // 1.5 counts as 1.
    const struct {
        float master;
        float group;  // < 0: never set
        int attenuation;
    } cases[] = {
        {1.0f, -1.0f, 0},     {0.5f, -1.0f, -2500}, {1.0f, 0.5f, -2500}, {0.5f, 0.5f, -3750},
        {0.0f, -1.0f, -10000}, {1.0f, 0.0f, -10000}, {1.0f, 1.5f, 0},     {0.9f, -1.0f, -500},
    };
    for (const auto& c : cases) {
        // A new manager for each case keeps a group volume from carrying over, which the "never
        // set" cases depend on.
        TSoundManager manager;
        TSoundManager::UseWithoutApplication(&manager);
        auto device = std::make_shared<TManualAudioDevice>(441);
        ASSERT_TRUE(manager.Init(device));
        manager.SetMasterVolume(c.master);
        if (c.group >= 0.0f)
            manager.SetGroupVolume(1, c.group);
        // Group -1 stands for the master volume here.
        EXPECT_FLOAT_EQ(manager.GetGroupVolume(-1), c.master);
        auto instance = sound->Play(true);
        EXPECT_EQ(instance->GetStream()->GetBuffer()->GetVolume(), c.attenuation)
            << c.master << " " << c.group;
        instance->Stop();
    }
    // Puts the fixture's manager back, so that the sound below plays on the device that Run pumps.
    TSoundManager::UseWithoutApplication(mManager.get());

    // v = 0.5 on a playing sound: -2500, so the output is 10^-1.25 of it.
    auto instance = sound->Play(true);
    mManager->SetGroupVolume(1, 0.5f);
    EXPECT_FLOAT_EQ(mManager->GetGroupVolume(1), 0.5f);
    const std::vector<int16_t> out = Run(100);
    // The attenuation is in hundredths of a decibel: -2500 is -25 dB, a factor of about 0.0562,
    // which turns a sample of 10000 into 562. The tolerance of 1 allows for rounding.
    const double gain = std::pow(10.0, -2500 / 2000.0);
    for (size_t f = 0; f < out.size(); f += 97)
        EXPECT_NEAR(out[f], loop.Sample(static_cast<int64_t>(f)) * gain, 1.0) << f;
}

TEST_F(SoundTest, StoppingAfterTheSwitchStopsTheStreamButTheFirstSoundOnlyForgetsIt)
{
    UseManualDevice();
    const TPattern first{44100, 2, 110250, 1000};
    const TPattern next{44100, 2, 88200, 5000};
    auto a = Sound("stopfirst.tst", first);
    auto b = Sound("stopnext.tst", next);
    auto instance = a->Play(false);
    instance->Enqueue(nullptr, b);
    // The first sound lasts 2.5 s, so it is still being heard here. The stream fills its buffer
    // ahead and changes over to the follow-up long before that.
    Run(1010);
    // The service that switches to the follow-up, before the idle pass.
    Service(10);
    EXPECT_EQ(instance->GetSound(), b);
    // The first sound still lists the instance and so reports success, but the stream now belongs
    // to b and must survive. The second call finds nothing left to forget.
    EXPECT_TRUE(a->StopAllInstances());
    EXPECT_NE(instance->GetStream(), nullptr);
    EXPECT_FALSE(a->StopAllInstances());
    instance->Stop();
    EXPECT_EQ(instance->GetStream(), nullptr);
    EXPECT_FALSE(b->StopInstance(nullptr));
}

TEST_F(SoundTest, FollowUpOfferedAfterTheSoundPlayedOutIsIgnored)
{
    UseManualDevice();
    const TPattern shot{44100, 2, 4410, 1000};
    auto a = Sound("gone.tst", shot);
    auto b = Sound("late.tst", shot);
    auto instance = a->Play(false);
    Run(2500);
    // After 2.5 s the 0.1 s sound has ended and given up its stream, so there is nothing the late
    // follow-up could be chained to.
    EXPECT_EQ(instance->GetStream(), nullptr);
    instance->Enqueue(nullptr, b);
    EXPECT_EQ(instance->GetFollowUp(), nullptr);
    ExpectSilence(Run(1000), 0);
}

TEST_F(SoundTest, DestroyedListenerDetachesAndTheSoundPlaysOn)
{
    UseManualDevice();
    const TPattern loop{44100, 2, 52920, 2000};
    const TPattern next{44100, 2, 13230, 7000};
    auto sound = Sound("orphan.tst", loop);
    auto follow = Sound("orphannext.tst", next);
    auto instance = sound->Play(false);
    auto listener = std::make_unique<TRecorder>();
    instance->Enqueue(listener.get(), follow);
    // Destroying the listener while it is attached must clear it from the instance, or the switch
    // to the follow-up would call a dead object.
    listener.reset();
    EXPECT_EQ(instance->GetFollowUp(), nullptr);
    // The stream still takes the queued sound; nobody is told.
    const std::vector<int16_t> out = Run(3000);
    ExpectPattern(out, 0, loop, loop.mFrames);
    ExpectPattern(out, static_cast<size_t>(loop.mFrames), next, next.mFrames);
}

TEST_F(SoundTest, ShutdownWhilePlayingReleasesStreamsWithoutNotices)
{
    UseManualDevice();
    const TPattern loop{44100, 2, 13230, 2000};
    auto looping = Sound("shutloop.tst", loop);
    auto shot = Sound("shutshot.tst", TPattern{44100, 2, 4410, 3000});
    TRecorder listener;
    auto a = looping->Play(true);
    auto b = shot->Play(false);
    a->Enqueue(&listener, nullptr);
    b->Enqueue(&listener, nullptr);
    // Exactly the 4410 frames of the one-shot have been played, but its end isn't announced yet,
    // so both sounds count as playing when the manager goes.
    Run(100);
    mManager.reset();
    // The destroyed manager is also uninstalled, so the Play call below finds none and returns
    // null.
    TSoundManager::UseWithoutApplication(nullptr);
    EXPECT_TRUE(listener.mCalls.empty());
    EXPECT_EQ(a->GetStream(), nullptr);
    EXPECT_EQ(b->GetStream(), nullptr);
    EXPECT_EQ(looping->Play(true), nullptr);  // "No Sound Manager"
}

TEST_F(SoundTest, InitTwiceStartsOneThread)
{
    const int before = ThreadCount();
    // Without a device Init reports false but still starts the sound thread, which services the
    // streams that run on their clocks. The later calls succeed and must not add another.
    EXPECT_FALSE(mManager->Init(nullptr));
    EXPECT_EQ(ThreadCount(), before + 1);
    EXPECT_TRUE(mManager->Init(std::make_shared<TManualAudioDevice>()));
    EXPECT_TRUE(mManager->Init(std::make_shared<TManualAudioDevice>()));
    EXPECT_TRUE(mManager->IsInitialised());
    EXPECT_EQ(ThreadCount(), before + 1);
}

TEST_F(SoundTest, SoundsAreCachedByNameMemoryFlagAndGroup)
{
    TAssetManager assets;
    const TPattern pattern{44100, 2, 4410, 1000};
    Patterns().Add("keyed.tst", pattern);
    auto two = TSound::Get("keyed.tst?group=2", true, 1);
    auto one = TSound::Get("keyed.tst?group=1", true, 1);
    // An option other than group leaves the group argument in force, so this sound lands in group
    // 7.
    auto plain = TSound::Get("keyed.tst?volume=3", true, 7);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(two, one);
    // The argument 5 is overruled by the name, so the key is the same and the cached sound comes
    // back. Changing the memory flag gives a different sound.
    EXPECT_EQ(TSound::Get("keyed.tst?group=2", true, 5), two);
    EXPECT_NE(TSound::Get("keyed.tst?group=2", false, 1), two);
    EXPECT_EQ(two->GetGroup(), 2);
    EXPECT_EQ(one->GetGroup(), 1);
    EXPECT_EQ(plain->GetGroup(), 7);
    EXPECT_STREQ(plain->GetName().CStr(), "keyed.tst");
    EXPECT_EQ(TSound::Get("", true, 1), nullptr);
    EXPECT_EQ(TSound::Get("nothing.tst", true, 1), nullptr);
    EXPECT_TRUE(two->IsKindOf(TSound::TypeTag()));
    EXPECT_TRUE(two->IsKindOf(TAsset::TypeId()));
    // The key joins the bare name, the memory flag and the group: true and group 2 make
    // "keyed.tst;1;2".
    EXPECT_EQ(CastFromAsset<TSound>(assets.Find("keyed.tst;1;2")), two);
    EXPECT_STREQ(two->GetClassName(), "TSound");
}

// Without a device every stream runs on its clock with the same life cycle.
TEST_F(SoundTest, WithoutADeviceSoundsEndOnTheirClocks)
{
    // The player reading the log learns in words why there is no sound.
    const std::filesystem::path logFolder =
        std::filesystem::temp_directory_path() / ("mqsoundlog-" + std::to_string(::getpid()));
    // The log is redirected before Init, which writes the message. The process id in the folder
    // name keeps test runs at the same time apart.
    SetLogFolder(logFolder.c_str());
    EXPECT_FALSE(mManager->Init(nullptr));
    std::ifstream logFile(GetLogPath().CStr());
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    // Logging leaves the folder before it is deleted.
    SetLogFolder(nullptr);
    std::filesystem::remove_all(logFolder);
    EXPECT_NE(log.find("No audio device could be opened: the game runs silent"), std::string::npos) << log;

    const TPattern short3{44100, 2, 13230, 1000};
    auto shot = Sound("clockshot.tst", short3);
    TRecorder listener;
    auto instance = PlayHeard(*shot, false, listener);
    ASSERT_NE(instance, nullptr);
    // The sound lasts 0.3 s, so this run reaches its end without a notice; the second run has to
    // bring it.
    Run(300);
    EXPECT_TRUE(listener.mCalls.empty());
    Run(300);
    ASSERT_EQ(listener.mCalls.size(), 1u);
    EXPECT_EQ(listener.mCalls[0].mThread, std::this_thread::get_id());
    EXPECT_EQ(instance->GetStream(), nullptr);
}

TEST_F(SoundTest, WithoutADeviceLoopsKeepLoopingAndFollowUpsAndPausesHold)
{
    EXPECT_FALSE(mManager->Init(nullptr));
    const TPattern part{44100, 2, 13230, 1000};
    auto a = Sound("clocka.tst", part);
    auto b = Sound("clockb.tst", part);

    TRecorder loopListener;
    auto looping = a->Play(true);
    looping->Enqueue(&loopListener, nullptr);

    TRecorder chainListener;
    auto chained = a->Play(false);
    chained->Enqueue(&chainListener, b);

    TRecorder pausedListener;
    auto paused = b->Play(false);
    paused->Enqueue(&pausedListener, nullptr);
    // Pausing the stream itself must hold its clock, just as a group pause does for a stream with
    // a device.
    paused->GetStream()->Pause(true);

    // Both parts last 0.3 s. After 600 ms only the switch to b has been announced; the end of b
    // follows in the next run.
    Run(600);
    ASSERT_EQ(chainListener.mCalls.size(), 1u);
    EXPECT_EQ(chained->GetSound(), b);
    Run(600);
    EXPECT_EQ(chainListener.mCalls.size(), 2u);
    EXPECT_EQ(chained->GetStream(), nullptr);

    Run(5000);
    EXPECT_TRUE(loopListener.mCalls.empty());
    EXPECT_NE(looping->GetStream(), nullptr);
    EXPECT_TRUE(pausedListener.mCalls.empty());

    paused->GetStream()->Pause(false);
    Run(600);
    EXPECT_EQ(pausedListener.mCalls.size(), 1u);
}

TEST_F(SoundTest, DummyAudioDriverMeansStreamsRunOnTheirClocks)
{
    // SDL's dummy driver would accept sound and drop it, so Init treats it like a missing device
    // and reports false.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(mManager->Init());
    EXPECT_EQ(mManager->GetDevice(), nullptr);
    auto shot = Sound("dummyshot.tst", TPattern{22050, 1, 4410, 1000});
    TRecorder listener;
    auto instance = PlayHeard(*shot, false, listener);
    Run(600);
    EXPECT_EQ(listener.mCalls.size(), 1u);
}

// Through SDL's disk driver, a sound played at group volume 0.5 reaches
// the output file at -25 dB.
TEST_F(SoundTest, DiskDriverCarriesAPlayedSoundAtItsVolume)
{
    bool diskDriver = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        diskDriver = diskDriver || std::string(SDL_GetAudioDriver(i)) == "disk";
    if (!diskDriver)
        GTEST_SKIP() << "SDL has no disk audio driver";
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("mq_sound_disk_" + std::to_string(getpid()) + ".raw"))
                                 .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "4", 1);
    const bool opened = mManager->Init();
    // Set back before the assertion, so that a failed Init can't leave the disk driver selected
    // for later tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(opened);

    const TPattern tone{44100, 2, 44100, 20000};
    auto sound = Sound("disktone.tst", tone);
    mManager->SetGroupVolume(1, 0.5f);
    auto instance = sound->Play(true);
    ASSERT_NE(instance, nullptr);
    // The device may have written silence before the sound began, so the window is measured from
    // the present file size.
    const uintmax_t start = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    constexpr uintmax_t kPeriodBytes = 1024 * 4;
    // Two periods are skipped to let the sound come in, as one silent sample would pull the
    // minimum to 0. The eight measured periods are 8192 stereo frames, enough for the 1000-frame
    // ramp to show both its lowest and highest value.
    const uintmax_t from = start + 2 * kPeriodBytes, to = from + 8 * kPeriodBytes;
    // SDL writes on its own thread in real time, which the manual clock doesn't drive, so the wait
    // uses the steady clock and gives up after 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (!std::filesystem::exists(file) || std::filesystem::file_size(file) < to))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    instance->Stop();
    mManager.reset();
    TSoundManager::UseWithoutApplication(nullptr);

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), to);
    int low = 32767, high = -32768;
    for (uintmax_t i = from; i < to; i += 2) {
        // Joins two little-endian bytes; the casts to uint8_t stop a negative char from spreading
        // its sign into the high byte. 65 04 becomes 0x0465, which is 1125.
        const int s = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        low = std::min(low, s);
        high = std::max(high, s);
    }
    const double gain = std::pow(10.0, -2500 / 2000.0);
    // The ramp runs from 20000 to 20999, so at a gain of 0.0562 the extremes are about 1124.7 and
    // 1180.9.
    EXPECT_NEAR(low, tone.mBase * gain, 1.0);
    EXPECT_NEAR(high, (tone.mBase + 999) * gain, 1.0);
}

}  // namespace

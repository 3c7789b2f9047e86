// The engine's sounds over the common asset group: ids, names and the
// reference-counted loop slots.
#include "core/sound/sound.h"
#include "game/engine/assetmanager.h"
#include "core/sound/soundmanager.h"
#include "tests/game/engine/enginefixture.h"
#include "tests/game/engine/soundrecorder.h"

#include <filesystem>

namespace {

// Copies one short clip under four asset names, loads the common assets from them and drives the
// engine's sound calls on top: by id, by name, as shared loops and through the options. The order
// in SetUp matters, because the engine picks up the sound manager while it initialises. Results
// are judged from several sides: the answers of the calls, the sound objects in the asset manager,
// the group volumes of the sound manager and the request log of TSoundRecorder.
class EngineSoundTest : public TEngineApplicationTest {
protected:
    void SetUp() override
    {
        TEngineApplicationTest::SetUp();
        mApplication->InitSound();
        // Start-up again, so that the engine takes the sound manager.
        Engine().Shutdown();
        Engine().Init();
        for (const char* name : {"audio/sounds/sound_mouse_button_over.ogg", "audio/sounds/sound_mouse_button_down.ogg",
                                 "audio/musics/music_intro.ogg", "audio/musics/music_metastructure.ogg"}) {
            const std::filesystem::path target = mFolder.Path() / "assets" / name;
            std::filesystem::create_directories(target.parent_path());
            // One clip serves for effects and music alike, since the tests look at ids, groups and
            // answers and not at what is heard.
            std::filesystem::copy_file(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", target);
            SetFileLocation(name, target.c_str());
        }
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on
        // half-loaded assets.
        ASSERT_TRUE(Engine().GetAssets().LoadCommonAssets());
    }
};

// The name drops the file's ".ogg" and carries the group as a query; this whole string is the key
// for lookups by name.
constexpr const char* kOver = "audio/sounds/sound_mouse_button_over?group=1";

} // namespace

TEST_F(EngineSoundTest, CommonIdsShareTheirSoundAndUnknownIdsAnswerFalse)
{
    engine::CAssetManager& assets = Engine().GetAssets();
    // Five ids stand over four files, so at least two ids must share a sound: OPTP and MBO1 do.
    EXPECT_EQ(assets.GetSoundIdCount(), 5);
    ASSERT_NE(assets.FindSound(core::MakeId("OPTP")), nullptr);
    EXPECT_EQ(assets.FindSound(core::MakeId("OPTP")), assets.FindSound(core::MakeId("MBO1")));
    EXPECT_EQ(assets.FindSound(core::MakeId("OPTP")), assets.FindSoundByName(kOver));
    EXPECT_NE(assets.FindSound(core::MakeId("MBD1")), assets.FindSound(core::MakeId("OPTP")));
    // Music sits in group 2 and the effects in group 1, the same numbers the volume checks use.
    EXPECT_EQ(assets.FindSound(core::MakeId("INT1"))->GetGroup(), 2);
    // Ids are case-sensitive: the lower-case spelling finds nothing.
    EXPECT_EQ(assets.FindSound(core::MakeId("optp")), nullptr);
    EXPECT_EQ(assets.FindSoundByName(".ogg?group=1"), nullptr);

    std::shared_ptr<TSoundInstance> instance;
    EXPECT_TRUE(Engine().PlaySound(core::MakeId("MBO1"), false, &instance));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSound(), assets.FindSound(core::MakeId("OPTP")));
    // The instance was started as MBO1 but stops as OPTP, because stopping works on the shared
    // sound. The second stop answers false, as nothing is left playing.
    EXPECT_TRUE(Engine().StopSound(core::MakeId("OPTP")));
    EXPECT_FALSE(Engine().StopSound(core::MakeId("OPTP")));
    EXPECT_TRUE(Engine().PlayMusic(core::MakeId("INT1"), true));
    EXPECT_TRUE(Engine().StopMusic(core::MakeId("INT1")));

    EXPECT_FALSE(Engine().PlaySound(core::MakeId("NONE"), false, &instance));
    EXPECT_FALSE(Engine().PlaySoundByName("audio/sounds/none?group=1", false));
    EXPECT_FALSE(Engine().StopSound(core::MakeId("NONE")));
}

TEST_F(EngineSoundTest, LoopSlotsCountTheirHolders)
{
    const std::shared_ptr<TSound> over = Engine().GetAssets().FindSoundByName(kOver);
    // Two starts bring the holders to 2 and the stops count 2, 1, 0. A third stop finds no holder
    // and answers false.
    EXPECT_TRUE(Engine().StartLoopSound(kOver));
    EXPECT_TRUE(Engine().StartLoopSound(kOver));
    EXPECT_TRUE(Engine().StopLoopSound(kOver));
    // Still held once: the sound plays on.
    EXPECT_TRUE(Engine().StopLoopSound(kOver));
    EXPECT_FALSE(Engine().StopLoopSound(kOver));
    // StopAllInstances answers false when it had nothing to stop, which shows that the last
    // release really ended the sound.
    EXPECT_FALSE(over->StopAllInstances());

    EXPECT_TRUE(Engine().StartLoopSound(kOver));
    EXPECT_TRUE(Engine().StartLoopSound("audio/sounds/sound_mouse_button_down?group=1"));
    // Clears both slots whatever their counts, so the stop by name that follows finds no holder.
    Engine().StopAllLoopSounds();
    EXPECT_FALSE(Engine().StopLoopSound(kOver));
    EXPECT_FALSE(over->StopAllInstances());
    EXPECT_FALSE(Engine().StartLoopSound("audio/sounds/none?group=1"));
}

TEST_F(EngineSoundTest, OptionsReachTheSoundGroups)
{
    // Volumes are given in thousandths: 250 becomes a group volume of 0.25 and 500 becomes 0.5.
    Engine().ApplyOptions(false, true, 250, 500);
    // The flags start as the opposite of what is expected, so a GetOptions that wrote nothing
    // would fail.
    bool fullScreen = true, muted = false;
    int effects = 0, music = 0;
    Engine().GetOptions(fullScreen, muted, effects, music);
    EXPECT_FALSE(fullScreen);
    EXPECT_TRUE(muted);
    EXPECT_EQ(effects, 250);
    EXPECT_EQ(music, 500);
    TSoundManager* manager = mApplication->GetSoundManager();
    // Muting brings the group down to 0 while the option keeps its 250, so unmuting can restore
    // 0.25.
    EXPECT_EQ(manager->GetGroupVolume(1), 0.0f);
    Engine().SetMuted(false);
    EXPECT_FALSE(Engine().IsMuted());
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1), 0.25f);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(2), 0.5f);
    Engine().SetSoundVolume(0.75f);
    EXPECT_FLOAT_EQ(manager->GetGroupVolume(1), 0.75f);
    Engine().GetOptions(fullScreen, muted, effects, music);
    // SetSoundVolume moved the group to 0.75 but left the stored option at 250.
    EXPECT_EQ(effects, 250);

    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Engine().ApplyProfileOptions(*Profiles().GetCurrentProfile());
    Engine().GetOptions(fullScreen, muted, effects, music);
    EXPECT_FALSE(muted);
    EXPECT_EQ(effects, 250);
    // Stored values take effect when ApplyProfileOptions runs, so the profile is applied a second
    // time after these writes.
    Store().SetInt("svolume", 100, 0, false);
    Store().SetInt("muteall", 1, 0, false);
    Engine().ApplyProfileOptions(*Profiles().GetCurrentProfile());
    Engine().GetOptions(fullScreen, muted, effects, music);
    EXPECT_TRUE(muted);
    EXPECT_EQ(effects, 100);
}

TEST_F(EngineSoundTest, RecorderHearsEveryRequestInOrderKnownOrNot)
{
    TSoundRecorder sounds;
    EXPECT_TRUE(Engine().PlaySound(core::MakeId("MBO1"), false));
    EXPECT_FALSE(Engine().PlaySound(core::MakeId("NONE"), false));
    EXPECT_TRUE(Engine().PlayMusic(core::MakeId("INT1"), true));
    EXPECT_TRUE(Engine().StopMusic(core::MakeId("INT1")));
    EXPECT_TRUE(Engine().StartLoopSound(kOver));
    EXPECT_TRUE(Engine().StopLoopSound(kOver));
    EXPECT_FALSE(Engine().PlaySoundByName("audio/sounds/none?group=1", false));
    Engine().StopAllLoopSounds();
    Engine().StopAllSounds();
    const std::string over = kOver;
    // The loop flag turns the music request into "loop". The last two requests carry an empty
    // name, so their entries are the bare word.
    EXPECT_EQ(sounds.mRequests, (std::vector<std::string>{"play MBO1", "play NONE", "loop INT1", "stop INT1",
                                                          "startloop " + over, "stoploop " + over,
                                                          "play audio/sounds/none?group=1", "stoploops", "stopall"}));
    // Stops are left out and the leading word is cut off, so the shared loop shows up as its plain
    // name.
    EXPECT_EQ(sounds.Played(), (std::vector<std::string>{"MBO1", "NONE", "INT1", over, "audio/sounds/none?group=1"}));
    EXPECT_EQ(sounds.Count("play MBO1"), 1);

    // The listener belongs to the program, not to one engine.
    sounds.Clear();
    engine::ResetGameEngine();
    Engine().Init();
    // The answer is not checked: the request is logged whether or not the engine knows the sound.
    Engine().PlaySound(core::MakeId("WASB"), false);
    EXPECT_EQ(sounds.mRequests, std::vector<std::string>{"play WASB"});
}

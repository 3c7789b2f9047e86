// Loading the game data and a level step by step, with the game's asset
// groups filled one or two assets per call.
#include "core/graphics/texture.h"
#include "core/platform/log.h"
#include "core/sound/sound.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "game/engine/customevent.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/observer.h"
#include "port/window/nativemessage.h"
#include "tests/game/engine/enginefixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the file in binary mode so the text holds the same bytes as on disk, which matters to
// tests that cut it at a byte count. A file that can't be opened raises nothing: the result is an
// empty string, so a misspelt name shows up only later, as a load that fails.
std::string Fixture(const std::string& name)
{
    std::ifstream in(MQ_SOURCE_DIR "/tests/game/core/fixtures/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a small asset tree under mFolder for each test and offers helpers that drive the engine's
// step-wise loaders to their end. The helpers' loops carry a call limit, so a loader that never
// reports completion ends in a failed check instead of a hang.
class EngineLoadingTest : public TEngineApplicationTest {
protected:
    // The base class goes first, then the files, then the scan. A test that adds or replaces files
    // afterwards scans again before it loads them, as the index was built from what was on disk
    // here.
    void SetUp() override
    {
        TEngineApplicationTest::SetUp();
        for (const char* name : {"thequorvane.xml", "structures.xml", "story.xml", "story/intro.xml", "story/talk.xml",
                                 "levels/level1.map"})
            mFolder.Write(std::string("assets/") + name, Fixture(name));
        // Every file the data names exists; the ones the tests look at hold
        // real pictures, animations and sounds.
        for (const char* name : {"gfx/anims/step.anm", "fonts/fntp.anm", "story/sky.png", "story/hill.png",
                                 "story/room.png", "story/anna.png", "story/bert.png"})
            mFolder.Write(std::string("assets/") + name, "");
        const std::string images = MQ_SOURCE_DIR "/tests/core/graphics/images/";
        const std::string sound = MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg";
        // The same picture stands in for both halves of the level's background. It is 300 pixels
        // wide and 200 high, which is where the map size of 600 x 200 checked further down comes
        // from.
        for (const char* name : {"gfx/backgrounds/hall_1_1.jpg", "gfx/backgrounds/hall_2_1.jpg"})
            Copy(images + "photo.jpg", name);
        for (const char* name : {"gfx/workers/arch_p.png", "gfx/materials/wood.png", "gfx/flow/nobu.png",
                                 "debug/missinggfx.png"})
            Copy(images + "grey.png", name);
        Copy(images + "photo.jpg", "gfx/workers/arch_s.jpg");
        const std::string anims = MQ_SOURCE_DIR "/tests/core/graphics/anims/";
        Copy(anims + "walk_v3.anm", "debug/missinganm.anm");
        Copy(anims + "sheet.png", "debug/sheet.png");
        Copy(anims + "mask.png", "debug/mask.png");
        for (const char* name : {"audio/musics/level.ogg", "audio/sounds/wasb.ogg", "audio/sounds/step.ogg"})
            Copy(sound, name);
        ScanAssetFolder("assets", TString());
    }
    // Takes a target name relative to the asset folder and creates the folders it needs.
    // Overwriting is asked for because tests replace files that SetUp has already written, such as
    // the empty story pictures; without the option copy_file throws when the target exists.
    void Copy(const std::string& from, const std::string& name)
    {
        const std::filesystem::path target = mFolder.Path() / "assets" / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing);
    }
    // Starts the load and then steps until the core data reports itself loaded, at most 20 times.
    // The ASSERT macros leave only this helper when they fail, not the test that called it, so the
    // caller still runs on after a failure here.
    void LoadGameData()
    {
        Engine().LoadGameData("thequorvane.xml", "structures.xml", "story.xml");
        for (int progress = 0, calls = 0; !engine::CGameEngine::GetCore()->IsLoaded() && calls < 20; ++calls)
            ASSERT_TRUE(Engine().LoadGameDataStep(progress)) << "step " << progress;
        ASSERT_TRUE(engine::CGameEngine::GetCore()->IsLoaded());
    }
    // Runs the level steps; the number of asset calls it took.
    int LoadLevel(const char* name, int number, bool resume)
    {
        // Three phases must follow one another: naming the level, stepping its data in, then
        // stepping its assets in. The resume flag goes to the first and the last, which both
        // behave differently for a checkpoint.
        Engine().LoadLevel(name, number, resume);
        int progress = 0;
        for (int calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and doesn't
        // compile in a function that returns int. The asset loop below therefore runs even when
        // the data never finished loading.
        EXPECT_TRUE(Engine().IsLevelDataLoaded());
        // The asset steps count from zero on their own, so the value left by the data steps must
        // not be carried over.
        progress = 0;
        int calls = 0;
        while (!Engine().GetAssets().AreLevelAssetsLoaded() && calls < 100) {
            Engine().LoadLevelAssetsStep(progress, resume);
            ++calls;
        }
        return calls;
    }
    // The quit messages posted since the last call: the window manager turns
    // each into a quit request of the main window.
    int QuitRequests()
    {
        // Posted messages reach the main window only once they are delivered, so this comes before
        // the count. The loop takes messages of other kinds off the queue too and drops them,
        // which leaves it empty: the next call counts from zero, and a call with its result
        // ignored serves to clear the queue.
        GetWindowManager()->DeliverMessages();
        int quits = 0;
        TNativeMessage message;
        while (mPlatform->GetMainWindow().TakeMessage(message))
            quits += message.id == kMsgQuit ? 1 : 0;
        return quits;
    }
    // Loads from the assembled asset folder instead of the fixtures.
    void UseShippedAssets()
    {
        ClearFileIndex();
        // The index names the assembled files relative to their parent folder.
        mInFolder.reset();
        // The old object is released before this line because a plain assignment would construct
        // the new one first and destroy the old one after it. The scan below takes the relative
        // name "assets", so the folder has to be in place by then.
        mInFolder = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
        ScanAssetFolder("assets", TString());
    }
};

// Keeps the flags of each notification as a separate entry, in order of arrival, so a test can
// count how often a flag was raised and not just whether it was. The tests attach it by address
// from their own stack and detach it before it goes out of scope.
class TFlagObserver : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override { mFlags.push_back(changes.mFlags); }
    std::vector<uint32_t> mFlags;
};

} // namespace

TEST_F(EngineLoadingTest, GameDataAndALevelLoadStepByStepThenTheLevelStarts)
{
    LoadGameData();
    int progress = 0;
    int calls = 0;
    while (!Engine().GetAssets().AreGameAssetsLoaded() && calls < 200) {
        Engine().LoadGameAssetsStep(progress);
        ++calls;
    }
    // 47 fixed assets and a font one per call, the game data's music and
    // sound together (the sound of a missing file is not in the data), then
    // the worker's two images and its animation, and the material's image.
    EXPECT_EQ(progress, 54);
    // One call fewer than the progress, because the music and the sound go in together. Calls: 47
    // fixed, 1 font, 1 for the pair, 3 for the worker and 1 for the material make 53. Progress
    // counts the pair as two and reaches 54.
    EXPECT_EQ(calls, 53);
    EXPECT_NE(Engine().GetAssets().FindSound(core::MakeId("WASB")), nullptr);

    // Checked before the level is loaded so that the opposite result afterwards shows that loading
    // the level's assets also started it.
    ASSERT_TRUE(engine::CGameEngine::GetLevel()->IsOver());
    LoadLevel("levels/level1.map", 1, false);
    ASSERT_TRUE(Engine().GetAssets().AreLevelAssetsLoaded());
    EXPECT_FALSE(engine::CGameEngine::GetLevel()->IsOver());
    EXPECT_EQ(engine::CGameEngine::GetLevel()->mLevelNumber, 1);
    // Two tiles of 300 x 200 side by side.
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mMapWidth, 600);
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mMapHeight, 200);
    EXPECT_NE(Engine().GetAssets().FindSound(core::MakeId("RNIN")), nullptr);
    // The game's sounds stay with the level's.
    EXPECT_NE(Engine().GetAssets().FindSound(core::MakeId("WASB")), nullptr);
    EXPECT_EQ(QuitRequests(), 0);
}

// Each failed load posts one quit message, after which the program names the
// log file to the player; the log names the file and what is wrong with it.
TEST_F(EngineLoadingTest, EachFailingStepPostsOneQuitMessageAndLogsTheFileAndWhy)
{
    // The files below are written after SetUp's scan, hence the second scan further down. Cutting
    // at a fixed byte count leaves the root element open, and the expected message for this file
    // leaves out the name of the element in which the text ends.
    mFolder.Write("assets/levels/cut.map", Fixture("levels/level1.map").substr(0, 200));
    mFolder.Write("assets/levels/empty.map", "no element here");
    mFolder.Write("assets/cut_story.xml", Fixture("story.xml").substr(0, 300));
    // Tags that do not pair: the root closed under another name, an
    // element inside the level closed as its list, a closing tag after the
    // root where no element is open.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        // Replaces the last occurrence, in a copy of the text. If the fixture no longer holds the
        // searched string, rfind yields npos and replace throws out_of_range, so a changed fixture
        // stops the test instead of quietly producing an undamaged file.
        return text.replace(text.rfind(from), from.size(), to);
    };
    mFolder.Write("assets/misnamed.xml", replaced(Fixture("thequorvane.xml"), "</root>", "</rooot>"));
    mFolder.Write("assets/levels/misnamed.map",
                  replaced(Fixture("levels/level1.map"), "<timer month_duration=\"60\" last_month=\"12\"/>",
                           "<timer month_duration=\"60\" last_month=\"12\"></timers>"));
    mFolder.Write("assets/levels/stray.map", Fixture("levels/level1.map") + "</level>\n");
    ScanAssetFolder("assets", TString());
    struct TCase {
        const char* label;
        std::function<void()> step;
        const char* logged;
    };
    // The steps run one after another on the same engine, so each also shows that the failure
    // before it doesn't keep the next one from being reported. The faults here surface in the
    // opening call itself, without a single loading step.
    const TCase cases[] = {
        {"missing medals file", [] { Engine().LoadMedals("absent.xml"); }, "\"absent.xml\" is missing"},
        {"missing game data file", [] { Engine().LoadGameData("absent.xml", "structures.xml", "story.xml"); },
         "\"absent.xml\" is missing"},
        {"story cut short", [] { Engine().LoadGameData("thequorvane.xml", "structures.xml", "cut_story.xml"); },
         "\"cut_story.xml\" ends inside its element <root>: it is cut short"},
        {"missing level file", [] { Engine().LoadLevel("levels/absent.map", 2, false); },
         "\"levels/absent.map\" is missing"},
        {"level file cut short", [] { Engine().LoadLevel("levels/cut.map", 2, false); }, "\"levels/cut.map\" ends inside"},
        {"level file without elements", [] { Engine().LoadLevel("levels/empty.map", 2, false); },
         "\"levels/empty.map\" holds no element"},
        {"game data file closing its root under another name",
         [] { Engine().LoadGameData("misnamed.xml", "structures.xml", "story.xml"); },
         "\"misnamed.xml\" closes its element <root> with </rooot>: it is not well-formed"},
        {"level file closing an element under another name", [] { Engine().LoadLevel("levels/misnamed.map", 2, false); },
         "\"levels/misnamed.map\" closes its element <timer> with </timers>: it is not well-formed"},
        {"level file closing an element that is not open", [] { Engine().LoadLevel("levels/stray.map", 2, false); },
         "\"levels/stray.map\" closes </level> where no element is open: it is not well-formed"},
    };
    for (const TCase& c : cases) {
        // Starts each case with no log, so a line from an earlier case can't satisfy the search.
        // Removing a file that doesn't exist is no error, which covers the first round.
        std::filesystem::remove(mFolder.Path() / "logfile.txt");
        SetLogFolder(mFolder.Path().c_str());
        c.step();
        const std::string log = mFolder.Read("logfile.txt");
        SetLogFolder(nullptr);
        // Exactly one: counting also empties the queue, so a second message posted by this case
        // would be seen here and none is carried into the next.
        EXPECT_EQ(QuitRequests(), 1) << c.label;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.label << "\n" << log;
        EXPECT_NE(log.find("ERROR: Loading failed: "), std::string::npos) << c.label << "\n" << log;
    }
}

// Checks two separate limits with the same 90 sound files: the table of sound ids while loading,
// then the slots for looping sounds while playing.
TEST_F(EngineLoadingTest, SoundIdTableStopsAtNinetyAndLoopSlotsAtSixtyFour)
{
    // A level of 90 sounds on top of the five common ids.
    std::string sounds;
    // The ids run from S100 to S189, three digits each so that they all have four characters. The
    // level file names the sounds without an extension, while the files on disk carry ".ogg".
    for (int i = 0; i < 90; ++i) {
        const std::string name = "audio/sounds/s" + std::to_string(100 + i);
        sounds += "<sound id=\"S" + std::to_string(100 + i) + "\" name=\"" + name + "\"/>";
        Copy(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", name + ".ogg");
    }
    for (const char* name : {"audio/sounds/sound_mouse_button_over.ogg", "audio/sounds/sound_mouse_button_down.ogg",
                             "audio/musics/music_intro.ogg", "audio/musics/music_metastructure.ogg"})
        Copy(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", name);
    std::string level = Fixture("levels/level1.map");
    const std::string from = "<sound id=\"RNIN\" name=\"audio/sounds/wasb\"/>";
    // Swaps the fixture's one sound for the list of 90. The level file keeps its name, so the
    // rewritten file takes the place of the one SetUp wrote.
    level.replace(level.find(from), from.size(), sounds);
    mFolder.Write("assets/levels/level1.map", level);
    ScanAssetFolder("assets", TString());
    SetLogFolder(mFolder.Path().c_str());

    Engine().LoadCommonAssets();
    // The game data is read but its assets are not stepped in, so the game's own sounds take no
    // place in the id table and the sum below stays simple.
    LoadGameData();
    LoadLevel("levels/level1.map", 1, false);
    engine::CAssetManager& assets = Engine().GetAssets();
    EXPECT_EQ(assets.GetSoundIdCount(), 90);
    // The five common ids, the level's music, then its sounds until the
    // table is full.
    EXPECT_NE(assets.FindSound(core::MakeId("LVLM")), nullptr);
    // The last id that fits: 5 common ids, 1 for the level's music and 84 sounds make 90, and 84
    // sounds counted from S100 end at S183. S184 is the first one turned away, and the log names
    // it.
    EXPECT_NE(assets.FindSound(core::MakeId("S183")), nullptr);
    EXPECT_EQ(assets.FindSound(core::MakeId("S184")), nullptr);
    EXPECT_NE(mFolder.Read("logfile.txt").find("Sound id table full: S184"), std::string::npos);
    SetLogFolder(nullptr);

    mApplication->InitSound();
    Engine().Shutdown();
    Engine().Init();
    // Fills all 64 slots with different names, s100 to s163. The next name, s164, is refused,
    // although the same call succeeds further down once a slot is free.
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(Engine().StartLoopSound(TString::Format("audio/sounds/s%d.ogg?group=1", 100 + i))) << i;
    EXPECT_FALSE(Engine().StartLoopSound("audio/sounds/s164.ogg?group=1"));
    // A held name still counts up, and a freed slot takes the next sound.
    EXPECT_TRUE(Engine().StartLoopSound("audio/sounds/s100.ogg?group=1"));
    // s101 was started once, so one stop gives its slot back. s100 wouldn't do for this step,
    // since it has been started twice by now.
    EXPECT_TRUE(Engine().StopLoopSound("audio/sounds/s101.ogg?group=1"));
    EXPECT_TRUE(Engine().StartLoopSound("audio/sounds/s164.ogg?group=1"));
    Engine().StopAllLoopSounds();
}

// Level 2 is a copy of level 1 with another sound id, so the two share their background and differ
// in RNIN against RNMD. That makes it visible what a level change keeps and what it drops.
TEST_F(EngineLoadingTest, LevelChangeKeepsSharedAssetsAndDropsTheLevelsSoundIds)
{
    for (const char* name : {"audio/sounds/sound_mouse_button_over.ogg", "audio/sounds/sound_mouse_button_down.ogg",
                             "audio/musics/music_intro.ogg", "audio/musics/music_metastructure.ogg"})
        Copy(MQ_SOURCE_DIR "/tests/core/sound/data/chirp_mono.ogg", name);
    std::string level = Fixture("levels/level1.map");
    const std::string from = "<sound id=\"RNIN\" name=\"audio/sounds/wasb\"/>";
    level.replace(level.find(from), from.size(), "<sound id=\"RNMD\" name=\"audio/sounds/step\"/>");
    mFolder.Write("assets/levels/level2.map", level);
    ScanAssetFolder("assets", TString());
    Engine().LoadCommonAssets();
    LoadGameData();
    engine::CAssetManager& assets = Engine().GetAssets();

    LoadLevel("levels/level1.map", 1, false);
    // Holding the pointer makes the later comparison sound: as long as this tile is alive, no
    // newly loaded texture can get the same address, so equality means the same object.
    const std::shared_ptr<TTexture> tile = assets.GetTexture("gfx/backgrounds/hall_1_1.jpg");
    const std::shared_ptr<TTexture> flow = assets.GetTexture("gfx/flow/nobu.png");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(assets.FindSound(core::MakeId("RNIN")), nullptr);
    // A weak pointer, so that the test itself doesn't keep the sound alive. It tells whether the
    // sound object still exists after its id has gone from the table.
    const std::weak_ptr<TSound> levelOneSound = assets.FindSound(core::MakeId("RNIN"));

    // The first call of the next level already drops level 1's ids; its
    // pictures stay until level 2's are all in.
    Engine().LoadLevel("levels/level2.map", 2, false);
    int progress = 0;
    for (int calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
        Engine().LoadLevelStep(progress);
    progress = 0;
    Engine().LoadLevelAssetsStep(progress, false);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(assets.FindSound(core::MakeId("RNIN")), nullptr);
    // Level 1 had brought the count to 7 with its music and its one sound. Both ids are gone after
    // a single step and the five common ones remain.
    EXPECT_EQ(assets.GetSoundIdCount(), 5);
    EXPECT_NE(assets.FindSound(core::MakeId("OPTP")), nullptr);
    // Dropping the id doesn't release the sound: the object outlives its entry in the table at
    // this point of the change.
    EXPECT_FALSE(levelOneSound.expired());
    while (!assets.AreLevelAssetsLoaded() && progress < 100)
        Engine().LoadLevelAssetsStep(progress, false);
    // The same tile object: it was never loaded twice.
    EXPECT_EQ(assets.GetTexture("gfx/backgrounds/hall_1_1.jpg"), tile);
    EXPECT_NE(assets.FindSound(core::MakeId("RNMD")), nullptr);
    EXPECT_EQ(assets.FindSound(core::MakeId("RNIN")), nullptr);
    EXPECT_EQ(Engine().GetLevelNumber(), 2);
}

TEST_F(EngineLoadingTest, MissingPicturesAndAnimationsFallBack)
{
    LoadGameData();
    int progress = 0;
    for (int calls = 0; !Engine().GetAssets().AreGameAssetsLoaded() && calls < 200; ++calls)
        Engine().LoadGameAssetsStep(progress);
    engine::CAssetManager& assets = Engine().GetAssets();
    const std::shared_ptr<TTexture> fallback = assets.GetTexture("nowhere/none.png");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, assets.GetTexture("debug/missinggfx.png"));
    EXPECT_EQ(fallback->GetWidth(), 5);
    // The counterpart: a picture that exists must not come back as the fallback.
    EXPECT_NE(assets.GetTexture("gfx/workers/arch_s.jpg"), fallback);
    EXPECT_EQ(assets.GetAnimation("nowhere/none.anm"), assets.GetAnimation("debug/missinganm.anm"));
}

// A level's music, missing or damaged, and a damaged background tile: the
// level loads and plays with the fallback, and the log names the file.
TEST_F(EngineLoadingTest, MissingOrDamagedLevelMediaFallBackAndAreNamedInTheLog)
{
    LoadGameData();
    // Damaged first: a picture loaded once stays loaded for the next level.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "damaged");
        if (missing) {
            // Only the music is removed in this round. The second tile's file is still the damaged
            // one from the round before, so the check for its name in the log is limited to the
            // first round.
            std::filesystem::remove(mFolder.Path() / "assets/audio/musics/level.ogg");
        } else {
            for (const char* name : {"gfx/backgrounds/hall_2_1.jpg", "audio/musics/level.ogg"})
                mFolder.Write(std::string("assets/") + name, "not a picture, not a sound");
        }
        // The index is emptied first so that the name of a removed file can't linger in it and the
        // rescan starts from what is on disk.
        ClearFileIndex();
        ScanAssetFolder("assets", TString());
        std::filesystem::remove(mFolder.Path() / "logfile.txt");
        SetLogFolder(mFolder.Path().c_str());
        // The count runs on over the engine's life, so the test compares it with its value before
        // the load instead of with zero.
        const int failures = Engine().GetLoadFailureCount();
        LoadLevel("levels/level1.map", 1, false);
        const std::string log = mFolder.Read("logfile.txt");
        SetLogFolder(nullptr);
        EXPECT_EQ(Engine().GetLoadFailureCount(), failures);
        EXPECT_EQ(QuitRequests(), 0);
        EXPECT_TRUE(Engine().GetAssets().AreLevelAssetsLoaded());
        if (!missing)
            EXPECT_NE(log.find("hall_2_1.jpg"), std::string::npos) << log;
        EXPECT_NE(log.find("level.ogg"), std::string::npos) << log;
    }
}

// A missing background tile is no optional media: the level is refused,
// the game is asked to end with the message, and the log names the tile.
TEST_F(EngineLoadingTest, AMissingBackgroundTileRefusesTheLevel)
{
    LoadGameData();
    std::filesystem::remove(mFolder.Path() / "assets/gfx/backgrounds/hall_2_1.jpg");
    ClearFileIndex();
    ScanAssetFolder("assets", TString());
    SetLogFolder(mFolder.Path().c_str());
    const int failures = Engine().GetLoadFailureCount();
    // Written out instead of calling the helper, which expects the level's data to load and would
    // fail the test. The opening call still succeeds; it is the first step that refuses, as the
    // log line checked below says.
    Engine().LoadLevel("levels/level1.map", 1, false);
    for (int progress = 0, calls = 0; !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
        Engine().LoadLevelStep(progress);
    const std::string log = mFolder.Read("logfile.txt");
    SetLogFolder(nullptr);
    // The loop may go on stepping after the refusal, up to 20 calls. Still the failure must be
    // counted once and one quit message posted.
    EXPECT_EQ(Engine().GetLoadFailureCount(), failures + 1);
    EXPECT_EQ(QuitRequests(), 1);
    EXPECT_NE(log.find("\"gfx/backgrounds/hall_2_1.jpg\", which is missing"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: Loading failed: step 1 of the level file levels/level1.map"), std::string::npos) << log;
}

TEST_F(EngineLoadingTest, ShippedCommonAndFixedGameAssetsAreAllThere)
{
    ClearFileIndex();
    // The index names the assembled files relative to their parent folder.
    mInFolder.reset();
    mInFolder = std::make_unique<TCurrentFolder>(std::filesystem::path(MQ_ASSETS_DIR).parent_path());
    ScanAssetFolder("assets", TString());
    SetLogFolder(mFolder.Path().c_str());
    Engine().LoadCommonAssets();
    // The fixed list only: no game data is loaded.
    engine::CAssetManager& assets = Engine().GetAssets();
    int progress = 0;
    for (int calls = 0; !assets.AreGameAssetsLoaded() && calls < 100; ++calls)
        Engine().LoadGameAssetsStep(progress);
    // The fixed list alone. Against the 54 of the fixture's data, the font, music, sound, worker's
    // three and material's one are absent, which are the 7 that the game data adds.
    EXPECT_EQ(progress, 47);
    // The screens ask for the pointer pictures by name.
    EXPECT_EQ(assets.GetTexture("ui/cursors/gfx/cursor_software.png"), assets.GetSoftwareCursor(0));
    EXPECT_EQ(assets.GetTexture("ui/cursors/gfx/cursor_software_click.png"), assets.GetSoftwareCursor(1));
    EXPECT_EQ(mFolder.Read("logfile.txt"), "");
    SetLogFolder(nullptr);
    // Needed beside the comparisons above, which would also hold if both sides were null.
    EXPECT_NE(assets.GetSoftwareCursor(0), nullptr);
    EXPECT_NE(assets.GetSoftwareCursor(1), nullptr);
    EXPECT_NE(assets.GetAnimation("ui/anims/skunk_jump.anm"), assets.GetAnimation("debug/missinganm.anm"));
}

// The appeal is 7 when the checkpoint is saved and 12 when the level is resumed. Reading 7
// afterwards shows that the value came from the checkpoint, neither left over in memory nor reset
// by a fresh start.
TEST_F(EngineLoadingTest, ResumeLoadsTheLevelNamedInTheCheckpoint)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    LoadGameData();
    LoadLevel("levels/level1.map", 1, false);
    engine::CGameEngine::GetLevel()->AddAppeal(7);
    ASSERT_TRUE(Engine().SaveCheckpoint());
    engine::CGameEngine::GetLevel()->AddAppeal(5);

    // The caller's name is not used.
    LoadLevel("levels/other.map", 1, true);
    EXPECT_STREQ(engine::CGameEngine::GetLevelData()->mFileName, "levels/level1.map");
    EXPECT_TRUE(Engine().GetAssets().AreLevelAssetsLoaded());
    EXPECT_EQ(engine::CGameEngine::GetLevel()->mAppeal, 7);
}

// A checkpoint is data, not a path: its level must be a level file of the
// game's asset tree, and its records must read back. A checkpoint that fails
// either is refused with one log line and dropped, nothing fails to load,
// and the level is played from its start; the profile keeps everything else.
TEST_F(EngineLoadingTest, ARefusedCheckpointIsDroppedOnceAndTheLevelPlaysFromItsStart)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    engine::CProfile& ann = *Profiles().GetCurrentProfile();
    // These values are set before the first case and checked after each one, so damage done to the
    // profile by dropping a checkpoint shows up in the case that caused it.
    ann.SetInt("reached", 3);
    ann.SetMedal(7, true);
    ann.SaveLevelRecord(1, 900, 120, true);
    LoadGameData();
    // A complete, indexed level file under another spelling. Its case can't be refused because the
    // file is absent or unreadable, so the refusal has to come from the name.
    mFolder.Write("assets/levels/level01.map", Fixture("levels/level1.map"));
    ScanAssetFolder("assets", TString());
    const auto named = [](const std::string& name) {
        // Builds a well-formed record: a four-byte length, lowest byte first, then the name and
        // its terminator, which the length includes. "levels/level1.map" has 17 characters, so its
        // length byte is 18. The three zero bytes need their explicit count, as a plain literal
        // would end at the first of them. Meant for short names, since the length goes into one
        // byte.
        return std::string(1, static_cast<char>(name.size() + 1)) + std::string("\0\0\0", 3) + name + '\0';
    };
    const std::string name = "levels/level1.map";
    struct TCase {
        const char* label;
        const char* key;
        // The record stored under the key; "cut": the saved one cut to its
        // first three bytes.
        std::string bytes;
    };
    const std::string cut = "cut";
    // The "engine" cases damage the record that names the level: 0x12d, for instance, announces
    // 301 bytes for 300 letters and a terminator. The last five leave that record intact and cut
    // another one, so the level's name is accepted and the refusal has to come from reading the
    // record back.
    const TCase cases[] = {
        {"absent", "engine", std::string()},
        {"no length", "engine", std::string("\x12\0", 2)},
        {"zero length", "engine", std::string("\0\0\0\0", 4)},
        {"negative length", "engine", std::string("\xff\xff\xff\xff", 4) + name + '\0'},
        {"longer than the name field", "engine", std::string("\x2d\x01\0\0", 4) + std::string(300, 'a') + '\0'},
        {"shorter than its length", "engine", std::string("\x20\0\0\0", 4) + name + '\0'},
        {"no terminator", "engine", std::string("\x11\0\0\0", 4) + name},
        {"a file outside the assets", "engine", named("::/etc/passwd")},
        {"a device without end", "engine", named("::/dev/zero")},
        {"the player's own file", "engine", named("user:prefsdb.dat")},
        {"a way out of the folder", "engine", named("levels/../levels/level1.map")},
        {"a level of another spelling", "engine", named("levels/level01.map")},
        {"a level the game does not ship", "engine", named("levels/level7.map")},
        {"a cut clock record", "clock", cut},
        {"a cut map record", "lvlmap", cut},
        {"a cut budget record", "budget", cut},
        {"a cut worker record", "wrkmgr", cut},
        {"a cut interface record", "uistate", cut},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a level freshly loaded and a checkpoint saved whole, then
        // overwrites a single record. The refusal is thus down to that record and not to the case
        // before.
        LoadLevel(name.c_str(), 1, false);
        ASSERT_TRUE(Engine().SaveCheckpoint());
        ann.SetInt("checkpoint", 1);
        const std::string bytes = c.bytes == cut ? Record(c.key, 0).substr(0, 3) : c.bytes;
        Store().SetBinary(TString("checkpoint_").Concat(c.key), bytes.data(), static_cast<int>(bytes.size()), 0, true);
        // Clears the queue so that the count after the resume covers the resume alone.
        QuitRequests();

        std::filesystem::remove(mFolder.Path() / "logfile.txt");
        SetLogFolder(mFolder.Path().c_str());
        // The resume as the loading screen runs it.
        const int failures = Engine().GetLoadFailureCount();
        Engine().LoadLevel("levels/level1.map", -1, true);
        // Asked once after the opening call and again after each asset step, because a checkpoint
        // can be refused at either point. Once it is refused, both loops stop.
        bool refused = Engine().TakeRefusedCheckpoint();
        for (int progress = 0, calls = 0; !refused && !Engine().IsLevelDataLoaded() && calls < 20; ++calls)
            Engine().LoadLevelStep(progress);
        for (int progress = 0, calls = 0; !refused && !Engine().GetAssets().AreLevelAssetsLoaded() && calls < 100;
             ++calls) {
            Engine().LoadLevelAssetsStep(progress, true);
            refused = Engine().TakeRefusedCheckpoint();
        }
        const std::string log = mFolder.Read("logfile.txt");
        SetLogFolder(nullptr);

        EXPECT_TRUE(refused);
        // Taking the refusal also clears it, so a second question gets no for an answer and the
        // same checkpoint isn't handled twice.
        EXPECT_FALSE(Engine().TakeRefusedCheckpoint());
        EXPECT_EQ(Engine().GetLoadFailureCount(), failures);
        // A refused checkpoint is not a failed load: the failure count stays as it was and the
        // game isn't asked to end, unlike with a damaged level file.
        EXPECT_EQ(QuitRequests(), 0);
        size_t drops = 0;
        for (size_t at = log.find("it is dropped"); at != std::string::npos; at = log.find("it is dropped", at + 1))
            ++drops;
        EXPECT_EQ(drops, 1u) << log;
        EXPECT_EQ(log.find("Loading failed"), std::string::npos) << log;
        // No other file was opened as a level.
        EXPECT_EQ(log.find("passwd"), std::string::npos) << log;
        EXPECT_EQ(log.find("XML file"), std::string::npos) << log;
        // The profile keeps everything but the checkpoint.
        EXPECT_EQ(ann.GetInt("checkpoint", -1), 0);
        EXPECT_EQ(ann.GetName(), TString("Ann"));
        EXPECT_EQ(ann.GetReachedLevel(), 3);
        EXPECT_TRUE(ann.HasMedal(7));
        int score = 0, time = 0;
        bool quality = false;
        ann.GetLevelRecord(1, score, time, quality);
        EXPECT_EQ(score, 900);
        EXPECT_EQ(time, 120);
        EXPECT_TRUE(quality);
        // The level plays afresh.
        LoadLevel(name.c_str(), 1, false);
        ASSERT_TRUE(Engine().GetAssets().AreLevelAssetsLoaded());
        EXPECT_EQ(engine::CGameEngine::GetLevel()->mLevelNumber, 1);
        EXPECT_FALSE(engine::CGameEngine::GetLevel()->IsOver());
    }
}

TEST_F(EngineLoadingTest, ShippedGameDataAndFirstLevelLoadWithNothingMissing)
{
    UseShippedAssets();
    SetLogFolder(mFolder.Path().c_str());
    Engine().LoadCommonAssets();
    LoadGameData();
    int progress = 0;
    for (int calls = 0; !Engine().GetAssets().AreGameAssetsLoaded() && calls < 500; ++calls)
        Engine().LoadGameAssetsStep(progress);
    ASSERT_TRUE(Engine().GetAssets().AreGameAssetsLoaded());
    LoadLevel("levels/level1.map", 1, false);
    // Read after the common, game and level assets have all been through, so an empty log covers
    // the three stages together. The limit of 500 calls above leaves room for the full game data.
    EXPECT_EQ(mFolder.Read("logfile.txt"), "");
    SetLogFolder(nullptr);
    ASSERT_TRUE(Engine().GetAssets().AreLevelAssetsLoaded());
    EXPECT_FALSE(engine::CGameEngine::GetLevel()->IsOver());
    EXPECT_EQ(engine::CGameEngine::GetLevel()->mLevelNumber, 1);
    // Three tiles of 512 x 384 across, two down.
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mMapWidth, 1536);
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mMapHeight, 768);
}

// The request is raised once, then stays silent until the level is started again. The calls below
// depend on their order, since each one builds on what the presses before it have used up.
TEST_F(EngineLoadingTest, LastLevelReportsTheFirstBuildPressOncePerLevelStart)
{
    UseShippedAssets();
    LoadGameData();
    LoadLevel("levels/level35.map", 35, false);
    ASSERT_EQ(engine::CGameEngine::GetLevel()->mLevelNumber, 35);
    Engine().ResumeGame();
    TFlagObserver observer;
    Engine().Attach(&observer);
    TWindow build, other;
    build.SetName("Button_Build");
    other.SetName("Button_Road");
    // The build requests the frames after each press reported.
    auto requests = [&](std::initializer_list<TWindow*> pressed) {
        for (TWindow* window : pressed)
            Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, window));
        // Cleared after the presses and before the frames, so only what Update reports is counted.
        // Two frames run so that a request repeated in the second would make the result 2.
        observer.mFlags.clear();
        Engine().Update();
        Engine().Update();
        int raised = 0;
        for (uint32_t flags : observer.mFlags)
            raised += (flags & engine::CGameEngineChanges::kBuildRequest) ? 1 : 0;
        return raised;
    };
    EXPECT_EQ(requests({&other}), 0);
    EXPECT_EQ(requests({&build, &build}), 1);
    EXPECT_EQ(requests({&build}), 0);
    // Another event code from the build button asks for nothing.
    Engine().StartLevel();
    // Sent outside the helper, whose events are all button presses. The empty list then just runs
    // the two frames. The press after it still counts 1, so the other event hasn't used up the
    // request of this start.
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventNoWorkerFree, &build));
    EXPECT_EQ(requests({}), 0);
    EXPECT_EQ(requests({&build}), 1);
    Engine().Detach(&observer);
}

// The same window name and event as on the last level, so the level is what makes the difference.
// The flags of all notifications are checked, those before the frame included.
TEST_F(EngineLoadingTest, BuildPressesOnOtherLevelsAskForNothing)
{
    LoadGameData();
    LoadLevel("levels/level1.map", 1, false);
    Engine().ResumeGame();
    TFlagObserver observer;
    Engine().Attach(&observer);
    TWindow build;
    build.SetName("Button_Build");
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, &build));
    Engine().Update();
    for (uint32_t flags : observer.mFlags)
        EXPECT_EQ(flags & engine::CGameEngineChanges::kBuildRequest, 0u);
    Engine().Detach(&observer);
}

TEST_F(EngineLoadingTest, StoryScenesLoadTheirPicturesAndADialogueItsFaces)
{
    const std::string images = MQ_SOURCE_DIR "/tests/core/graphics/images/";
    for (const char* name : {"story/sky.png", "story/hill.png", "story/room.png", "story/anna.png", "story/bert.png"})
        Copy(images + "grey.png", name);
    ScanAssetFolder("assets", TString());
    LoadGameData();
    const core::CStoryPiece& piece = engine::CGameEngine::GetCore()->mStory.GetPiece(0);
    engine::CAssetManager& assets = Engine().GetAssets();
    // Returns what the log gains while the named pictures are fetched; an empty result means that
    // all of them were loaded. The log file is removed afterwards so that the next call reports on
    // its own names alone.
    const auto missing = [&](std::initializer_list<const char*> names) {
        SetLogFolder(mFolder.Path().c_str());
        for (const char* name : names)
            assets.GetTexture(name);
        SetLogFolder(nullptr);
        const std::string log = mFolder.Read("logfile.txt");
        std::filesystem::remove(mFolder.Path() / "logfile.txt");
        return log;
    };

    int total = 0;
    int step = 0;
    ASSERT_TRUE(assets.LoadStoryElementAssets(*piece.GetFirstBefore(), total, step));
    EXPECT_EQ(total, 4);
    EXPECT_EQ(step, 4);
    EXPECT_TRUE(assets.AreStoryAssetsLoaded());
    EXPECT_EQ(missing({"story/sky.png", "story/hill.png"}), "");
    // A narrated scene has no faces.
    EXPECT_NE(missing({"story/anna.png"}).find("Missing picture story/anna.png"), std::string::npos);

    // The step counter is an input as well as a result and stands at 4 from the first scene, so it
    // goes back to zero before the next element is loaded.
    step = 0;
    ASSERT_TRUE(assets.LoadStoryElementAssets(*piece.GetFirstAfter(), total, step));
    EXPECT_EQ(missing({"story/room.png", "story/anna.png", "story/bert.png"}), "");
}

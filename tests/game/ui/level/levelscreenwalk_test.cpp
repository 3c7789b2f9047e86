// Walks through a shipped level screen opened by the screen manager, each
// as a player clicks, with the whole screen pictured at the dialogs: the
// level's music, a placement and a pay day's coin heard in the system's
// sound output; the plague's sound loop kept going by the silent sound
// device; the pause
// menu, its options and leaving through Quit; builders dropped on a
// finished building and the demolition accepted; gardeners dropped on a
// ripe tree and the fruit game played to its result; the sawmill of level
// 23 built from its panel, telling how to start it, and its wood game
// played: a plank by press, hold and release, an early and a late release
// told apart; the build menu's balloon, a chateau
// set on its site, the architects' lodging hired and an architect carried
// onto the site; the build menu ordering a lodging and a sawmill that wait
// unbuilt on the map; gardeners dragged from their panel onto gardens.
#include "core/platform/xmlnode.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/windows/text.h"
#include "game/core/core.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/engine/soundlistener.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/woodprocessingminigame.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/ui/shippedlevelfixture.h"
#include "tests/support/diskaudio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// How far the output stood when the game first asked for each sound: the
// frames written by then.
class TOutputMarks : public engine::CSoundListener {
public:
    explicit TOutputMarks(const TDiskAudioOutput& output) : mOutput(output)
    {
        engine::CGameEngine::SetSoundListener(this);
    }
    ~TOutputMarks() override { engine::CGameEngine::SetSoundListener(nullptr); }
    TOutputMarks(const TOutputMarks&) = delete;
    TOutputMarks& operator=(const TOutputMarks&) = delete;

    void OnSoundRequest(TRequest request, const TString& sound) override
    {
        if (request == kPlay || request == kLoop)
            mMarks.emplace(sound.CStr(), mOutput.Frames());
    }

    std::map<std::string, int64_t> mMarks;

private:
    const TDiskAudioOutput& mOutput;
};

// The sound file the game data names for the id (a "sound" or "music"
// element), searched in the element's children at any depth; empty when
// none names it.
std::string NamedFile(TXmlNode& node, const std::string& id)
{
    TString name;
    TXmlNode* child = nullptr;
    for (node.RewindChildren(); node.NextChild(name, child);) {
        if ((name == TString("sound") || name == TString("music")) && child->GetAttribute("id") == TString(id.c_str()))
            return std::string(child->GetAttribute("name").CStr()) + ".ogg";
        if (std::string found = NamedFile(*child, id); !found.empty())
            return found;
    }
    return {};
}

// The file of the sound of the id as the level's data names it, or else
// the game's: read from the data files themselves, not through the lookup
// the game plays its sounds by.
std::string NamedFile(int level, const std::string& id)
{
    for (const std::string& file : {"levels/level" + std::to_string(level) + ".map", std::string("thequorvane.xml")}) {
        TXmlNode data;
        data.LoadFile(TString(file.c_str()));
        if (std::string found = NamedFile(data, id); !found.empty())
            return found;
    }
    return {};
}

// The first output frames of the sound file, its first channel as the
// mixer plays it: resampled to the output's rate by linear interpolation.
std::vector<double> OpeningOf(const std::string& file, int frames)
{
    TOggDataSource source;
    if (file.empty() || !source.Open(TString(file.c_str()), false))
        return {};
    const int channels = source.GetChannels();
    const double step = source.GetSampleRate() / 44100.0;
    const int needed = static_cast<int>(frames * step) + 2;
    std::vector<int16_t> pcm(static_cast<size_t>(needed) * channels);
    const int read = source.Read(pcm.data(), 0, static_cast<int>(pcm.size() * sizeof(int16_t)));
    const int available = read / static_cast<int>(sizeof(int16_t)) / channels;
    std::vector<double> opening;
    for (int i = 0; i < frames; ++i) {
        const double at = i * step;
        const int k = static_cast<int>(at);
        if (k + 1 >= available)
            break;
        const double t = at - k;
        opening.push_back(pcm[k * channels] * (1.0 - t) + pcm[(k + 1) * channels] * t);
    }
    return opening;
}

// How closely the output follows the opening somewhere in it: the best
// normalised correlation, 1 where the output is the opening alone at any
// volume, near 0 where the sound is not there.
double BestMatch(const std::vector<int16_t>& output, const std::vector<double>& opening)
{
    const size_t n = opening.size();
    double openingEnergy = 0.0;
    for (double s : opening)
        openingEnergy += s * s;
    if (openingEnergy == 0.0 || output.size() < n)
        return 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < n; ++i)
        energy += double(output[i]) * output[i];
    double best = 0.0;
    for (size_t at = 0; at + n <= output.size(); ++at) {
        if (at > 0)
            energy += double(output[at + n - 1]) * output[at + n - 1] - double(output[at - 1]) * output[at - 1];
        if (energy <= 0.0)
            continue;
        double dot = 0.0;
        for (size_t i = 0; i < n; ++i)
            dot += output[at + i] * opening[i];
        best = std::max(best, dot / std::sqrt(energy * openingEnergy));
    }
    return best;
}

class LevelScreenWalkTest : public TShippedLevelTest {
protected:
    TWindow* Shown(const char* name)
    {
        TWindow* window = Find(name);
        EXPECT_NE(window, nullptr) << name;
        EXPECT_TRUE(window && ui::IsWindowVisible(window)) << name;
        return window;
    }
    // Frames until the screen manager's fade has ended: the player's clicks
    // are not taken while a fade runs.
    void Settle()
    {
        for (int frame = 0; frame < 100 && Manager().IsFading(); ++frame)
            Frames(1);
        Frames(1);
    }
    // The label of the text child of the window.
    static std::string TextOf(TWindow* window, const char* name)
    {
        auto* text = ui::WindowCast<TText>(window ? window->FindChild(name, -1) : nullptr, &TText::Create);
        return text ? text->GetLabel().CStr() : std::string();
    }
    std::string Lookup(const char* label)
    {
        return Find<ui::CWindow>("Processing00")->LookupString(label).CStr();
    }
};

} // namespace

TEST_F(LevelScreenWalkTest, MenuPauseMenuOptionsBackAndQuitLeaveWithTheCheckpoint)
{
    OpenAndPlay(1);
    ClickOn(Find("Button_Menu"));
    Settle();
    TWindow* paused = Cached(Slot::Paused);
    ASSERT_NE(paused, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(paused));
    EXPECT_TRUE(Engine().IsAppPaused());
    ExpectScreen("level_paused");

    ClickOn(paused->FindChild("Button_Options", -1));
    Settle();
    TWindow* options = Cached(Slot::Options);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(options));
    ExpectScreen("level_options");
    ClickOn(options->FindChild("Button_Accept", -1));
    Settle();
    EXPECT_FALSE(ui::IsWindowVisible(options));
    ASSERT_TRUE(ui::IsWindowVisible(paused));
    EXPECT_TRUE(Engine().IsAppPaused());

    ClickOn(paused->FindChild("Button_Quit", -1));
    Settle();
    TWindow* quit = Cached(Slot::Quit);
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(quit));
    ExpectScreen("level_quit");
    ClickOn(quit->FindChild("Button_Accept", -1));
    EXPECT_TRUE(QuitPosted());
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetInt("checkpoint", -7), 1);
    EXPECT_EQ(profile->GetInt("checklevel", -7), 0);
}

TEST_F(LevelScreenWalkTest, BuildersDroppedOnAFinishedBuildingAndTheDemolitionAccepted)
{
    OpenAndPlay(1);
    // The player lets go over the building's picture.
    TPoint at;
    engine::CLevelMapStructure* building = BuildWithinReach(&at);
    ASSERT_NE(building, nullptr);

    // Two builders from their lodging's panel, let go over the building.
    CarryWorkers(core::MakeId("BUIL"), 2, at);
    TWindow* demolish = Cached(Slot::Demolish);
    ASSERT_NE(demolish, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(demolish));
    Settle();
    ExpectScreen("level_demolish");
    ClickOn(VisibleSide(demolish, "Bitmap_Demolish")->FindChild("Button_Accept", -1));
    Frames(2);
    EXPECT_TRUE(building->IsDemolishing());
    EXPECT_EQ(building->GetWorkers().size(), 2u);
    Settle();
    EXPECT_FALSE(ui::IsWindowVisible(demolish));
}

TEST_F(LevelScreenWalkTest, ABuilderDroppedOnAVaseSiteGoesBackWithTheReason)
{
    // The level that asks for a vase.
    OpenAndPlay(3);
    engine::CLevelMapStructure* vase = PlaceFromTheMenu("Tab4", "Vase1");
    ASSERT_NE(vase, nullptr);
    auto* view = Cached<ui::CLevel>(Slot::Level);
    TWindow* window = view->FindStructureWindow(vase);
    ASSERT_NE(window, nullptr);
    const TPoint at = ReachPoint<ui::CLevelStructure>(window);
    ASSERT_GE(at.x, 0);
    Point(at.x, at.y);
    Mouse(kEventHover, at.x, at.y);
    Frames(12);

    // Its box says it builds itself where a step and its workers would
    // stand.
    TWindow* hud = Find("StructureHudB");
    ASSERT_TRUE(IsOnScreen(hud->FindChild("Hud_Bitmap_Message", -1)));
    auto* words = dynamic_cast<TText*>(hud->FindChild("Text_Message", -1));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(std::string(words->GetLabel().CStr()), "This builds itself. No workers needed.");
    EXPECT_FALSE(IsOnScreen(hud->FindChild("Bitmap_Step", -1)));
    EXPECT_FALSE(IsOnScreen(hud->FindChild("Text_Step", -1)));

    // A builder let go over it goes back to his lodging with the reason
    // beside the pointer; no demolition is asked.
    const engine::CWorkerTypeResume& crew = *Level().mWorkers.FindTypeResume(core::MakeId("BUIL"));
    const int idle = crew.GetIdleCount();
    CarryWorkers(core::MakeId("BUIL"), 1, at);
    ASSERT_FALSE(vase->IsComplete());
    EXPECT_FALSE(ui::IsWindowVisible(Cached(Slot::Demolish)));
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
    EXPECT_TRUE(vase->GetWorkers().empty());
    EXPECT_EQ(crew.GetIdleCount(), idle);
    TWindow* reason = Find("LevelOverlay")->FindChild("Bitmap_Reason", -1);
    ASSERT_TRUE(IsOnScreen(reason));
    EXPECT_EQ(std::string(Find<TText>("Text_Reason")->GetLabel().CStr()), "This builds itself. No workers needed here.");
    // The site with its box and the reason board beside the pointer.
    const TRect site = window->GetScreenRect();
    const int left = std::max(0, site.mLeft - 150);
    const int top = std::max(0, site.mTop - 110);
    ExpectScreenArea("level_vase_refused", TRect{left, top, std::min(800, left + 480), std::min(600, top + 260)});
}

TEST_F(LevelScreenWalkTest, GardenersDroppedOnARipeTreePlayTheFruitGame)
{
    OpenAndPlay(6);
    // A ripe tree that the player can reach, clear of the panels.
    std::vector<engine::CLevelMapFruitTree*> trees;
    Level().mMap.GetFruitTrees(&trees, true);
    engine::CLevelMapFruitTree* tree = nullptr;
    TPoint at{0, 0};
    for (engine::CLevelMapFruitTree* candidate : trees) {
        auto* window =
            MapWindowOf<ui::CLevelFruitTree, engine::CLevelMapFruitTree>(candidate, &ui::CLevelFruitTree::GetEntity);
        if (candidate->IsRipe() && window && ReachedAt<ui::CLevelFruitTree>(Middle(window)) == window) {
            tree = candidate;
            at = Middle(window);
            break;
        }
    }
    ASSERT_NE(tree, nullptr);

    const int gardeners = Level().mWorkers.FindTypeResume(core::MakeId("GARD"))->GetIdleCount();
    ASSERT_GT(gardeners, 0);
    CarryWorkers(core::MakeId("GARD"), gardeners, at);
    TWindow* gathering = Cached(Slot::Gathering);
    ASSERT_NE(gathering, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(gathering));
    Settle();
    // The fruit falls in an order of the engine's generator.
    Engine().GetRandom().Seed(7);
    ClickOn(VisibleSide(gathering, "Bitmap_Gathering")->FindChild("Button_Accept", -1));
    Frames(2);
    auto* game = Cached<ui::CFruitMiniGame>(Slot::FruitMiniGame);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(game));
    EXPECT_EQ(tree->GetWorkers().size(), static_cast<size_t>(gardeners));

    // The basket sweeps under the falling fruit until the round ends; the
    // round is pictured after three seconds, its result as it shows.
    std::string result;
    std::string boost;
    for (int frame = 0; frame < 2000 && ui::IsWindowVisible(game); ++frame) {
        const int step = (frame * 8) % 520;
        Point(step < 260 ? 180 + step : 700 - step, 400);
        Frames(1, 20);
        if (frame == 150)
            ExpectScreen("level_fruitgame");
        TWindow* board = game->FindChild("Bitmap_Result", -1);
        if (result.empty() && IsOnScreen(board)) {
            result = TextOf(board, "Text_Result");
            boost = TextOf(board, "Text_Boost");
            ExpectScreen("level_fruitgame_result");
        }
    }
    EXPECT_FALSE(ui::IsWindowVisible(game));
    // The time up, the game said what was caught and how long the workers
    // work faster for it.
    TString caught = game->LookupString("IDS_FRUITMINIGAME_RESULT");
    caught.Replace("*", engine::CGameEngine::FormatNumber(game->GetCollected()));
    EXPECT_EQ(result, caught.CStr());
    const int seconds = static_cast<int>(engine::CGameEngine::GetCore()->mBonusDuration
                                         * static_cast<float>(game->GetCollected()) / 10.0f);
    EXPECT_NE(boost.find(std::to_string(seconds) + " seconds"), std::string::npos) << boost;
    EXPECT_TRUE(tree->GetWorkers().empty());
    // The fruit caught buys the workforce its boost, which the indicator
    // shows from the next frames on.
    EXPECT_GT(game->GetCollected(), 0);
    Frames(4);
    EXPECT_TRUE(Level().mWorkers.mBoostActive);
    EXPECT_TRUE(ui::IsWindowVisible(Cached(Slot::FruitBoost)));
}

TEST_F(LevelScreenWalkTest, TheSawmillTellsHowToStartAndSawsAPlankByPressHoldAndRelease)
{
    OpenAndPlay(23);
    // The sawmill bought with its panel's button and built.
    TWindow* panel = Find("Processing00");
    ASSERT_NE(panel, nullptr);
    ClickOn(panel->FindChild("Button_Build", -1));
    Frames(2);
    std::vector<engine::CLevelMapProcessing*> sawmills;
    Level().mMap.GetProcessings(&sawmills, true);
    ASSERT_EQ(sawmills.size(), 1u);
    ASSERT_TRUE(sawmills[0]->IsActive());
    Build(*sawmills[0]);
    ASSERT_TRUE(sawmills[0]->IsComplete());
    // The pointer goes off the panel, over the map.
    Point(400, 300);
    Frames(5);

    // Finished with no wood, it says it needs some; with wood and no plank
    // made, how its game opens.
    TWindow* hint = panel->FindChild("Bitmap_Start", -1);
    engine::CMaterial* wood = sawmills[0]->GetSourceMaterial();
    ASSERT_NE(wood, nullptr);
    const int32_t stock = wood->mStock;
    Engine().GetMaterialManager()->AddMaterial(wood->GetId(), -stock);
    Frames(2);
    ASSERT_TRUE(IsOnScreen(hint));
    EXPECT_EQ(TextOf(hint, "Text_Start"), Lookup("IDS_PANELPROCESSING_NO_WOOD"));
    Engine().GetMaterialManager()->AddMaterial(wood->GetId(), stock);
    Frames(2);
    ASSERT_TRUE(IsOnScreen(hint));
    EXPECT_EQ(TextOf(hint, "Text_Start"), Lookup("IDS_PANELPROCESSING_START"));
    EXPECT_EQ(TextOf(panel, "Text_Workers_Units"), "0");
    ExpectScreenArea("level_sawmill_start", TRect{550, 340, 800, 600});

    // The pointer on it opens the game, whose sign says to press and hold.
    const TPoint over = Middle(panel);
    Point(over.x, over.y);
    Frames(2);
    auto* game = Cached<ui::CWoodProcessingMiniGame>(Slot::WoodProcessingMiniGame);
    ASSERT_TRUE(IsOnScreen(game));
    EXPECT_FALSE(IsOnScreen(hint));
    TWindow* press = game->FindChild("Bitmap_Click", -1);
    TWindow* release = game->FindChild("Bitmap_Release", -1);
    TWindow* miss = game->FindChild("Bitmap_Miss", -1);
    ASSERT_TRUE(IsOnScreen(press));
    EXPECT_EQ(TextOf(press, "Text_Click"), Lookup("IDS_WOODPROCESSING_PRESS"));
    ExpectScreenArea("level_woodgame_ready", TRect{550, 340, 800, 600});
    const TPoint saw = Middle(game->FindChild("Bitmap_Tool", -1));
    Point(saw.x, saw.y);
    const auto holdUntil = [&](TWindow* sign, bool shown) {
        for (int frame = 0; frame < 200 && IsOnScreen(sign) != shown; ++frame)
            Frames(1, 20);
        return IsOnScreen(sign) == shown;
    };
    const auto holdUntilShown = [&](TWindow* sign) { return holdUntil(sign, true); };

    // Pressed on the sawmill, where its sign pointed, and held while the
    // saw cuts, the button is let go when the sign says release: one plank
    // lands on the sawmill.
    Point(over.x, over.y);
    Mouse(kEventLeftDown, over.x, over.y);
    ASSERT_TRUE(holdUntilShown(release));
    EXPECT_EQ(TextOf(release, "Text_Release"), Lookup("IDS_WOODPROCESSING_RELEASE"));
    Mouse(kEventLeftUp, over.x, over.y);
    Frames(30, 50);
    EXPECT_EQ(TextOf(panel, "Text_Workers_Units"), "1");
    ASSERT_TRUE(holdUntilShown(press));
    Point(saw.x, saw.y);

    // A release before the sign says so and one after it has gone are
    // misses, each told for what it was; no plank comes of them.
    struct Miss {
        bool late;
        const char* text;
    };
    for (const Miss& c : {Miss{false, "IDS_WOODPROCESSING_EARLY"}, Miss{true, "IDS_WOODPROCESSING_LATE"}}) {
        Mouse(kEventLeftDown, saw.x, saw.y);
        if (c.late)
            EXPECT_TRUE(holdUntilShown(miss)) << c.text;
        else
            Frames(6, 50);
        Mouse(kEventLeftUp, saw.x, saw.y);
        Frames(1, 20);
        EXPECT_TRUE(IsOnScreen(miss)) << c.text;
        EXPECT_EQ(TextOf(miss, "Text_Miss"), Lookup(c.text));
        // The sign goes and the game is ready again.
        EXPECT_TRUE(holdUntil(miss, false)) << c.text;
        EXPECT_TRUE(IsOnScreen(press)) << c.text;
        EXPECT_EQ(TextOf(panel, "Text_Workers_Units"), "1") << c.text;
    }
    // A hold far past the cue was told late once; letting go then is no
    // early release.
    Mouse(kEventLeftDown, saw.x, saw.y);
    ASSERT_TRUE(holdUntilShown(miss));
    EXPECT_EQ(TextOf(miss, "Text_Miss"), Lookup("IDS_WOODPROCESSING_LATE"));
    ASSERT_TRUE(holdUntil(miss, false));
    Frames(10, 50);
    Mouse(kEventLeftUp, saw.x, saw.y);
    Frames(1, 20);
    EXPECT_FALSE(IsOnScreen(miss));
    EXPECT_TRUE(IsOnScreen(press));
}

TEST_F(LevelScreenWalkTest, TheLevelsMusicAPlacementAndAPayDaysCoinReachTheSoundOutput)
{
    if (!TDiskAudioOutput::Available())
        GTEST_SKIP() << "SDL has no disk audio driver";
    TDiskAudioOutput output;
    mApplication->InitSound();
    ASSERT_NE(TSoundManager::Current()->GetDevice(), nullptr);
    TOutputMarks marks(output);
    // Each sound is looked for from where the output stood when the game
    // asked for it to a second later.
    constexpr int kOpening = 2048;
    constexpr int64_t kLatency = 44100;
    const auto heard = [&](const char* id) {
        const auto mark = marks.mMarks.find(id);
        if (mark == marks.mMarks.end())
            return -1.0;
        const std::vector<double> opening = OpeningOf(NamedFile(1, id), kOpening);
        EXPECT_EQ(opening.size(), size_t{kOpening}) << id;
        EXPECT_TRUE(output.WaitFor(mark->second + kLatency + kOpening)) << id;
        return BestMatch(output.Channel(0, mark->second, kLatency + kOpening), opening);
    };
    // The music alone matches the coin's opening at about 0.05; mixed over
    // a chime or a coin it takes their match down from 1 to 0.4 or so,
    // depending on where in the music they fall.
    constexpr double kHeard = 0.25;

    OpenAndPlay(1);
    EXPECT_GT(heard("LVLM"), kHeard);

    // A garden set down on the meadow through the build menu.
    ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
    Frames(2);
    TWindow* menu = Cached(Slot::BuildPanel);
    ASSERT_NE(menu, nullptr);
    ClickOn(menu->FindChild("Button_Tab2", -1));
    ClickOn(menu->FindChild("Button_Garden", -1));
    Frames(2);
    auto* view = Cached<ui::CLevel>(Slot::Level);
    ASSERT_TRUE(view && view->IsPlacing());
    for (int y = 200; y < 380 && view->IsPlacing(); y += 20) {
        for (int x = 200; x < 440 && view->IsPlacing(); x += 20)
            ClickAt(x, y);
    }
    ASSERT_FALSE(view->IsPlacing());
    EXPECT_GT(std::max(heard("APPY"), heard("APPN")), kHeard);

    // The first month runs out.
    for (int i = 0; i < 1000 && Level().mBudget.mElapsedMonths < 1.0f; ++i)
        Frames(1, 100);
    EXPECT_GT(heard("BCOI"), kHeard);
}

TEST_F(LevelScreenWalkTest, ThePlagueLoopGoesOnWhereThereIsNoSoundDevice)
{
    // No sound device: streams run on their clocks and still hand over to
    // the sounds queued after them.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mApplication->InitSound();
    OpenAndPlay(1);
    auto* support = Cached<ui::CPanelSupport>(Slot::PanelSupport);
    ASSERT_NE(support, nullptr);
    engine::CWorkerTypeResume& builders = *Level().mWorkers.FindTypeResume(core::MakeId("BUIL"));
    const auto tell = [support](uint32_t flags) {
        engine::CGameEngineChanges changes;
        changes.mFlags = flags;
        support->Notify(changes);
    };
    TSoundManager& device = *TSoundManager::Current();
    // The sound thread's passes and the main thread's idle pass, 10 ms
    // each.
    const auto play = [&device](int milliseconds) {
        for (int t = 0; t < milliseconds; t += 10) {
            {
                TSoundLock lock(&device);
                AdvanceManualTime(10);
                device.Update(true);
            }
            device.DispatchEndedSounds();
        }
    };
    builders.mSick = true;
    tell(engine::CGameEngineChanges::kSicknessRose);
    const std::shared_ptr<TSoundInstance> loop = support->GetPlagueAudio().mLoop;
    ASSERT_NE(loop, nullptr);
    const std::shared_ptr<TSound> part = Engine().GetAssets().FindSound(core::MakeId("PLND"));
    ASSERT_NE(part, nullptr);

    // Many turns of the short part later the loop still plays it, with the
    // next turn queued.
    play(10000);
    EXPECT_NE(loop->GetStream(), nullptr);
    EXPECT_EQ(loop->GetSound(), part);
    EXPECT_EQ(loop->GetFollowUp(), part);

    builders.mSick = false;
    tell(engine::CGameEngineChanges::kSicknessFell);
    play(1000);
    EXPECT_EQ(loop->GetStream(), nullptr);
}

TEST_F(LevelScreenWalkTest, FromTheBuildMenuToArchitectsOnTheChateausSite)
{
    // The level where the player hires the lodgings the chateau needs.
    OpenAndPlay(4);
    const uint32_t architects = core::MakeId("ARCH");
    ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
    Frames(2);
    TWindow* menu = Cached(Slot::BuildPanel);
    ASSERT_TRUE(ui::IsWindowVisible(menu));
    ClickOn(menu->FindChild("Button_Tab1", -1));
    // The balloon rises over the chateau's button while the pointer rests
    // on it.
    TWindow* chateau = menu->FindChild("Button_Chateau", -1);
    const TPoint over = Middle(chateau);
    Point(over.x, over.y);
    Frames(2);
    TWindow* balloon = menu->FindChild("Bitmap_MonthReward", -1);
    ASSERT_TRUE(ui::IsWindowVisible(balloon));
    EXPECT_NEAR(Middle(balloon).x, over.x, 1);
    EXPECT_LT(balloon->GetScreenRect().mTop, chateau->GetScreenRect().mTop);

    // A chateau goes to its own site: the view glides there and sets it
    // down.
    ClickOn(chateau);
    Frames(1);
    EXPECT_FALSE(ui::IsWindowVisible(menu));
    auto* view = Cached<ui::CLevel>(Slot::Level);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsPlacing());
    for (int frame = 0; frame < 200 && view->IsPlacing(); ++frame)
        Frames(1);
    ASSERT_FALSE(view->IsPlacing());
    std::vector<engine::CLevelMapStructure*> structures;
    Level().mMap.GetStructures(&structures, true);
    ASSERT_EQ(structures.size(), 1u);
    engine::CLevelMapStructure* site = structures[0];
    ASSERT_TRUE(site->IsActive());

    // The architects' lodging, waiting on the map, hired from its panel
    // and raised.
    auto* lodging = ui::WindowCast<ui::CMainPanelBuilding>(LodgingPanel(architects));
    ASSERT_NE(lodging, nullptr);
    TWindow* hire = lodging->FindChild("Button_Hire01", -1);
    ASSERT_NE(hire, nullptr);
    const int money = Level().mBudget.mMoney;
    ClickOn(hire);
    Frames(2);
    EXPECT_FALSE(ui::IsWindowVisible(Cached(Slot::Messagebox)));
    EXPECT_FALSE(ui::IsWindowVisible(hire));
    EXPECT_LT(Level().mBudget.mMoney, money);
    engine::CStructure* raised = lodging->mSupport;
    ASSERT_NE(raised, nullptr);
    EXPECT_TRUE(raised->IsActive());
    const engine::CWorkerTypeResume& crew = *Level().mWorkers.FindTypeResume(architects);
    for (int frame = 0; frame < 1200 && crew.GetIdleCount() == 0; ++frame)
        Frames(1);
    ASSERT_TRUE(raised->IsComplete());
    ASSERT_EQ(crew.GetIdleCount(), 1);

    // The architect carried from the panel onto the chateau's site.
    TWindow* window = view->FindStructureWindow(site);
    ASSERT_NE(window, nullptr);
    const TPoint at = Middle(window);
    // Away from the panel its upgrades pop-up closes and leaves the site
    // to the pointer.
    Point(at.x, at.y);
    Frames(2);
    ASSERT_EQ(ReachedAt<ui::CLevelStructure>(at), window);
    CarryWorkers(architects, 1, at);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
    EXPECT_EQ(site->GetWorkers().size(), 1u);
    EXPECT_EQ(crew.mBusyCount, 1);
}

TEST_F(LevelScreenWalkTest, TheBuildMenuOrdersTheBuildingsTheLevelPlacedUnbuilt)
{
    OpenAndPlay(1);
    Level().mBudget.AddMoney(1000);
    // The architects' lodging waits on the map for its order. (The sawmill
    // placed there too has no panel without a warehouse, and is not sold.)
    ClickOn(Find("PanelSupport")->FindChild("Button_Build", -1));
    Frames(2);
    TWindow* menu = Cached(Slot::BuildPanel);
    ASSERT_TRUE(ui::IsWindowVisible(menu));
    const int money = Level().mBudget.mMoney;
    ClickOn(menu->FindChild("Button_PlanningRoom", -1));
    Frames(2);
    EXPECT_FALSE(ui::IsWindowVisible(Cached(Slot::Messagebox)));
    EXPECT_FALSE(ui::IsWindowVisible(menu));
    EXPECT_LT(Level().mBudget.mMoney, money);
    EXPECT_TRUE(Level().mMap.FindSupportByType(3)->IsActive());
}

TEST_F(LevelScreenWalkTest, GardenersDraggedFromTheirPanelOntoGardens)
{
    OpenAndPlay(1);
    const uint32_t gardeners = core::MakeId("GARD");
    auto* view = Cached<ui::CLevel>(Slot::Level);
    ASSERT_NE(view, nullptr);
    TWindow* lodging = LodgingPanel(gardeners);
    ASSERT_NE(lodging, nullptr);
    const engine::CWorkerTypeResume& crew = *Level().mWorkers.FindTypeResume(gardeners);
    ASSERT_EQ(crew.GetIdleCount(), 2);
    // Pressed on the panel, carried to a garden, let go there: a quick
    // drag and one held long enough to count as a long press, each through
    // the main window as the pointer gives them.
    struct TCase {
        const char* mName;
        int mHeldFrames;
    };
    std::vector<engine::CLevelMapStructure*> gardens;
    for (const TCase& c : {TCase{"quick", 1}, TCase{"held", 6}}) {
        SCOPED_TRACE(c.mName);
        engine::CLevelMapStructure* garden = PlaceThroughTheView(6);
        ASSERT_NE(garden, nullptr);
        gardens.push_back(garden);
        Frames(2);
        TWindow* window = view->FindStructureWindow(garden);
        ASSERT_NE(window, nullptr);
        const TPoint from = Middle(lodging);
        const TPoint to = Middle(window);
        Point(from.x, from.y);
        mMain->OnMouseDown(from);
        Frames(c.mHeldFrames);
        Point((from.x + to.x) / 2, (from.y + to.y) / 2);
        Point(to.x, to.y);
        Frames(c.mHeldFrames);
        mMain->OnMouseUp(to);
        Frames(2);
        EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
        EXPECT_EQ(garden->GetWorkers().size(), 1u);
    }
    EXPECT_EQ(crew.mBusyCount, 2);

    // A click on the panel still only picks a worker up: it waits in the
    // hand for the click that places it.
    for (engine::CLevelMapStructure* garden : gardens)
        Level().mWorkers.ReleaseWorkers(gardeners, garden, 1);
    ASSERT_EQ(crew.GetIdleCount(), 2);
    const TPoint from = Middle(lodging);
    Point(from.x, from.y);
    mMain->OnMouseDown(from);
    mMain->OnMouseUp(from);
    Frames(2);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 1);
    EXPECT_EQ(crew.mBusyCount, 0);
}

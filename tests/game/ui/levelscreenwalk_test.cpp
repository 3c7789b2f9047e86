// Walks through a shipped level screen opened by the screen manager, each
// as a player clicks: the plague's sound loop kept going by the silent
// sound device; the pause menu, its options and leaving through Quit.
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/workermanager.h"
#include "game/engine/workertyperesume.h"
#include "game/ui/panelsupport.h"
#include "tests/game/ui/shippedlevelfixture.h"

#include <cstdlib>
#include <memory>

namespace {

class LevelScreenWalkTest : public TShippedLevelTest {
protected:
    // Frames until the screen manager's fade has ended: the player's clicks
    // are not taken while a fade runs.
    void Settle()
    {
        for (int frame = 0; frame < 100 && Manager().IsFading(); ++frame)
            Frames(1);
        Frames(1);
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

    ClickOn(paused->FindChild("Button_Options", -1));
    Settle();
    TWindow* options = Cached(Slot::Options);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(options));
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
    ClickOn(quit->FindChild("Button_Accept", -1));
    EXPECT_TRUE(QuitPosted());
    engine::CProfile* profile = Engine().GetProfiles().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetInt("checkpoint", -7), 1);
    EXPECT_EQ(profile->GetInt("checklevel", -7), 0);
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

// The whole game started over a damaged preferences file: one log line, the
// file left as it was for the player to recover, and the main menu as on any
// start, with a store that keeps nothing.
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/shell/windowmanager.h"
#include "tests/game/ui/gamefixture.h"

#include <string>

namespace {

class DamagedPlayerDataTest : public TGameTest {
protected:
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(DamagedPlayerDataTest, ADamagedPreferencesFileIsLoggedOnceLeftInPlaceAndTheMainMenuOpens)
{
    const std::string file = "data/Moonquill/the-quorvane-builder/prefsdb.dat";
    std::string garbage(8192, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);
    mRoot.Write(file, garbage);

    Wait(1500);
    bool menuShown = false;
    Then([&] {
        menuShown = ui::IsWindowVisible(
            ui::GetWindowManager().GetCached(ui::CWindowManager::Slot::MainMenu));
        // The game runs on with a store of its own: a new profile is kept
        // for the rest of the run.
        engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
        EXPECT_TRUE(profiles.CreateProfile("Ann"));
        ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
        EXPECT_EQ(profiles.GetCurrentProfile()->GetName(), TString("Ann"));
    });
    EXPECT_EQ(RunGame(), 0);

    EXPECT_TRUE(menuShown);
    EXPECT_EQ(mRoot.Read(file), garbage);
    const std::string log = Log();
    EXPECT_EQ(Count(log, "prefsdb.dat"), 1u) << log;
    EXPECT_EQ(Count(log, "cannot be used"), 1u) << log;
}

} // namespace

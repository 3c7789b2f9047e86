// The per-level set-up of the tutorial and the tips, run by the screen
// manager when it opens a level screen: the first levels teach with a
// tutorial, and each level offers the tips that fit what it asks of the
// player, each only while the player allows tips and has not seen it.
#include "game/ui/shell/windowmanager.h"

#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"

#include <iterator>

namespace ui {

namespace {

// The levels with a tutorial of their own.
constexpr int kTutorialLevels = 4;
// The money tip takes part in every level: a purchase the money does not
// cover would otherwise go unanswered on the levels without tips.
constexpr int kMoneyTip = 3;
// The tips each level of the set-ups offers a player who allows tips, in
// order, each only while the player has not seen it; 0 ends a row.
constexpr int kLevelTips[][13] = {
    {0},
    {1, 2, 6, 7, 8},
    {0},
    {1, 2, 6, 7, 8},
    {1, 2, 6, 7, 8},
    {1, 2, 6, 7, 8, 21},
    {1, 2, 6, 7, 8},
    {1, 2, 6, 7, 8},
    {1, 2, 6, 7, 8, 9, 10, 11},
    {1, 2, 6, 7, 8, 9, 10, 11, 18},
    {1, 2, 6, 7, 8, 9, 10, 11, 16},
    {1, 2, 6, 7, 8, 9, 10, 11, 15},
    {1, 2, 6, 7, 8, 9, 11},
    {1, 2, 6, 7, 8, 9, 10, 11, 12},
    {1, 2, 6, 7, 8, 9, 10, 11},
    {1, 2, 6, 7, 8, 9, 10, 11},
    {1, 2, 6, 7, 8, 9, 10, 11, 19, 20},
    {1, 2, 6, 7, 8, 9, 10, 11, 19, 20},
    {1, 2, 6, 7, 8, 9, 10, 11, 17, 19, 20},
    {1, 2, 6, 7, 8, 9, 10, 11, 17, 19, 20},
    {1, 2, 6, 7, 8, 9, 10, 11, 17, 19, 20},
    {1, 2, 6, 7, 8, 9, 10, 11, 13, 14, 19, 20},
};

} // namespace

void CWindowManager::SetUpLevelTutorials(int level)
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
    const bool tutorials =
        level >= 1 && level <= kTutorialLevels && (!profile || profile->GetInt("tutsenabled", 1) != 0);
    const bool tips = !profile || profile->GetInt("tipsenabled", 1) != 0;
    engine.SelectTutorial(tutorials ? level : -1);
    const bool offered = level >= 1 && level <= static_cast<int>(std::size(kLevelTips));
    for (const int* id = offered ? kLevelTips[level - 1] : nullptr; tips && id && *id != 0; ++id) {
        if (!profile || !profile->IsTipShown(*id))
            engine.EnableTip(*id);
    }
    engine.EnableTip(kMoneyTip);
}

void CWindowManager::SetUpLevel01Tutorials() { SetUpLevelTutorials(1); }
void CWindowManager::SetUpLevel02Tutorials() { SetUpLevelTutorials(2); }
void CWindowManager::SetUpLevel03Tutorials() { SetUpLevelTutorials(3); }
void CWindowManager::SetUpLevel04Tutorials() { SetUpLevelTutorials(4); }
void CWindowManager::SetUpLevel05Tutorials() { SetUpLevelTutorials(5); }
void CWindowManager::SetUpLevel06Tutorials() { SetUpLevelTutorials(6); }
void CWindowManager::SetUpLevel07Tutorials() { SetUpLevelTutorials(7); }
void CWindowManager::SetUpLevel08Tutorials() { SetUpLevelTutorials(8); }
void CWindowManager::SetUpLevel09Tutorials() { SetUpLevelTutorials(9); }
void CWindowManager::SetUpLevel10Tutorials() { SetUpLevelTutorials(10); }
void CWindowManager::SetUpLevel11Tutorials() { SetUpLevelTutorials(11); }
void CWindowManager::SetUpLevel12Tutorials() { SetUpLevelTutorials(12); }
void CWindowManager::SetUpLevel13Tutorials() { SetUpLevelTutorials(13); }
void CWindowManager::SetUpLevel14Tutorials() { SetUpLevelTutorials(14); }
void CWindowManager::SetUpLevel15Tutorials() { SetUpLevelTutorials(15); }
void CWindowManager::SetUpLevel16Tutorials() { SetUpLevelTutorials(16); }
void CWindowManager::SetUpLevel17Tutorials() { SetUpLevelTutorials(17); }
void CWindowManager::SetUpLevel18Tutorials() { SetUpLevelTutorials(18); }
void CWindowManager::SetUpLevel19Tutorials() { SetUpLevelTutorials(19); }
void CWindowManager::SetUpLevel20Tutorials() { SetUpLevelTutorials(20); }
void CWindowManager::SetUpLevel21Tutorials() { SetUpLevelTutorials(21); }
void CWindowManager::SetUpLevel22Tutorials() { SetUpLevelTutorials(22); }

} // namespace ui

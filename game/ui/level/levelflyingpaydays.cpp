// A building's monthly coins rise from it and fly to the money counter of the
// budget bar.
#include "game/ui/level/levelflyingpaydays.h"

#include "game/core/corecontainer.h"
#include "game/core/structure.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapstructure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/budget.h"

namespace ui {

void CLevelFlyingPaydays::LaunchPayday(CLevelStructure* structure)
{
    const auto* building = structure ? dynamic_cast<const engine::CLevelMapStructure*>(structure->GetStructure())
                                     : nullptr;
    const core::CStructure* definition = building ? building->GetDefinition() : nullptr;
    // Statues and ruins pay nothing: a "0" rising over them every month
    // would tell the player nothing and stand on their pictures.
    if (!definition || definition->mMonthReward == 0)
        return;
    const int32_t coins = definition->mMonthReward;
    Launch(structure, coins, engine::CGameEngine::FormatNumber(coins));
}

uint32_t CLevelFlyingPaydays::GetFontId() const
{
    return core::MakeId("FNTP");
}

void CLevelFlyingPaydays::OnLaunched(CBudget& budget, int32_t value)
{
    budget.AddMoneyShown(value);
}

void CLevelFlyingPaydays::OnArrived(CBudget& budget, int32_t value)
{
    budget.ArriveMoney(value, true);
}

TPoint CLevelFlyingPaydays::GetTarget(CBudget& budget)
{
    return budget.GetMoneyTarget();
}

void CLevelFlyingPaydays::OnWaiting()
{
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventPaydayArrived, this));
}

} // namespace ui

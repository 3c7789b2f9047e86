// Appeal gained by a building rises from it and flies to the appeal counter of
// the budget bar.
#include "game/ui/level/levelflyingappeals.h"

#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/levelmapstructure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/budget.h"

namespace ui {

// The number travels twice: as the value handed to Launch and as the text made from it, so the two
// agree.
void CLevelFlyingAppeals::LaunchAppeal(CLevelStructure* structure, int32_t value)
{
    Launch(structure, value, engine::CGameEngine::FormatNumber(value));
}

void CLevelFlyingAppeals::LaunchAppeal(TPoint anchor, int32_t value)
{
    Launch(anchor, value, engine::CGameEngine::FormatNumber(value));
}

void CLevelFlyingAppeals::LaunchStructureAppeal(CLevelStructure* structure)
{
    // A null structure, or one whose engine object is not a CLevelMapStructure, ends here without
    // a token.
    const auto* building = structure ? dynamic_cast<const engine::CLevelMapStructure*>(structure->GetStructure())
                                     : nullptr;
    if (!building)
        return;
    const int32_t value = building->GetAppeal();
    TString text;
    // Only the text depends on this test; the token carries the value either way. An appeal of 12
    // reads "+12" and then the label, while 0 or a negative value shows the no-appeal text.
    if (value < 1) {
        text = LookupString("IDS_LEVEL_NO_APPEAL");
    } else {
        text = TString("+").Concat(engine::CGameEngine::FormatNumber(value)).Concat(LookupString("IDS_LEVEL_APPEAL"));
    }
    Launch(structure, value, text);
}

uint32_t CLevelFlyingAppeals::GetFontId() const
{
    return core::MakeId("FNTA");
}

// Counterpart of OnArrived: the value is added to the shown appeal here and taken from the pending
// appeal there, so both must receive the same number.
void CLevelFlyingAppeals::OnLaunched(CBudget& budget, int32_t value)
{
    budget.AddAppealShown(value);
}

void CLevelFlyingAppeals::OnArrived(CBudget& budget, int32_t value)
{
    budget.SubtractAppealPending(value, false);
}

TPoint CLevelFlyingAppeals::GetTarget(CBudget& budget)
{
    return budget.GetAppealTarget();
}

} // namespace ui

#pragma once
// A building's monthly coins rise from it and fly to the money counter of
// the budget bar; while a coin token waits the game hears
// `kEventPaydayArrived`.
#include "game/ui/level/levelflyingtokens.h"

namespace ui {

class CLevelFlyingPaydays : public CWindowClass<CLevelFlyingPaydays, CLevelFlyingTokens> {
public:
    static constexpr char kClassName[] = "CLevelFlyingPaydays";
    static constexpr int kCapacity = 100;

    // A token carrying the coins the structure's type pays each month.
    virtual void LaunchPayday(CLevelStructure* structure);

protected:
    uint32_t GetFontId() const override;
    int GetCapacity() const override { return kCapacity; }
    void OnLaunched(CBudget& budget, int32_t value) override;
    void OnArrived(CBudget& budget, int32_t value) override;
    TPoint GetTarget(CBudget& budget) override;
    void OnWaiting() override;
};

} // namespace ui

#pragma once
// Appeal gained by a building rises from it and flies to the appeal
// counter of the budget bar.
#include "game/ui/level/levelflyingtokens.h"

namespace ui {

class CLevelFlyingAppeals : public CWindowClass<CLevelFlyingAppeals, CLevelFlyingTokens> {
public:
    static constexpr char kClassName[] = "CLevelFlyingAppeals";
    static constexpr int kCapacity = 500;

    // A token carrying the value, reading the formatted value.
    virtual void LaunchAppeal(CLevelStructure* structure, int32_t value);
    // The same from a screen point of another level window (the skunk).
    void LaunchAppeal(TPoint anchor, int32_t value);
    // A token carrying the structure's current appeal, reading "+value"
    // and the appeal label, or the no-appeal text when it is below 1.
    virtual void LaunchStructureAppeal(CLevelStructure* structure);

protected:
    uint32_t GetFontId() const override;
    int GetCapacity() const override { return kCapacity; }
    void OnLaunched(CBudget& budget, int32_t value) override;
    void OnArrived(CBudget& budget, int32_t value) override;
    TPoint GetTarget(CBudget& budget) override;
};

} // namespace ui

#pragma once
// The row of worker panels along the support panel: one panel per worker
// lodging the level offers, in the level's order, then the security post,
// the infirmary and the warehouse.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>

namespace engine {
class CLevelMapSupport;
}

namespace ui {

class CMainPanelBuilding;

class CMainPanelBuildings : public CWindowClass<CMainPanelBuildings, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelBuildings";
    static constexpr int kPanels = 9;
    // The row has room for this many lodgings; the last three panels serve
    // the security post, the infirmary and the warehouse.
    static constexpr int kLodgingPanels = 6;

    // Sets a panel up for every lodging the level offers and shows the
    // supports that stand or are being built.
    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // The panel of the support's kind follows it from now on.
    bool AddSupport(engine::CLevelMapSupport* entity);
    // Sets aside that many workers of the type on its panel.
    void SetReservedWorkers(uint32_t workerType, int count);

    // Null outside 0..8 or when the layout has no such panel.
    CMainPanelBuilding* GetPanel(int index) const;
    int GetCount() const { return mCount; }

private:
    std::array<CMainPanelBuilding*, kPanels> mPanels{};
    int mCount = 0;
};

} // namespace ui

#pragma once
// The list of processing building panels; a level shows at most one.
#include "game/ui/widgets/window.h"

namespace engine {
class CLevelMapProcessing;
} // namespace engine

namespace ui {

class CPanelProcessingBuilding;

class CPanelProcessingBuildings : public CWindowClass<CPanelProcessingBuildings, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelProcessingBuildings";
    static constexpr int kPanelCount = 1;

    void PostCreate(TWindowStyle& description) override;
    // Gives the building to the next panel without one, while one is left.
    virtual bool AddProcessing(engine::CLevelMapProcessing* processing);

    CPanelProcessingBuilding* GetPanel(int index) const { return mPanels[index]; }

private:
    int mCount = 0;
    CPanelProcessingBuilding* mPanels[kPanelCount] = {};
};

} // namespace ui

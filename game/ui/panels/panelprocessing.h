#pragma once
// The panel of the level's processing buildings: before the building exists
// its build button with the price, then its construction and finally the
// stock of what it produces.
#include "game/engine/observer.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace engine {
class CLevelMapProcessing;
} // namespace engine

namespace ui {

class CPanelProcessingBuilding;
class CPanelProcessingBuildings;

class CPanelProcessing : public CWindowClass<CPanelProcessing, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CPanelProcessing";

    CPanelProcessing();
    ~CPanelProcessing() override;

    void PostCreate(TWindowStyle& description) override;

    // Whether a building bought now would show here: the panel and its list
    // stand only beside a warehouse, which keeps what the building makes.
    bool ShowsBuildings() const;
    // Buys the building through the level; a started building gets its
    // panel. Answers the level's code, and buys nothing that would not
    // show.
    virtual int BuildProcessing(engine::CLevelMapProcessing* processing);
    // The panel where processed material lands; the material is not
    // consulted.
    virtual CPanelProcessingBuilding* GetProcessingBuildings(uint32_t material);

    bool OnMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    void Notify(const engine::CGameEngineChanges&) override { }

private:
    CPanelProcessingBuildings* mBuildings = nullptr;
};

} // namespace ui

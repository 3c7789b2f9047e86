#pragma once
// The warehouse panel: the row of material counters, with its background
// once the level's warehouse is built.
#include "game/engine/observer.h"
#include "game/ui/panels/panelbackground.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace engine {
class CStructure;
} // namespace engine

namespace ui {

class CMainPanelMaterial;
class CMainPanelMaterials;

class CPanelWarehouse : public CWindowClass<CPanelWarehouse, CWindow>, public patterns::IObserver {
public:
    static constexpr char kClassName[] = "CPanelWarehouse";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    // The background's screen rectangle, right and bottom edges excluded.
    bool ContainsPoint(TPoint point, bool flag) override;

    // The level's warehouse, once the worker panels report it.
    virtual void SetWarehouse(engine::CStructure* warehouse);
    virtual engine::CStructure* GetWarehouse();
    // The counter of the material; null when none shows it.
    virtual CMainPanelMaterial* FindCounter(uint32_t material);

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;

    void Notify(const engine::CGameEngineChanges&) override { }

private:
    CMainPanelMaterials* mMaterials = nullptr;
    CPanelBackground mBackground;
    engine::CStructure* mWarehouse = nullptr;
};

} // namespace ui

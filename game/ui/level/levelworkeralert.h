#pragma once
// One worker a site's step takes, inside a heads-up display: the worker
// type's alert picture and the count 1, with the alert's badge while none
// works there.
#include "game/ui/level/levelmaterialalert.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace core {
class CCost;
}

namespace engine {
class CStructure;
}

namespace ui {

class CLevelWorkerAlert : public CWindowClass<CLevelWorkerAlert, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelWorkerAlert";

    void PostCreate(TWindowStyle& description) override;
    void SetSubtreeAlpha(float alpha) override;
    bool IsHitTarget() override { return false; }
    bool TakesCarriedWorkers() override { return true; }

    virtual void SetRequirement(const core::CCost* entry, engine::CStructure* entity);
    void SetMissing(bool missing) { mChildren.SetMissing(missing); }
    // The four-character code of the worker type; 0 without one.
    virtual uint32_t GetWorkerType();

private:
    TAlertChildren mChildren;
    const core::CCost* mEntry = nullptr;
    engine::CStructure* mEntity = nullptr;
};

} // namespace ui

#pragma once
// One worker a site still needs, inside a heads-up display: the worker
// type's alert picture and the count 1.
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

    virtual void SetRequirement(const core::CCost* entry, engine::CStructure* entity);
    // The four-character code of the worker type; 0 without one.
    virtual uint32_t GetWorkerType();

private:
    TAlertChildren mChildren;
    const core::CCost* mEntry = nullptr;
    engine::CStructure* mEntity = nullptr;
};

} // namespace ui

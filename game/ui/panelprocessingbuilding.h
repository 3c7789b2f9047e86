#pragma once
// One processing building of its panel.
#include "game/ui/window.h"

#include <memory>

class TTexture;

namespace ui {

class CPanelProcessingBuilding : public CWindowClass<CPanelProcessingBuilding, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelProcessingBuilding";

    // The picture of the building's material slot.
    virtual std::shared_ptr<TTexture> GetMaterialTarget();

private:
    std::shared_ptr<TTexture> mMaterialTarget;
};

} // namespace ui

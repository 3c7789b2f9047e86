#pragma once
// One material slot of the warehouse panel.
#include "game/ui/window.h"

#include <memory>

class TTexture;

namespace ui {

class CMainPanelMaterial : public CWindowClass<CMainPanelMaterial, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMaterial";

    // The material's picture and the slot's origin in screen pixels.
    virtual std::shared_ptr<TTexture> GetIcon();
    virtual TPoint GetScreenPosition();

private:
    std::shared_ptr<TTexture> mIcon;
    TPoint mScreenPosition;
};

} // namespace ui

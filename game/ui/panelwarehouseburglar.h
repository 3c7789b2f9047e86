#pragma once
// The panel of a burglar in a warehouse.
#include "game/ui/window.h"

namespace ui {

class CPanelWarehouseBurglar : public CWindowClass<CPanelWarehouseBurglar, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelWarehouseBurglar";

    // The structure window and the burglar entity.
    virtual void Open(TWindow* structure, void* burglar);

private:
    TWindow* mStructure = nullptr;
    void* mBurglar = nullptr;
};

} // namespace ui

#pragma once
// Material icons flying between the storage panels and the buildings: the
// materials a building takes for a construction phase fly from their slots
// to it, and a material a building gives back flies from it to its slot,
// where the pending effect is applied one update after the icon arrived.
// Not a window: the level view owns it, updates and draws it.
#include "game/ui/widgets/window.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>

class TTexture;

namespace core {
class CCostContainer;
}

namespace engine {
class CLevelCommitable;
}

namespace ui {

class CLevelStructure;
class CPanelProcessing;
class CPanelWarehouse;

class CLevelFlyingMaterials {
public:
    static constexpr int kCapacity = 100;

    struct TIcon {
        bool mInUse = false;
        float mT = 0.0f;
        // Screen pixels, the icon's top-left.
        int32_t mX = 0;
        int32_t mY = 0;
        int32_t mStartX = 0;
        int32_t mStartY = 0;
        int32_t mEndX = 0;
        int32_t mEndY = 0;
        engine::CLevelCommitable* mCommitable = nullptr;
        std::shared_ptr<TTexture> mImage;
    };

    CLevelFlyingMaterials() = default;
    virtual ~CLevelFlyingMaterials() = default;
    CLevelFlyingMaterials(const CLevelFlyingMaterials&) = delete;
    CLevelFlyingMaterials& operator=(const CLevelFlyingMaterials&) = delete;

    // A new level: the panels (not owned) and no icon in flight.
    void Reset(CPanelWarehouse* warehouse, CPanelProcessing* processing);
    // One icon per material of the phase costs the structure paid, from its
    // slot to the structure, as long as free icons last.
    void LaunchPhaseMaterials(CLevelStructure* structure, const core::CCostContainer* paid);
    // The commitable's material flies from the structure to its slot and
    // the commitable is applied when it arrives. Without a free icon it is
    // applied at once.
    void LaunchCommitable(CLevelStructure* structure, engine::CLevelCommitable* commitable);
    void Update();
    void Draw();
    // Whether an icon in flight will apply the commitable.
    bool IsCarrying(const engine::CLevelCommitable* commitable) const;

    const std::list<TIcon*>& GetActive() const { return mActive; }

private:
    struct TSlot {
        std::shared_ptr<TTexture> mImage;
        TPoint mPosition;
    };
    // The warehouse or processing slot showing the material; false when
    // none does.
    bool FindSlot(uint32_t material, TSlot& slot) const;
    // Takes a free icon and starts it; false when none is free.
    bool Launch(const std::shared_ptr<TTexture>& image, TPoint start, TPoint end, bool fromStructure,
                engine::CLevelCommitable* commitable);

    CFrameClock mClock;
    float mDelta = 0.0f;
    CPanelWarehouse* mWarehouse = nullptr;
    CPanelProcessing* mProcessing = nullptr;
    std::list<TIcon*> mActive;
    std::array<TIcon, kCapacity> mIcons;
};

} // namespace ui

// Material icons flying between the storage panels and the buildings.
#include "game/ui/level/levelflyingmaterials.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/material.h"
#include "game/engine/materialmanager.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelmaterial.h"
#include "game/ui/panels/panelprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelwarehouse.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// A flight takes half a second.
constexpr float kFlightRate = 2.0f;

} // namespace

// Either panel may be null; FindSlot then finds no place for that panel's materials. Icons still
// in flight are dropped and their commitables are not applied.
void CLevelFlyingMaterials::Reset(CPanelWarehouse* warehouse, CPanelProcessing* processing)
{
    mClock.Start(GameTime());
    mDelta = 0.0f;
    mWarehouse = warehouse;
    mProcessing = processing;
    // The list points into mIcons, so it is emptied together with the in-use flags; a leftover
    // entry would let a reused icon be listed twice.
    mActive.clear();
    for (TIcon& icon : mIcons) {
        icon.mInUse = false;
        icon.mCommitable = nullptr;
        icon.mImage.reset();
    }
}

// Fills the slot only when it returns true. Processed materials are looked up in the processing
// panel, the others in the warehouse.
bool CLevelFlyingMaterials::FindSlot(uint32_t material, TSlot& slot) const
{
    engine::CMaterialManager* materials = engine::CGameEngine::GetMaterialManager();
    const engine::CMaterial* record = materials ? materials->GetMaterial(material) : nullptr;
    if (!record)
        return false;
    if (record->mDefinition && record->mDefinition->mProcessed) {
        CPanelProcessingBuilding* building = mProcessing ? mProcessing->GetProcessingBuildings(material) : nullptr;
        if (!building)
            return false;
        slot.mImage = building->GetMaterialTarget();
        // The middle is first taken in the building's own coordinates, for example (40, 30) for 80
        // by 60, and then converted to screen coordinates in place.
        slot.mPosition = TPoint{building->GetWidth() / 2, building->GetHeight() / 2};
        building->ClientToScreen(slot.mPosition);
        return true;
    }
    CMainPanelMaterial* item = mWarehouse ? mWarehouse->FindCounter(material) : nullptr;
    if (!item)
        return false;
    slot.mImage = item->GetIcon();
    slot.mPosition = item->GetScreenPosition();
    return true;
}

// Takes the first unused icon and returns false when none is left. The commitable is kept as a
// plain pointer, so it must stay alive until the icon arrives.
bool CLevelFlyingMaterials::Launch(const std::shared_ptr<TTexture>& image, TPoint start, TPoint end,
                                   bool fromStructure, engine::CLevelCommitable* commitable)
{
    const auto free = std::find_if(mIcons.begin(), mIcons.end(), [](const TIcon& icon) { return !icon.mInUse; });
    if (free == mIcons.end())
        return false;
    TIcon& icon = *free;
    icon.mInUse = true;
    icon.mT = 0.0f;
    // The icon is centred on the structure's point.
    const int halfWidth = image ? image->GetWidth() / 2 : 0;
    const int halfHeight = image ? image->GetHeight() / 2 : 0;
    // Only the structure's end is shifted; the panel's end is used as given. A 64 by 48 icon
    // leaving a structure at (400, 300) starts at (368, 276).
    TPoint& centred = fromStructure ? start : end;
    centred.x -= halfWidth;
    centred.y -= halfHeight;
    icon.mStartX = icon.mX = start.x;
    icon.mStartY = icon.mY = start.y;
    icon.mEndX = end.x;
    icon.mEndY = end.y;
    icon.mImage = image;
    icon.mCommitable = commitable;
    mActive.push_back(&icon);
    return true;
}

// These icons are for show only: they carry no commitable, so their arrival changes nothing in the
// level.
void CLevelFlyingMaterials::LaunchPhaseMaterials(CLevelStructure* structure, const core::CCostContainer* paid)
{
    if (!structure || !paid)
        return;
    const TPoint anchor = structure->GetScreenCentre();
    for (const core::CCost& entry : *paid) {
        if (!entry.mMaterial)
            continue;
        TSlot slot;
        if (!FindSlot(entry.mMaterial->mId, slot))
            continue;
        // A failed launch means no icon is free, so the remaining entries would fail too. A
        // material without a slot is merely skipped.
        if (!Launch(slot.mImage, slot.mPosition, anchor, false, nullptr))
            return;
    }
}

void CLevelFlyingMaterials::LaunchCommitable(CLevelStructure* structure, engine::CLevelCommitable* commitable)
{
    if (!commitable)
        return;
    TSlot slot;
    // The order matters: FindSlot must fill the slot before Launch reads it, and the chain stops
    // at the first failure.
    const bool shown = structure && FindSlot(commitable->mMaterial, slot) &&
                       Launch(slot.mImage, structure->GetScreenCentre(), slot.mPosition, true, commitable);
    // An effect without an icon to carry it would stay pending for good.
    if (!shown) {
        if (engine::CLevel* level = engine::CGameEngine::GetLevel())
            level->ApplyCommitable(commitable);
    }
}

// Stays true while Update applies the effect, as the icon leaves the list afterwards. Do not ask
// with null: it would match the icons of phase materials.
bool CLevelFlyingMaterials::IsCarrying(const engine::CLevelCommitable* commitable) const
{
    return std::any_of(mActive.begin(), mActive.end(),
                       [commitable](const TIcon* icon) { return icon->mCommitable == commitable; });
}

// Arrivals are handled before movement, so an icon that reaches its end stays there until the next
// Update, which applies its effect and frees it.
void CLevelFlyingMaterials::Update()
{
    mDelta = mClock.Elapsed(GameTime());
    // Collected first because removing an entry from mActive while looping over it would
    // invalidate the iterator.
    std::vector<TIcon*> arrived;
    for (TIcon* icon : mActive) {
        if (icon->mT >= 1.0f)
            arrived.push_back(icon);
    }
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    // All effects are applied before any icon is freed, so a launch made during this loop cannot
    // take over an icon that is still waiting for its turn. Without a level the icons are freed
    // with no effect.
    for (TIcon* icon : arrived) {
        if (icon->mCommitable && level)
            level->ApplyCommitable(icon->mCommitable);
    }
    for (TIcon* icon : arrived) {
        icon->mInUse = false;
        icon->mCommitable = nullptr;
        icon->mImage.reset();
        mActive.remove(icon);
    }
    for (TIcon* icon : mActive) {
        // A step of 0.1 seconds adds 0.2; the cap keeps a long step from carrying the icon past
        // its target.
        icon->mT = std::min(icon->mT + kFlightRate * mDelta, 1.0f);
        // Computed from the fixed start each time, so rounding down to whole pixels does not add
        // up. From 100 to 300 at 0.25 gives 150.
        icon->mX = static_cast<int32_t>(static_cast<float>(icon->mStartX) +
                                        static_cast<float>(icon->mEndX - icon->mStartX) * icon->mT);
        icon->mY = static_cast<int32_t>(static_cast<float>(icon->mStartY) +
                                        static_cast<float>(icon->mEndY - icon->mStartY) * icon->mT);
    }
}

void CLevelFlyingMaterials::Draw()
{
    if (mActive.empty())
        return;
    TRenderer* renderer = TRenderer::Instance();
    // Begin2d is called only when the renderer is not yet in 2D; otherwise the scope is given
    // false.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    for (const TIcon* icon : mActive) {
        // Launch accepts a null image; such a flight is invisible but still delivers its
        // commitable.
        if (!icon->mImage)
            continue;
        TDrawParams params(TVec2(static_cast<float>(icon->mX), static_cast<float>(icon->mY)), 1.0f, 1.0f,
                           TDrawParams::kUsePivot);
        icon->mImage->Draw(params);
    }
}

} // namespace ui

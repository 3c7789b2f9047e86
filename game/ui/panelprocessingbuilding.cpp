/*
 * Hands out the slot's picture, sharing its ownership with the caller.
 */
#include "game/ui/panelprocessingbuilding.h"

namespace ui {

std::shared_ptr<TTexture> CPanelProcessingBuilding::GetMaterialTarget()
{
    return mMaterialTarget;
}

} // namespace ui

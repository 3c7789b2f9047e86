/*
 * Hands out the slot's stored picture, sharing its ownership, and position.
 */
#include "game/ui/mainpanelmaterial.h"

namespace ui {

std::shared_ptr<TTexture> CMainPanelMaterial::GetIcon()
{
    return mIcon;
}

TPoint CMainPanelMaterial::GetScreenPosition()
{
    return mScreenPosition;
}

} // namespace ui

#include "game/ui/level/levelmaterialalert.h"

#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/asset.h"
#include "game/core/corecontainer.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"

#include <cstdio>

namespace ui {

namespace {

constexpr uint32_t kAlertImage = core::MakeId("IMGA");

} // namespace

std::shared_ptr<TTexture> FindAlertImage(const core::CImageContainer& images)
{
    for (const core::CImage& image : images) {
        if (image.mId == kAlertImage)
            return engine::GetGameEngine().GetAssets().GetTexture(image.mFileName);
    }
    // Asking for no name gives the fallback picture.
    return engine::GetGameEngine().GetAssets().GetTexture("");
}

void CLevelMaterialAlert::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mMaterialBitmap = WindowCast<TImage>(FindChild("Bitmap_Material", -1), &TImage::Create);
    mUnitsBitmap = WindowCast<TImage>(FindChild("Bitmap_Units", -1), &TImage::Create);
    mUnitsText = WindowCast<TText>(FindChild("Text_Units", -1), &TText::Create);
}

void CLevelMaterialAlert::SetSubtreeAlpha(float alpha)
{
    for (TImage* image : {mMaterialBitmap, mUnitsBitmap}) {
        if (image)
            image->SetAlpha(alpha);
    }
    if (mUnitsText)
        mUnitsText->SetAlpha(alpha);
}

void CLevelMaterialAlert::SetRequirement(const core::CCost* entry, engine::CStructure* entity)
{
    mEntry = entry;
    mEntity = entity;
    if (!entry || !entry->mMaterial)
        return;
    if (mMaterialBitmap)
        mMaterialBitmap->SetImage(FindAlertImage(entry->mMaterial->mImages), 1.0f);
    if (mUnitsText) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", entry->mAmount);
        mUnitsText->SetLabel(text);
    }
}

} // namespace ui

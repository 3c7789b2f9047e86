// One material a site's step takes, inside a heads-up display.
#include "game/ui/level/levelmaterialalert.h"

#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/asset.h"
#include "game/core/corecontainer.h"
#include "game/core/description.h"
#include "game/core/material.h"
#include "game/core/worker.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"

#include <cstdio>

namespace ui {

namespace {

constexpr uint32_t kAlertImage = core::MakeId("IMGA");

} // namespace

// Searches in table order, so the first entry with the id wins.
std::shared_ptr<TTexture> FindAlertImage(const core::CImageContainer& images)
{
    for (const core::CImage& image : images) {
        if (image.mId == kAlertImage)
            return engine::GetGameEngine().GetAssets().GetTexture(image.mFileName);
    }
    // Asking for no name gives the fallback picture.
    return engine::GetGameEngine().GetAssets().GetTexture("");
}

// The pointers do not own the children and can be null, which is why Show and SetAlpha test them
// before use.
void TAlertChildren::Find(TWindow& alert, const char* pictureName)
{
    mPicture = WindowCast<TImage>(alert.FindChild(pictureName, -1), &TImage::Create);
    mUnitsBitmap = WindowCast<TImage>(alert.FindChild("Bitmap_Units", -1), &TImage::Create);
    mUnitsText = WindowCast<TText>(alert.FindChild("Text_Units", -1), &TText::Create);
}

// The worker takes precedence when an entry has both, and an entry with neither leaves the
// previous picture and text in place.
void TAlertChildren::Show(const core::CCost& entry)
{
    if (!entry.mWorker && !entry.mMaterial)
        return;
    if (mPicture)
        mPicture->SetImage(FindAlertImage(entry.mWorker ? entry.mWorker->mImages : entry.mMaterial->mImages), 1.0f);
    if (mUnitsText) {
        char text[16];
        // A worker always counts as 1, whatever the entry's amount says.
        std::snprintf(text, sizeof text, "%d", entry.mWorker ? 1 : entry.mAmount);
        mUnitsText->SetLabel(text);
    }
}

void TAlertChildren::SetAlpha(float alpha)
{
    // The text is not a TImage, so it is handled apart from this loop.
    for (TImage* image : {mPicture, mUnitsBitmap}) {
        if (image)
            image->SetAlpha(alpha);
    }
    if (mUnitsText)
        mUnitsText->SetAlpha(alpha);
}

void TAlertChildren::SetMissing(bool missing)
{
    SetWindowVisible(mUnitsBitmap, missing);
}

// Until the children are bound here their pointers are null, so an earlier SetRequirement would
// store its arguments but show nothing.
void CLevelMaterialAlert::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mChildren.Find(*this, "Bitmap_Material");
}

void CLevelMaterialAlert::SetSubtreeAlpha(float alpha)
{
    mChildren.SetAlpha(alpha);
}

// Keeps pointers, not copies, of the entry and the site. A null entry is stored as well, but the
// picture and amount shown before it remain.
void CLevelMaterialAlert::SetRequirement(const core::CCost* entry, engine::CStructure* entity)
{
    mEntry = entry;
    mEntity = entity;
    if (entry)
        mChildren.Show(*entry);
}

} // namespace ui

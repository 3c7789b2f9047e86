#include "game/ui/level/levelworkeralert.h"

#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/description.h"
#include "game/core/worker.h"
#include "game/ui/level/levelmaterialalert.h"

namespace ui {

void CLevelWorkerAlert::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mWorkerBitmap = WindowCast<TImage>(FindChild("Bitmap_Worker", -1), &TImage::Create);
    mUnitsBitmap = WindowCast<TImage>(FindChild("Bitmap_Units", -1), &TImage::Create);
    mUnitsText = WindowCast<TText>(FindChild("Text_Units", -1), &TText::Create);
}

void CLevelWorkerAlert::SetSubtreeAlpha(float alpha)
{
    for (TImage* image : {mWorkerBitmap, mUnitsBitmap}) {
        if (image)
            image->SetAlpha(alpha);
    }
    if (mUnitsText)
        mUnitsText->SetAlpha(alpha);
}

void CLevelWorkerAlert::SetRequirement(const core::CCost* entry, engine::CStructure* entity)
{
    mEntry = entry;
    mEntity = entity;
    if (!entry || !entry->mWorker)
        return;
    std::shared_ptr<TTexture> texture = FindAlertImage(entry->mWorker->mImages);
    if (mWorkerBitmap && texture) {
        mWorkerBitmap->SetSize(texture->GetWidth(), texture->GetHeight());
        mWorkerBitmap->SetImage(texture, 1.0f);
    }
    if (mUnitsText)
        mUnitsText->SetLabel("1");
}

uint32_t CLevelWorkerAlert::GetWorkerType()
{
    return mEntry && mEntry->mWorker ? mEntry->mWorker->mType : 0;
}

} // namespace ui

// One worker a site still needs, inside a heads-up display.
#include "game/ui/level/levelworkeralert.h"

#include "core/graphics/texture.h"
#include "core/windows/image.h"
#include "core/windows/text.h"
#include "game/core/description.h"
#include "game/core/worker.h"

namespace ui {

void CLevelWorkerAlert::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mChildren.Find(*this, "Bitmap_Worker");
}

void CLevelWorkerAlert::SetSubtreeAlpha(float alpha)
{
    mChildren.SetAlpha(alpha);
}

void CLevelWorkerAlert::SetRequirement(const core::CCost* entry, engine::CStructure* entity)
{
    mEntry = entry;
    mEntity = entity;
    if (!entry || !entry->mWorker)
        return;
    std::shared_ptr<TTexture> texture = FindAlertImage(entry->mWorker->mImages);
    if (mChildren.mPicture && texture) {
        mChildren.mPicture->SetSize(texture->GetWidth(), texture->GetHeight());
        mChildren.mPicture->SetImage(texture, 1.0f);
    }
    if (mChildren.mUnitsText)
        mChildren.mUnitsText->SetLabel("1");
}

uint32_t CLevelWorkerAlert::GetWorkerType()
{
    return mEntry && mEntry->mWorker ? mEntry->mWorker->mType : 0;
}

} // namespace ui

// One worker a site still needs, inside a heads-up display.
#include "game/ui/level/levelworkeralert.h"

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

// Both pointers are kept without a copy, so the cost entry has to outlive this window's use of it.
void CLevelWorkerAlert::SetRequirement(const core::CCost* entry, engine::CStructure* entity)
{
    mEntry = entry;
    mEntity = entity;
    if (entry)
        mChildren.Show(*entry);
}

uint32_t CLevelWorkerAlert::GetWorkerType()
{
    // An entry that names no worker gives 0, the same as no entry at all.
    return mEntry && mEntry->mWorker ? mEntry->mWorker->mType : 0;
}

} // namespace ui

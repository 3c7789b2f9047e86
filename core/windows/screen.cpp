#include "core/windows/screen.h"

#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/windows/windowmanager.h"

TScreen::TScreen()
{
    AddFixedFlags(kWindowCacheable | kWindowOpaque);
    SetName("_screen_");
}

TWindow* TScreen::TypeTag()
{
    return reinterpret_cast<TWindow*>(&TScreen::TypeTag);
}

TString TScreen::GetClassName() const
{
    return "TScreen";
}

bool TScreen::IsKindOf(TWindowCreator id) const
{
    return id == &TScreen::TypeTag || TModalWindow::IsKindOf(id);
}

void TScreen::Draw()
{
    TWindowManager* manager = GetWindowManager();
    TRenderer* renderer = TRenderer::Instance();
    if (!mNeverClear && (mAlwaysClear || (manager && manager->GetTopModal() == this))) {
        const TRect window = renderer->GetDrawWindow();
        renderer->FillRect(TRect(0, 0, window.mRight - window.mLeft, window.mBottom - window.mTop), mClearColor,
                           nullptr);
    }
    if (manager && manager->GetBackgroundCache())
        manager->GetBackgroundCache()->CopyRect(0, 0, nullptr, nullptr);
}

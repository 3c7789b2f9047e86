// The confirmation of a demolition by carried builders.
#include "game/ui/dialogs/demolish.h"

#include "game/core/corecontainer.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

namespace {

constexpr uint32_t kBuilders = core::MakeId("BUIL");

} // namespace

void CDemolish::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mStructure = nullptr;
    BindForms("Bitmap_Demolish_Above", "Bitmap_Demolish_Below");
}

void CDemolish::Open(TWindow* structure, int workers)
{
    mStructure = WindowCast<CLevelStructure>(structure);
    mWorkers = workers;
    GetCursor().mAttachment.CancelOnRightButton();
    if (const engine::CStructure* site = mStructure ? mStructure->GetStructure() : nullptr)
        PlaceOver(*site, 50, 75);
    Show();
}

void CDemolish::Hide()
{
    if (mFade >= 1.0f && mFadeRate > 0.0f)
        mFadeRate = -kFadeRate;
}

void CDemolish::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_Accept")) {
        // A demolition the rules refuse still sends the builders, whose
        // refusal is reported there.
        if (mStructure) {
            mStructure->Demolish();
            mStructure->SendWorkers(kBuilders, mWorkers);
        }
    } else if (name != TString("Button_Cancel")) {
        return;
    }
    GetWindowManager().StartFadeOut(-3.0f, false);
    Hide();
}

// Presses in the heads-up strip leave the bubble open.
bool CDemolish::OnMouseDown(TPoint point)
{
    if (IsVisible() && mFade >= 1.0f && point.y >= kTopStrip && !ScreenRectContains(*this, point))
        Hide();
    return false;
}

bool CDemolish::OnMouseMove(TPoint point)
{
    return point.y < kTopStrip;
}

} // namespace ui

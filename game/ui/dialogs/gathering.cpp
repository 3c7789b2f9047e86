// The popup that asks before gardeners go to pick a ripe fruit tree.
#include "game/ui/dialogs/gathering.h"

#include "game/core/corecontainer.h"
#include "game/engine/levelmapfruittree.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

namespace {

// Asks about one fruit tree and acts on the answer. SetTarget stores the tree and the worker
// count, places the popup and opens it; OnAction then either sends the workers and opens the fruit
// game or just closes. Placement, map following and the fade itself come from CMapBubble.
constexpr uint32_t kGardeners = core::MakeId("GARD");
// Presses on the popup from this row of its own down close it.
constexpr int kClosingRow = 105;

} // namespace

void CGathering::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mTree = nullptr;
    BindForms("Bitmap_Gathering_Above", "Bitmap_Gathering_Below");
}

void CGathering::SetTarget(TWindow* tree, int workers)
{
    mTree = WindowCast<CLevelFruitTree>(tree);
    mWorkers = workers;
    GetCursor().mAttachment.CancelOnRightButton();
    // Placing comes before Show, whose first timer step already moves the popup to the anchor set
    // here.
    if (const engine::CLevelMapFruitTree* entity = mTree ? mTree->GetEntity() : nullptr)
        PlaceOver(*entity, 110, 40);
    Show();
}

void CGathering::Show()
{
    // Reopening during a fade-out starts again from nothing. This must precede the base Show,
    // which turns the rate positive.
    if (mFadeRate < 0.0f)
        mFade = 0.0f;
    CMapBubble::Show();
}

void CGathering::Hide()
{
    // OnTimer caps the fade at exactly 1, so this holds off closing until the fade-in is complete.
    if (mFade < 1.0f)
        return;
    if (mFade > 0.0f)
        mFadeRate = -kFadeRate;
}

void CGathering::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_Accept")) {
        if (mTree) {
            mTree->SendWorkers(kGardeners, mWorkers);
            GetWindowManager().OpenFruitMiniGame(mTree);
        }
    } else if (name != TString("Button_Cancel")) {
        // Any other button leaves the popup open.
        return;
    }
    GetWindowManager().StartFadeOut(-3.0f, false);
    Hide();
}

bool CGathering::OnMouseDown(TPoint point)
{
    if (!IsVisible())
        return false;
    const TRect rect = GetScreenRect();
    if (!ScreenRectContains(*this, point) || point.y - rect.mTop >= kClosingRow)
        Hide();
    // The press is reported as not handled even when it closes the popup.
    return false;
}

bool CGathering::OnMouseMove(TPoint point)
{
    const TRect rect = GetScreenRect();
    return ScreenRectContains(*this, point) && point.y - rect.mTop < kTopStrip;
}

} // namespace ui

#include "game/ui/dialogs/gathering.h"

#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapfruittree.h"
#include "game/ui/level/levelfruittree.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kGardeners = core::MakeId("GARD");
// The heads-up strip at the top of the screen, which the popup keeps out of.
constexpr int kTopStrip = 70;
// Presses on the popup from this row of its own down close it.
constexpr int kClosingRow = 105;

float GameTime()
{
    return engine::GetGameEngine().GetClock().GetGameTime();
}

TPoint ViewOrigin()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? TPoint{level->mViewLeft, level->mViewTop} : TPoint{0, 0};
}

void ReserveGardeners(int count)
{
    if (auto* panel = WindowCast<CPanelSupport>(GetWindowManager().GetWindow(CWindowManager::Slot::PanelSupport)))
        panel->SetReservedWorkers(kGardeners, count);
}

} // namespace

void CGathering::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mAbove = FindChild("Bitmap_Gathering_Above", -1);
    mBelow = FindChild("Bitmap_Gathering_Below", -1);
    for (TWindow* popup : {mAbove, mBelow}) {
        if (!popup)
            continue;
        for (const char* name : {"Button_Accept", "Button_Cancel"}) {
            if (TButton* button = WindowCast<TButton>(popup->FindChild(name, -1), &TButton::Create))
                button->SetAction(new CAction(this));
        }
    }
    for (int kind : {2, 4, 6})
        AddInputListener(kind);
    mWorkers = 0;
    mTree = nullptr;
    CWindow::Hide();
    mFade = 0.0f;
    mFadeRate = -3.0f;
}

void CGathering::SetTarget(TWindow* tree, int workers)
{
    mTree = WindowCast<CLevelFruitTree>(tree);
    mWorkers = workers;
    ReserveGardeners(workers);
    GetCursor().mAttachment.CancelOnRightButton();

    const engine::CLevelMapFruitTree* entity = mTree ? mTree->GetEntity() : nullptr;
    if (entity && mAbove) {
        const TVec2& back = entity->mFootprint[engine::CMapEntity::kBackLeft];
        const TVec2& front = entity->mFootprint[engine::CMapEntity::kFrontRight];
        const TPoint view = ViewOrigin();
        const int x = static_cast<int>((back.x + front.x) / 2.0f - static_cast<float>(mAbove->GetWidth() / 2)) - view.x;
        const int y = static_cast<int>((back.y + front.y) / 2.0f - static_cast<float>(mAbove->GetHeight() / 2)) - view.y;
        const bool above = y - 110 >= kTopStrip;
        SetWindowVisible(mAbove, above);
        SetWindowVisible(mBelow, !above);
        MoveTo(x, above ? y - 110 : y + 40);
        mAnchorX = GetRect().mLeft + view.x;
        mAnchorY = GetRect().mTop + view.y;
    }
    Show();
}

void CGathering::Show()
{
    if (mFadeRate < 0.0f) {
        mFade = 0.0f;
        mFadeRate = 3.0f;
        mLastTime = mNow = GameTime();
        GetCursor().mAttachment.CancelOnRightButton();
    }
    CWindow::Open();
    OnTimer();
    SetTimer(16, true, false, false);
}

void CGathering::Hide()
{
    if (mFade < 1.0f)
        return;
    if (mFade > 0.0f)
        mFadeRate = -3.0f;
    ReserveGardeners(0);
}

bool CGathering::OnTimer()
{
    mNow = GameTime();
    mDelta = mNow - mLastTime;
    mLastTime = mNow;
    if (!IsVisible())
        return true;
    const TPoint view = ViewOrigin();
    MoveTo(mAnchorX - view.x, mAnchorY - view.y);
    mFade = std::min(mFade + mFadeRate * mDelta, 1.0f);
    if (mFade < 0.0f) {
        mFade = 0.0f;
        OnFadedOut();
    }
    SetSubtreeAlpha(mFade);
    return true;
}

void CGathering::OnFadedOut()
{
    DetachWindowAnim();
    CWindow::Hide();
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
    return false;
}

bool CGathering::OnRightMouseDown(TPoint)
{
    if (IsVisible())
        Hide();
    return false;
}

bool CGathering::OnMouseMove(TPoint point)
{
    const TRect rect = GetScreenRect();
    return ScreenRectContains(*this, point) && point.y - rect.mTop < kTopStrip;
}

} // namespace ui

#include "game/ui/dialogs/demolish.h"

#include "game/core/corecontainer.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/structure.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

constexpr uint32_t kBuilders = core::MakeId("BUIL");
// The heads-up strip at the top of the screen: the bubble keeps out of it,
// and presses there leave the bubble open.
constexpr int kTopStrip = 70;

float GameTime()
{
    return engine::GetGameEngine().GetClock().GetGameTime();
}

TPoint ViewOrigin()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? TPoint{level->mViewLeft, level->mViewTop} : TPoint{0, 0};
}

void ReserveBuilders(int count)
{
    if (auto* panel = WindowCast<CPanelSupport>(GetWindowManager().GetWindow(CWindowManager::Slot::PanelSupport)))
        panel->SetReservedWorkers(kBuilders, count);
}


} // namespace

void CDemolish::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mLastTime = GameTime();
    mAbove = FindChild("Bitmap_Demolish_Above", -1);
    mBelow = FindChild("Bitmap_Demolish_Below", -1);
    for (TWindow* bubble : {mAbove, mBelow}) {
        if (!bubble)
            continue;
        for (const char* name : {"Button_Accept", "Button_Cancel"}) {
            if (TButton* button = WindowCast<TButton>(bubble->FindChild(name, -1), &TButton::Create))
                button->SetAction(new CAction(this));
        }
    }
    for (int kind : {2, 4, 6})
        AddInputListener(kind);
    mStructure = nullptr;
    mWorkers = 0;
    CWindow::Hide();
    mFade = 0.0f;
    mFadeRate = -3.0f;
}

void CDemolish::Open(TWindow* structure, int workers)
{
    mStructure = WindowCast<CLevelStructure>(structure);
    mWorkers = workers;
    ReserveBuilders(workers);
    GetCursor().mAttachment.CancelOnRightButton();

    const engine::CStructure* site = mStructure ? mStructure->GetStructure() : nullptr;
    if (site && mAbove) {
        const TVec2& back = site->mFootprint[engine::CMapEntity::kBackLeft];
        const TVec2& front = site->mFootprint[engine::CMapEntity::kFrontRight];
        const TPoint view = ViewOrigin();
        const int x = static_cast<int>((back.x + front.x) / 2.0f - static_cast<float>(mAbove->GetWidth() / 2)) - view.x;
        const int y = static_cast<int>((back.y + front.y) / 2.0f - static_cast<float>(mAbove->GetHeight() / 2)) - view.y;
        const bool below = y - 50 < kTopStrip;
        SetWindowVisible(mBelow, below);
        SetWindowVisible(mAbove, !below);
        MoveTo(x, below ? y + 75 : y - 50);
        mAnchorX = GetRect().mLeft + view.x;
        mAnchorY = GetRect().mTop + view.y;
    }
    Show();
}

void CDemolish::Show()
{
    if (mFadeRate < 0.0f) {
        mFadeRate = 3.0f;
        mLastTime = mNow = GameTime();
        GetCursor().mAttachment.CancelOnRightButton();
    }
    CWindow::Open();
    OnTimer();
    SetTimer(16, true, false, false);
}

void CDemolish::Hide()
{
    if (mFade >= 1.0f && mFadeRate > 0.0f)
        mFadeRate = -3.0f;
}

bool CDemolish::OnTimer()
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

void CDemolish::OnFadedOut()
{
    DetachWindowAnim();
    CWindow::Hide();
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
    } else if (name == TString("Button_Cancel")) {
        ReserveBuilders(0);
    } else {
        return;
    }
    GetWindowManager().StartFadeOut(-3.0f, false);
    Hide();
}

bool CDemolish::OnMouseDown(TPoint point)
{
    if (IsVisible() && mFade >= 1.0f && point.y >= kTopStrip && !ScreenRectContains(*this, point)) {
        ReserveBuilders(0);
        Hide();
    }
    return false;
}

bool CDemolish::OnRightMouseDown(TPoint)
{
    if (IsVisible())
        Hide();
    return false;
}

bool CDemolish::OnMouseMove(TPoint point)
{
    return point.y < kTopStrip;
}

} // namespace ui

// What the demolition and fruit-gathering confirmations share.
#include "game/ui/dialogs/mapbubble.h"

#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/mapentity.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>

namespace ui {

namespace {

// Keeps a bubble fixed to a spot on the map while the view moves. PlaceOver picks one of two forms
// and stores an anchor in map coordinates; each OnTimer step subtracts the current view origin
// from it, moves the window and advances the fade. BindForms has to run first, since PlaceOver
// measures the upper form.
TPoint ViewOrigin()
{
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? TPoint{level->mViewLeft, level->mViewTop} : TPoint{0, 0};
}

} // namespace

void CMapBubble::BindForms(const char* above, const char* below)
{
    mAbove = FindChild(above, -1);
    mBelow = FindChild(below, -1);
    for (TWindow* form : {mAbove, mBelow}) {
        if (!form)
            continue;
        // The buttons have the same names in both forms, so each form is searched separately.
        for (const char* name : {"Button_Accept", "Button_Cancel"}) {
            if (TButton* button = WindowCast<TButton>(form->FindChild(name, -1), &TButton::Create))
                button->SetAction(new CAction(this));
        }
    }
    for (EInputListener kind : {kListenLeftDown, kListenRightDown, kListenLongPress})
        AddInputListener(kind);
    mWorkers = 0;
    // The derived Hide may only start a fade, so the base one is called. The negative rate set
    // below marks the bubble as closed for the next Show.
    CWindow::Hide();
    mFade = 0.0f;
    mFadeRate = -kFadeRate;
}

// With a footprint centre of (1000, 600), a form of 200 by 100 and a view at (300, 200), x is 600
// and y is 350. A rise of 110 gives 240, clear of the strip, so the upper form is used and the
// anchor is (900, 440). The choice is made once and not revisited while scrolling.
void CMapBubble::PlaceOver(const engine::CMapEntity& entity, int rise, int drop)
{
    if (!mAbove)
        return;
    const TVec2& back = entity.mFootprint[engine::CMapEntity::kBackLeft];
    const TVec2& front = entity.mFootprint[engine::CMapEntity::kFrontRight];
    const TPoint view = ViewOrigin();
    const int x = static_cast<int>((back.x + front.x) / 2.0f - static_cast<float>(mAbove->GetWidth() / 2)) - view.x;
    const int y = static_cast<int>((back.y + front.y) / 2.0f - static_cast<float>(mAbove->GetHeight() / 2)) - view.y;
    const bool below = y - rise < kTopStrip;
    SetWindowVisible(mBelow, below);
    SetWindowVisible(mAbove, !below);
    mAnchorX = x + view.x;
    mAnchorY = (below ? y + drop : y - rise) + view.y;
    Follow(view);
}

void CMapBubble::Follow(TPoint view)
{
    // An object by an edge of the screen would push the question partly
    // off it, buttons and all: the bubble is moved inside instead.
    const int x = std::clamp(mAnchorX - view.x, 0, std::max(engine::CLevel::kViewWidth - GetWidth(), 0));
    const int y = std::clamp(mAnchorY - view.y, 0, std::max(engine::CLevel::kViewHeight - GetHeight(), 0));
    MoveTo(x, y);
}

void CMapBubble::Show()
{
    // An already opening or open bubble keeps its fade and clock.
    if (mFadeRate < 0.0f) {
        mFadeRate = kFadeRate;
        mClock.Start(GameTime());
        GetCursor().mAttachment.CancelOnRightButton();
    }
    CWindow::Open();
    OnTimer();
    StartFrameTimer(*this);
}

bool CMapBubble::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());
    if (!IsVisible())
        return true;
    Follow(ViewOrigin());
    mFade = std::min(mFade + mFadeRate * mDelta, 1.0f);
    if (mFade < 0.0f) {
        mFade = 0.0f;
        OnFadedOut();
    }
    SetSubtreeAlpha(mFade);
    return true;
}

void CMapBubble::OnFadedOut()
{
    DetachWindowAnim();
    CWindow::Hide();
}

bool CMapBubble::OnRightMouseDown(TPoint)
{
    if (IsVisible())
        Hide();
    return false;
}

} // namespace ui

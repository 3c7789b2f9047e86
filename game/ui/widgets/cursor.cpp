// The hand cursor.
#include "game/ui/widgets/cursor.h"

#include "core/platform/application.h"
#include "core/platform/winplatform.h"
#include "game/core/corecontainer.h"
#include "game/engine/assetmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/window.h"

#include <cstdlib>

namespace ui {

namespace {

constexpr uint32_t kSoundRefused = core::MakeId("WASB");
constexpr uint32_t kBuilders = core::MakeId("BUIL");
constexpr uint32_t kCarriedIcon = core::MakeId("IMGP");
constexpr char kScrollAnimation[] = "ui/anims/scroll.anm";
constexpr char kReasonNoSite[] = "IDS_HAND_NO_SITE";
// A release this close to its press ends a click, not a drag.
constexpr int kClickSlop = 8;

engine::CWorkerTypeResume* FindTypeResume(uint32_t typeCode)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    return level ? level->mWorkers.FindTypeResume(typeCode) : nullptr;
}

// The level screen is up while the screen manager keeps its worker panels.
ICursorWorkerPanels* LevelWorkerPanels()
{
    return dynamic_cast<ICursorWorkerPanels*>(GetWindowManager().GetCached(CWindowManager::Slot::PanelSupport));
}

ICursorOverlay* LevelOverlay()
{
    return dynamic_cast<ICursorOverlay*>(GetWindowManager().GetWindow(CWindowManager::Slot::LevelOverlay));
}

// The box of a tip or of a notice lies at the point: it hides what lies
// behind it from the hand.
bool IsUnderALayer(TPoint point)
{
    using Slot = CWindowManager::Slot;
    for (Slot slot : {Slot::TutorialTip, Slot::TipMoney}) {
        auto* layer = WindowCast<CWindow>(GetWindowManager().GetCached(slot));
        if (layer && layer->IsVisible() && layer->ContainsPoint(point, true))
            return true;
    }
    return false;
}

void ShowSystemPointer(bool shown)
{
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(shown);
}

void SetRelativeMouse(bool relative)
{
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->GetMainWindow().SetRelativeMode(relative);
}

} // namespace

// ------------------------------------------------------------ attachment

void CCursorWorkerAttachment::Reset()
{
    mTypeCode = kBuilders;
    mCount = 0;
}

void CCursorWorkerAttachment::SetPayload(uint32_t typeCode)
{
    // An unknown type has no idle worker.
    engine::CWorkerTypeResume* summary = FindTypeResume(typeCode);
    const int32_t idle = summary ? summary->GetIdleCount() : 0;
    if (typeCode == mTypeCode) {
        if (mCount >= idle)
            return;
        ++mCount;
    } else {
        if (ICursorWorkerPanels* panels = LevelWorkerPanels())
            panels->SetReservedWorkers(mTypeCode, 0);
        mTypeCode = typeCode;
        // Workers of the old type never count as the new type's.
        if (idle < 1) {
            Clear();
            return;
        }
        mCount = 1;
    }
    if (ICursorOverlay* overlay = LevelOverlay()) {
        const TString image = summary->GetImageFile(kCarriedIcon);
        overlay->SetCarried(engine::GetGameEngine().GetAssets().GetTexture(image), mCount);
    }
}

void CCursorWorkerAttachment::Drop(CWindow* target)
{
    if (target && target->TakesCarriedWorkers())
        return;
    engine::CGameEngine& engine = engine::GetGameEngine();
    const bool carrying = mCount > 0;
    if (carrying)
        engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventDropNotCarriedOut, nullptr));
    engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventNoValidTarget, nullptr));
    HandBack(carrying ? kReasonNoSite : nullptr);
}

void CCursorWorkerAttachment::CancelOnRightButton()
{
    Clear();
}

void CCursorWorkerAttachment::HandBack(const char* reasonLabel)
{
    Clear();
    engine::GetGameEngine().PlaySound(kSoundRefused, false);
    ICursorOverlay* overlay = LevelOverlay();
    if (reasonLabel && overlay)
        overlay->ShowReason(reasonLabel);
}

void CCursorWorkerAttachment::Clear()
{
    if (!LevelWorkerPanels())
        return;
    mCount = 0;
    if (ICursorOverlay* overlay = LevelOverlay())
        overlay->ClearCarried();
}

// ------------------------------------------------------------ cursor

CCursor::CCursor() : mAttachment(this) { }

CCursor::~CCursor() = default;

CWindow* CCursor::FindCandidate(TPoint point) const
{
    if (mScrolling || IsUnderALayer(point))
        return nullptr;
    // The precise test: a site is under the hand only where its picture
    // is drawn, not over the clear corners of its rectangle, where a
    // visitor may walk or a coin fly past.
    CWindow* candidate = nullptr;
    EHandRank best = EHandRank::kNone;
    for (CWindow* window : GetWindowManager().CollectWindowsAt(point, true)) {
        const EHandRank rank = window->GetHandRank();
        if (rank != EHandRank::kNone && (!candidate || rank < best)) {
            candidate = window;
            best = rank;
        }
    }
    return candidate;
}

void CCursor::OnMouseMove(int x, int y)
{
    if (mScrolling) {
        mX = x - mLastX;
        mY = y - mLastY;
        mLastX = x;
        mLastY = y;
    } else {
        mX = x;
        mY = y;
    }
    CWindow* candidate = FindCandidate(TPoint{mX, mY});
    if (candidate != mHovered) {
        if (auto* old = dynamic_cast<CWindow*>(mHovered))
            old->OnHoverChanged(false);
        if (candidate)
            candidate->OnHoverChanged(true);
        mHovered = candidate;
    }
    if (mAttachment.IsCarrying() && candidate != mDropTarget) {
        if (mDropTarget)
            mDropTarget->OnDragLeave(nullptr, mDropTarget);
        mDropTarget = candidate;
        if (candidate)
            candidate->OnDragEnter(nullptr, candidate);
    }
}

bool CCursor::Drop(IWindow*)
{
    if (!mDropTarget)
        OnMouseMove(mX, mY);
    CWindow* target = mDropTarget;
    mAttachment.Drop(target);
    if (target)
        target->OnDrop(nullptr, target);
    mDropTarget = nullptr;
    return true;
}

void CCursor::CancelDrag()
{
    if (mAttachment.IsCarrying())
        engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventDragCancelled, nullptr));
    mAttachment.CancelOnRightButton();
    mDropTarget = nullptr;
}

void CCursor::ResetDrag(bool resetAttachment)
{
    mHovered = nullptr;
    ShowSystemPointer(true);
    mDropTarget = nullptr;
    mDragging = false;
    mDragSource = nullptr;
    if (resetAttachment)
        mAttachment.Reset();
}

void CCursor::OnLeftButtonDown() { }

void CCursor::BeginDrag(TPoint pressPoint)
{
    mDragging = true;
    mPressPoint = pressPoint;
    mDragSource = FindCandidate(pressPoint);
}

void CCursor::OnLeftButtonUp(TPoint point)
{
    if (!mDragging)
        return;
    mDragging = false;
    if (!mAttachment.IsCarrying())
        return;
    OnMouseMove(point.x, point.y);
    // Let go where they were picked up, the press was a click: the workers
    // stay in hand for the next one. Anywhere else the drag ends there, on
    // the level object or back in the workers' lodging.
    const bool still = std::abs(point.x - mPressPoint.x) <= kClickSlop && std::abs(point.y - mPressPoint.y) <= kClickSlop;
    if (!still && !(mDropTarget && mDropTarget == mDragSource))
        Drop(nullptr);
}

void CCursor::OnRightButtonDown() { }

void CCursor::OnRightButtonUp()
{
    mAttachment.CancelOnRightButton();
}

void CCursor::BeginScrollGrab(int x, int y, TWindow* window)
{
    ShowSystemPointer(false);
    if (!mScrolling) {
        mLastX = mX;
        mLastY = mY;
    }
    mScrolling = true;
    mGrabPoint = TPoint{x, y};
    mGrabWindow = window;
    mX = 0;
    mY = 0;
    // Taken at each grab: the hand outlives the levels and their assets.
    if (ICursorOverlay* overlay = LevelOverlay())
        overlay->PlayModalAnimation(engine::GetGameEngine().GetAssets().GetAnimation(kScrollAnimation), x, y, window,
                                    0);
    SetRelativeMouse(true);
}

void CCursor::EndScrollGrab()
{
    if (!mScrolling)
        return;
    ShowSystemPointer(true);
    mScrolling = false;
    if (ICursorOverlay* overlay = LevelOverlay())
        overlay->StopModalAnimation();
    TPoint screen = mGrabPoint;
    if (mGrabWindow)
        mGrabWindow->ClientToScreen(screen);
    mGrabWindow = nullptr;
    mX = screen.x;
    mY = screen.y;
    SetRelativeMouse(false);
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->GetMainWindow().WarpPointer(screen.x, screen.y);
}

CCursor& GetCursor()
{
    static CCursor cursor;
    return cursor;
}

} // namespace ui

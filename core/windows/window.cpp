// The window tree.
#include "core/windows/window.h"

#include "core/graphics/drawrecorder.h"
#include "core/graphics/renderer.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Raises the two edges to every visited child's right and bottom edge.
class GetLargest : public TWindowSpider {
public:
    GetLargest(int right, int bottom) : mRight(right), mBottom(bottom) { }
    bool Visit(TWindow* window) override
    {
        // Child rectangles are in the parent's coordinates, so their right and bottom edges
        // compare directly with a size measured from the parent's origin. Hidden children count
        // too.
        mRight = std::max(mRight, window->GetRect().mRight);
        mBottom = std::max(mBottom, window->GetRect().mBottom);
        return true;
    }

    int mRight;
    int mBottom;
};

// Detaches every visited child and hands it to the deletion queue.
class ChildrenDelete : public TWindowSpider {
public:
    ChildrenDelete(TWindow* parent, TWindowManager* manager) : mParent(parent), mManager(manager) { }
    bool Visit(TWindow* window) override
    {
        // The removal clears the child's parent pointer, so its destructor will not unlink it a
        // second time. It also erases the list node being visited, which VisitChildren allows
        // because it has already stepped on.
        mParent->RemoveChild(window);
        if (mManager)
            mManager->DeleteWindowLater(window);
        else
            delete window;
        return true;
    }

private:
    TWindow* mParent;
    TWindowManager* mManager;
};

bool IsMouseEvent(int type)
{
    // The range test relies on the order of the event constants: a mouse event type placed outside
    // these two bounds must be added here like the hover event, or its point will not be converted
    // on the way up.
    return (type >= kEventLeftDown && type <= kEventMouseMove) || type == kEventHover;
}

// The key code in the low byte of an event value, as the signed 8-bit code.
int KeyCode(int value)
{
    // Codes from 0x80 up come out negative: 0x41 gives 65, 0xFF gives -1. Handlers must compare
    // against signed values.
    return static_cast<int8_t>(value & 0xFF);
}

// Description values come from scripts: placement sums are made wide and
// brought back into range.
int32_t Clamp(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Positions above 40000 are relative to the parent: 80000 + k is centred
// and offset by k, 160000 + k is k from the far edge. Without an explicit
// alignment a negative position counts from the far edge too.
void ApplyCoordinateRule(int64_t& p, int64_t extent, int64_t s, bool alignGiven)
{
    // With an extent of 800 and a size of 200, position 80010 becomes 400 - 100 + 10 = 310 and
    // 159990 becomes 790. A plain -20 becomes 780, but stays -20 when an alignment was given.
    if (p > 106666)
        p = p + extent - 160000;
    else if (p > 40000)
        p = extent / 2 - s / 2 + (p - 80000);
    else if (!alignGiven && p < 0)
        p = p + extent;
}

// Sizes above 80000 are relative to the parent's extent.
void ApplyExtentRule(int64_t& s, int64_t extent, int64_t& p)
{
    // Reached only when the position is coded as well. Position 160000 with size 80100 in an
    // extent of 800 gives a size of 100 here, then position 160000 + 800 - 200 - 160000 = 600 and
    // size 200, so the window ends at the far edge.
    s = s > 106666 ? s + extent - 160000 : s - 80000;
    if (s < 0) {
        p = p + extent + 2 * s - 160000;
        s = 0;
    } else {
        p = p + extent - 2 * s - 160000;
        s = 2 * s;
    }
}

// Turns one axis from its coded form into pixels, changing position and size in place. Alignment
// is applied first and the codes are decoded after it; without a parent there is nothing to
// measure against, so codes are left as they are.
void ResolveAxis(int64_t& p, int64_t& s, int64_t extent, bool centre, bool far, bool alignGiven, bool hasParent)
{
    // Positions in the centred band already subtract half the size when decoded, so alignment
    // skips them. Far-edge codes survive the subtraction: 160000 with size 200 and far alignment
    // becomes 159800, which an extent of 800 decodes to 600.
    if (p < 40000 || p > 106666) {
        if (centre) {
            p -= s / 2;
            if (s == 0)
                return;
        } else if (far) {
            p -= s;
            if (s == 0)
                return;
        }
    }
    if (!hasParent)
        return;
    if (s > 80000) {
        if (p > 40000) {
            ApplyExtentRule(s, extent, p);
        } else {
            ApplyCoordinateRule(p, extent, s, alignGiven);
            // Here the size code fixes the far edge instead of a length. Position 10 with size
            // 159990 in an extent of 800 gives 159990 + 800 - 10 - 160000 = 780, so the window
            // spans 10 to 790. The position must be decoded first.
            s = s + extent - p - 160000;
        }
    } else if (s >= 0) {
        ApplyCoordinateRule(p, extent, s, alignGiven);
    } else {
        s = -s;
        if (s > 80000) {
            if (p > 40000) {
                ApplyExtentRule(s, extent, p);
            } else {
                ApplyCoordinateRule(p, extent, s, alignGiven);
                s = p;
                p = 160000 - p;
            }
        } else {
            // The window ends at the given position.
            ApplyCoordinateRule(p, extent, s, alignGiven);
            // The size was made positive above, so position 300 with size -100 becomes position
            // 200 and size 100.
            p -= s;
        }
    }
}

// An axis whose parent has no extent yet cannot be resolved.
bool Unresolvable(bool hasParent, int parentExtent, int p, int s)
{
    // Relative values need the parent's extent. A parent that still measures 0 would turn them
    // into meaningless pixels, so the caller gives up on the placement for now.
    if (hasParent && parentExtent == 0 && (s < 0 || p < 0 || s > 80000 || p > 40000))
        return true;
    // A coded or negative position also waits while the window's own size is 0, with or without a
    // parent. PostCreate tries again, by which time fitting to the children may have supplied a
    // size.
    return (p > 40000 || p < 0) && s == 0;
}

} // namespace

bool TWindowClearFlags::Visit(TWindow* window)
{
    // SetFlags replaces only bits 8-15, so a mask that lacks low bits cannot strip the modal or
    // focusable property from a window.
    window->SetFlags(window->GetFlags() & mMask);
    if (mRecursive)
        window->VisitChildren(*this, false);
    return true;
}

TWindowAnim::~TWindowAnim()
{
    // Window and timer task point at each other and either may be destroyed first; whichever goes
    // clears the other's pointer.
    if (mWindow)
        mWindow->mWindowAnim = nullptr;
}

bool TWindowAnim::Animate()
{
    return mWindow && mWindow->OnTimer();
}

TWindow::TWindow()
    : mId(sNextId++)
{
}

TWindow* TWindow::Create()
{
    return new TWindow;
}

TWindow::~TWindow()
{
    // Must be set before the children are deleted below: their destructors test it and then leave
    // this window's list alone.
    mDestroying = true;
    if (mWindowAnim) {
        // The task is not deleted here, since it was handed to the modal owner's task list.
        // Without a window its Animate returns false.
        mWindowAnim->mWindow = nullptr;
        mWindowAnim = nullptr;
    }
    InvalidateWindows();
    // The covering record is withdrawn while the parent pointer is still set, because the modal
    // window is found by walking up through it.
    if (TModalWindow* modal = GetModalParent())
        modal->SetCovered(this, false);
    // A window deleted while still attached leaves its parent's list.
    if (mParent && !mParent->mDestroying)
        mParent->RemoveChild(this);
    // The children are moved to a local list first, so the loop does not depend on a member that a
    // child's destructor might reach.
    std::list<TWindow*> children;
    children.swap(mChildren);
    for (TWindow* child : children)
        delete child;
    if (TWindowManager* manager = GetWindowManager())
        manager->WindowDestroyed(this);
}

TString TWindow::GetClassName() const
{
    return "TWindow";
}

bool TWindow::IsKindOf(TWindowCreator id) const
{
    return id == &TWindow::Create;
}

bool TWindow::OnActivate()
{
    return true;
}

bool TWindow::ReservedHook1()
{
    return false;
}

void TWindow::InitFromTable(TWindowStyle& description)
{
    mName = description.GetString("name", "");
    ApplyPlacement(description);
}

// Fitting comes before placement because centring depends on the final size. A window at x 80000
// without a width is left unplaced by InitFromTable; once fitted to 120 wide in a parent of 800 it
// lands at 400 - 60 = 340.
void TWindow::PostCreate(TWindowStyle& description)
{
    if (description.GetBool("fit", false))
        FitToChildren();
    ApplyPlacement(description);
}

void TWindow::Draw() {}

void TWindow::PostDraw() {}

// A new child goes to the front of the z-order. One that is already listed keeps its place but is
// still activated when asked.
bool TWindow::AddChild(TWindow* child, bool activate)
{
    if (std::find(mChildren.begin(), mChildren.end(), child) == mChildren.end()) {
        mChildren.push_front(child);
        child->mParent = this;
    }
    // The child is linked before activation so that OnActivate can already reach its parent and
    // modal window. A refusal unlinks it without deleting it, so the caller still has to deal with
    // it.
    if (!activate || child->OnActivate())
        return true;
    mChildren.remove(child);
    child->mParent = nullptr;
    child->SetSize(child->GetWidth(), child->GetHeight());
    return false;
}

void TWindow::RemoveChild(TWindow* child)
{
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) {
        InvalidateWindows();
        mChildren.erase(it);
    }
    // The modal window is looked up through the child's parent pointer, so that pointer may be
    // cleared only afterwards. The child is detached, not deleted.
    if (TModalWindow* modal = child->GetModalParent())
        modal->SetCovered(child, false);
    child->mParent = nullptr;
}

void TWindow::OnModalPopped() {}

void TWindow::SetScale(float, float) {}

bool TWindow::HandleMessage(TMessage*)
{
    return false;
}

bool TWindow::OnTimer()
{
    return false;
}

bool TWindow::OnMouseDown(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseButton(const TPoint&, int)
{
    return false;
}

bool TWindow::OnMouseUp(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseMove(const TPoint&)
{
    return false;
}

bool TWindow::OnMouseLeave()
{
    return false;
}

bool TWindow::ReservedHook2()
{
    return false;
}

bool TWindow::OnChar(int)
{
    return false;
}

bool TWindow::OnText(const TString&)
{
    return false;
}

bool TWindow::OnKeyDown(int, int)
{
    return false;
}

bool TWindow::OnKeyUp(int)
{
    return false;
}

bool TWindow::OnMouseHover(const TPoint& point)
{
    TWindowManager* manager = GetWindowManager();
    return manager && manager->NotifyHover(this, point);
}

void TWindow::OnFocus(TWindow*) {}

void TWindow::ReservedHook3(void*) {}

TWindow* TWindow::ResolveTypeCreator(TWindowCreator type)
{
    TWindow* result = type();
    // A tag returns its own address cast to a window pointer, so a result equal to the function's
    // address means that no window was created. Otherwise the caller receives a new, unattached
    // window.
    return result == reinterpret_cast<TWindow*>(type) ? nullptr : result;
}

TRect TWindow::GetScreenRect() const
{
    TRect rect = mRect;
    // The walk goes past modal windows up to the root. Only the ancestors' left and top edges are
    // added, which shifts the rectangle and keeps its size: a window at 10 inside a parent at 100
    // starts at 110.
    for (const TWindow* ancestor = mParent; ancestor; ancestor = ancestor->mParent) {
        rect.mLeft += ancestor->mRect.mLeft;
        rect.mRight += ancestor->mRect.mLeft;
        rect.mTop += ancestor->mRect.mTop;
        rect.mBottom += ancestor->mRect.mTop;
    }
    return rect;
}

TRect TWindow::GetClientRect() const
{
    return TRect(0, 0, GetWidth(), GetHeight());
}

void TWindow::ClientToScreen(TPoint& point) const
{
    const TRect screen = GetScreenRect();
    point.x += screen.mLeft;
    point.y += screen.mTop;
}

void TWindow::ScreenToClient(TPoint& point) const
{
    const TRect screen = GetScreenRect();
    point.x -= screen.mLeft;
    point.y -= screen.mTop;
}

void TWindow::LocalToParent(TPoint& point) const
{
    point.x += mRect.mLeft;
    point.y += mRect.mTop;
}

void TWindow::ParentToLocal(TPoint& point) const
{
    point.x -= mRect.mLeft;
    point.y -= mRect.mTop;
}

void TWindow::MoveTo(int x, int y)
{
    // The size is read before the rectangle is replaced, so a move keeps it unless the far edge
    // has to be clamped.
    const int width = GetWidth();
    const int height = GetHeight();
    const TRect moved(x, y, Clamp(int64_t{x} + width), Clamp(int64_t{y} + height));
    // Screens place their windows on every tick; a place that stays the
    // same leaves the picture as it is.
    if (moved == mRect)
        return;
    mRect = moved;
    InvalidateWindows();
}

void TWindow::SetSize(int width, int height)
{
    const TRect previous = mRect;
    mRect.mRight = Clamp(int64_t{mRect.mLeft} + width);
    mRect.mBottom = Clamp(int64_t{mRect.mTop} + height);
    if (mRect != previous)
        InvalidateWindows();
    // A window covers its layer when it is as large as the screen.
    TWindowManager* manager = GetWindowManager();
    // The report is made even when the size did not change, and it measures against the screen,
    // whereas SetFlags and StartFrame measure against the modal parent.
    ReportCovering(manager ? manager->GetScreen() : nullptr);
}

void TWindow::SetFlags(uint32_t flags)
{
    const uint32_t previous = mFlags;
    // The state bits are replaced, not merged: flags 0x103 set to 0x802 become 0x803, which hides
    // the window. To change one state bit, start from GetFlags.
    mFlags = (mFlags & 0xFF) | (flags & 0xFF00);
    if ((previous ^ mFlags) & kWindowVisible)
        InvalidateWindows();
    ReportCovering(GetModalParent());
}

void TWindow::ReportCovering(const TWindow* reference)
{
    if (TModalWindow* modal = GetModalParent())
        modal->SetCovered(this, Covers(reference));
}

bool TWindow::Covers(const TWindow* reference) const
{
    // A null reference yields false, so reporting without a screen or modal parent withdraws an
    // earlier covering record.
    return (mFlags & kWindowOpaque) && reference && GetWidth() == reference->GetWidth()
        && GetHeight() == reference->GetHeight();
}

TModalWindow* TWindow::GetModalParent() const
{
    for (TWindow* ancestor = mParent; ancestor; ancestor = ancestor->mParent) {
        // While a modal window is being destroyed and has reached its TWindow destructor, this
        // cast yields null. Children deleted from there therefore do not report to a layer whose
        // own members are already gone.
        if (ancestor->mFlags & kWindowModal)
            return dynamic_cast<TModalWindow*>(ancestor);
    }
    return nullptr;
}

bool TWindow::IsVisibleInTree() const
{
    for (const TWindow* window = this; window; window = window->mParent) {
        if (!(window->mFlags & kWindowVisible))
            return false;
        if (window->mFlags & kWindowModal)
            return true;
    }
    // Reaching the root without meeting a modal window counts as not visible here, while
    // CountsAsVisible answers true in that case.
    return false;
}

bool TWindow::CountsAsVisible() const
{
    for (const TWindow* window = this;; window = window->mParent) {
        if (!(window->mFlags & kWindowVisible))
            return false;
        if ((window->mFlags & kWindowModal) || !window->mParent)
            return true;
    }
}

TString TWindow::FormatId() const
{
    return TString::Format("%8x", static_cast<unsigned>(mId));
}

// Changes the pointer alone. Neither parent's child list is touched, so the caller must keep the
// lists in step; ChangeZOrder does nothing for a window missing from its parent's list.
TWindow* TWindow::SetParent(TWindow* parent)
{
    TWindow* previous = mParent;
    mParent = parent;
    return previous;
}

TWindow* TWindow::FindChild(const TString& name, int depth)
{
    // The window itself is tested before its children, and the search goes depth first from the
    // front. When names repeat, a match deep in a front branch wins over a sibling further back.
    if (mName == name)
        return this;
    if (depth == 0)
        return nullptr;
    for (TWindow* child : mChildren) {
        if (TWindow* found = child->FindChild(name, depth - 1))
            return found;
    }
    return nullptr;
}

// The list runs front to back, so moving toward its beginning raises the window. The early returns
// leave before the redraw request when nothing would move.
void TWindow::ChangeZOrder(int mode, TWindow* other)
{
    if (!mParent)
        return;
    std::list<TWindow*>& siblings = mParent->mChildren;
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end())
        return;
    switch (mode) {
    case 0:
        siblings.splice(siblings.end(), siblings, self);
        break;
    case 1:
        siblings.splice(siblings.begin(), siblings, self);
        break;
    case 2:
        if (self == siblings.begin())
            return;
        siblings.splice(std::prev(self), siblings, self);
        break;
    case 3: {
        const auto behind = std::next(self);
        if (behind == siblings.end())
            return;
        // Instead of moving this window back, the neighbour behind it is moved in front of it,
        // which gives the same order.
        siblings.splice(self, siblings, behind);
        break;
    }
    default: {
        // The window is taken out before the search, so naming itself as the other window finds
        // nothing and sends it to the back. With A, B, C and C moved to B, the insertion before B
        // gives A, C, B.
        siblings.erase(self);
        const auto found = other ? std::find(siblings.begin(), siblings.end(), other) : siblings.end();
        siblings.insert(found, this);
        break;
    }
    }
    InvalidateWindows();
}

bool TWindow::VisitChildren(TWindowSpider& spider, bool reverse)
{
    bool result = true;
    if (mChildren.empty())
        return result;
    if (!reverse) {
        for (auto it = mChildren.begin(); it != mChildren.end();) {
            // The next position is taken before the visit because the visit may erase the current
            // node. A visit must not remove the following sibling, or this iterator would dangle.
            const auto next = std::next(it);
            result = spider.Visit(*it);
            if (!result)
                break;
            it = next;
        }
        return result;
    }
    // The empty list has already returned, as there is no element before its end. Whether this is
    // the last step is also decided before the visit, since the front child may be gone
    // afterwards.
    for (auto it = std::prev(mChildren.end());;) {
        const bool last = it == mChildren.begin();
        const auto next = last ? it : std::prev(it);
        result = spider.Visit(*it);
        if (!result || last)
            break;
        it = next;
    }
    return result;
}

void TWindow::FitToChildren()
{
    // The search starts from the window's present size, so fitting can enlarge the window but not
    // shrink it.
    GetLargest largest(GetWidth(), GetHeight());
    VisitChildren(largest, false);
    SetSize(largest.mRight, largest.mBottom);
}

void TWindow::DeleteChildren()
{
    ChildrenDelete spider(this, GetWindowManager());
    VisitChildren(spider, false);
}

TWindow* TWindow::ChildAtPoint(const TPoint& point, std::list<TWindow*>::const_iterator from) const
{
    for (auto it = from; it != mChildren.end(); ++it) {
        TWindow* child = *it;
        // The point is in this window's coordinates, as are the child rectangles. The first match
        // from the front wins, and hidden windows let the point through to those behind.
        if (child->mRect.Contains(point.x, point.y) && child->CountsAsVisible())
            return child;
    }
    return const_cast<TWindow*>(this);
}

TWindow* TWindow::TopChildAtPoint(const TPoint& point) const
{
    return ChildAtPoint(point, mChildren.begin());
}

TWindow* TWindow::DeepestChildAtPoint(const TPoint& point, int depth)
{
    if (depth == 0)
        return nullptr;
    TWindow* child = TopChildAtPoint(point);
    // Getting this window back means that no child was hit, which ends the descent.
    if (child == this)
        return this;
    TPoint local = point;
    child->ParentToLocal(local);
    TWindow* deeper = child->DeepestChildAtPoint(local, depth - 1);
    // The deeper result is null only when the depth ran out; with depth 1 the direct child is the
    // answer.
    return deeper ? deeper : child;
}

// The timer task is created on first use and then reused. A modal window is its own owner, so its
// timer runs on its own clock and not on that of the layer below.
TWindowAnim* TWindow::GetWindowAnim()
{
    if (mWindowAnim)
        return mWindowAnim;
    TModalWindow* owner = dynamic_cast<TModalWindow*>(this);
    if (!owner)
        owner = GetModalParent();
    if (!owner) {
        WriteLog("ERROR: Timer refused: window '%s' (%s) is not inside a modal window.", mName.CStr(),
                 FormatId().CStr());
        return nullptr;
    }
    mWindowAnim = new TWindowAnim(this);
    owner->AddTask(mWindowAnim);
    mWindowAnim->SetClock(&owner->GetClock());
    return mWindowAnim;
}

bool TWindow::SetTimer(int delay, ETimerRepeat repeat, ETimerStart start, ETimerCatchUp catchUp)
{
    TWindowAnim* anim = GetWindowAnim();
    if (!anim)
        return false;
    anim->Schedule(delay, repeat, start, catchUp);
    return true;
}

// Both directions of the link are cut, so the task can no longer call this window, and the next
// SetTimer creates a fresh task.
TWindowAnim* TWindow::DetachWindowAnim()
{
    TWindowAnim* anim = mWindowAnim;
    if (anim)
        anim->mWindow = nullptr;
    mWindowAnim = nullptr;
    return anim;
}

bool TWindow::DrawTree(int kind)
{
    if (!(mFlags & kWindowVisible))
        return false;
    if (kind == 1) {
        // A window enters the cache only if its parent has already done so in this frame. An
        // unbroken chain of cached ancestors is needed, so a cacheable window under an uncached
        // one is left for the later pass.
        if (!(mFlags & kWindowCacheable) || !mParent || !(mParent->mFlags & kWindowCached))
            return false;
        mFlags |= kWindowCached;
    } else if (kind == 2 && (mFlags & kWindowCached)) {
        return false;
    }
    TRenderer* renderer = TRenderer::Instance();
    const TRect screen = GetScreenRect();
    TRect clip;
    clip.SetIntersection(renderer->GetViewport(), screen);
    // Nothing of the window would show, so it and its children are skipped. The answer is still
    // true, and in kind 1 the window already counts as cached.
    if (clip.mLeft >= clip.mRight || clip.mTop >= clip.mBottom)
        return true;
    // The decision is kept in a variable so that the push here and the pop at the end stay paired.
    const bool pushWindow = screen.mRight != 0;
    if (pushWindow)
        renderer->PushDrawWindow(screen);
    renderer->PushViewport(clip);
    TDrawRecorder* recorder = TDrawRecorder::Get();
    if (recorder)
        recorder->EnterWindow(*this);
    Draw();
    // A child removed while drawing is not deleted before the next event,
    // so the walk may go on over a copy.
    const std::vector<TWindow*> backToFront(mChildren.rbegin(), mChildren.rend());
    for (TWindow* child : backToFront) {
        // Modal children are separate layers and are not drawn as part of the window below them.
        if (!(child->mFlags & kWindowModal))
            child->DrawTree(kind);
    }
    PostDraw();
    if (recorder)
        recorder->LeaveWindow();
    if (pushWindow)
        renderer->PopDrawWindow();
    renderer->PopViewport();
    return true;
}

void TWindow::StartFrame()
{
    StartFrame(GetModalParent());
}

void TWindow::StartFrame(TModalWindow* modal)
{
    // The bit is cleared directly because SetFlags would also report the covering state, which is
    // handled just below.
    mFlags &= ~kWindowCached;
    // Every window is walked every frame, so a report that would leave the
    // record as it is is not made.
    if (modal) {
        const bool covers = Covers(modal);
        if (!modal->Records(this, covers))
            modal->SetCovered(this, covers);
    }
    // A modal window reports its own covering to the layer below, while everything inside it
    // reports to the modal window itself.
    TModalWindow* inner = (mFlags & kWindowModal) ? dynamic_cast<TModalWindow*>(this) : modal;
    for (TWindow* child : mChildren)
        child->StartFrame(inner);
}

bool TWindow::HandleEvent(const TPlatformEvent& event, bool focusSet)
{
    const TPoint point{event.x, event.y};
    bool handled = false;
    switch (event.type) {
    case kEventLeftDown:
        handled = OnMouseDown(point);
        break;
    case kEventOtherButton:
        handled = OnMouseButton(point, event.value);
        break;
    case kEventLeftUp:
        handled = OnMouseUp(point);
        break;
    case kEventMouseMove:
        handled = OnMouseMove(point);
        break;
    case kEventHover:
        handled = OnMouseHover(point);
        break;
    case kEventKeyDown:
        // A key's character follows its key-down at once; a hot key that
        // made none (alt combinations) must not eat a later one.
        SwallowNextCharacter(false);
        handled = OnKeyDown(KeyCode(event.value), event.modifiers);
        break;
    case kEventKeyUp:
        handled = OnKeyUp(KeyCode(event.value));
        break;
    case kEventCharacter:
    case kEventTextCharacter:
        // A swallowed character counts as handled, so it does not travel up to the parent either,
        // and the swallow is spent after this one event.
        if (sSwallowNextCharacter) {
            sSwallowNextCharacter = false;
            handled = true;
        } else if (event.type == kEventCharacter) {
            handled = OnChar(KeyCode(event.value));
        } else {
            const TString text = TString::FromCodePoint(static_cast<unsigned>(event.value));
            // Text that no handler took is offered again as a character when it is a single byte;
            // longer text does not fit the 8-bit code that OnChar receives.
            handled = OnText(text) || (text.Length() == 1 && OnChar(KeyCode(event.value)));
        }
        break;
    default:
        break;
    }

    TWindowManager* manager = GetWindowManager();
    // Focus is set after the handler has run and whether or not it handled the press. The nearest
    // focusable window, starting with this one, gets it; the flag then travels with the event so
    // that windows reached later do not take the focus away.
    if (event.type == kEventLeftDown && !focusSet && manager) {
        for (TWindow* window = this; window; window = window->mParent) {
            if (window->mFlags & kWindowFocusable) {
                manager->SetFocusWindow(window);
                focusSet = true;
                break;
            }
        }
    }
    if (handled)
        return true;

    // An unhandled event ends at the modal window, so lower layers do not see it through this
    // route.
    if (mFlags & kWindowModal) {
        // With "overlaymouse" on, the window manager reports unhandled
        // mouse-ups itself.
        if (manager && !IsEnabled("overlaymouse")) {
            if (event.type == kEventLeftUp)
                manager->PostMessage(new TMessage(kPressAnyKey, "mouse:up", nullptr));
            else if (event.type == kEventKeyDown)
                manager->PostMessage(
                    new TMessage(kPressAnyKey, TString("raw:").ConcatChar(static_cast<char>(event.value)), nullptr));
        }
        return false;
    }

    TPlatformEvent copy = event;
    const bool mouse = IsMouseEvent(event.type);
    TPoint inParent = point;
    if (mouse) {
        LocalToParent(inParent);
        copy.x = inParent.x;
        copy.y = inParent.y;
    }
    if (!mParent)
        return false;

    // What lies beneath this window at the same point comes before the
    // parent. Key and character events have no point: they go up.
    const std::list<TWindow*>& siblings = mParent->mChildren;
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (mouse && self != siblings.end()) {
        // The search begins just behind this window, so windows in front of it are not asked. An
        // answer equal to the parent means that no sibling lies there.
        TWindow* beneath = mParent->ChildAtPoint(inParent, std::next(self));
        if (beneath != mParent) {
            TPoint screen = inParent;
            mParent->ClientToScreen(screen);
            // The point goes through screen coordinates because the target may lie several levels
            // deep in another branch, and each handler expects its own coordinates.
            TPoint inBeneath = screen;
            beneath->ScreenToClient(inBeneath);
            TWindow* target = beneath->DeepestChildAtPoint(inBeneath, -1);
            if (mouse) {
                TPoint local = screen;
                target->ScreenToClient(local);
                copy.x = local.x;
                copy.y = local.y;
            }
            // The parent is not called here as well: the target continues in the same way through
            // what lies beneath it and then upward, so calling the parent too would offer the
            // event twice.
            return target->HandleEvent(copy, focusSet);
        }
    }
    return mParent->HandleEvent(copy, focusSet);
}

void TWindow::SendMessage(TMessage* message)
{
    // A script message travels in a wrapper; windows see what it carries.
    TMessage* offered = OfferedMessage(message);
    TWindow* modal = nullptr;
    for (TWindow* window = this; window; window = window->mParent) {
        // Consuming a message does not hand it over. It is deleted here right after the handler
        // returns, so a handler must not delete it.
        if (window->HandleMessage(offered)) {
            delete message;
            return;
        }
        if (window->mFlags & kWindowModal) {
            modal = window;
            break;
        }
    }
    if (modal) {
        auto* layer = dynamic_cast<TModalWindow*>(modal);
        TWindow* defaultFocus = layer ? layer->GetDefaultFocus() : nullptr;
        // The default focus window is asked after the whole walk. If it was on the path, it sees
        // the same message a second time.
        if (defaultFocus && defaultFocus->HandleMessage(offered)) {
            delete message;
            return;
        }
    }
    // A walk that met no modal window is discarded; otherwise nobody took
    // the message and it goes to the screen script.
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetWindowScript() : nullptr;
    // Queueing passes the message to the script, so this is the one path on which it is not
    // deleted here.
    if (modal && script)
        script->QueueMessage(message, nullptr);
    else
        delete message;
}

void TWindow::ApplyPlacement(TWindowStyle& description)
{
    const int x = description.GetInt("x", 0);
    const int y = description.GetInt("y", 0);
    const int w = description.GetInt("w", GetWidth());
    const int h = description.GetInt("h", GetHeight());
    const bool hasParent = mParent != nullptr;
    const int parentWidth = hasParent ? mParent->GetWidth() : 0;
    const int parentHeight = hasParent ? mParent->GetHeight() : 0;
    // One axis that cannot be resolved holds back both, so the window is never placed by halves.
    if (Unresolvable(hasParent, parentWidth, x, w) || Unresolvable(hasParent, parentHeight, y, h))
        return;

    // An explicit 0 differs from a missing value: it switches off the rule that counts negative
    // positions from the far edge. Bits 1 and 2 centre or far-align horizontally, 4 and 8
    // vertically; 5 centres both ways, and centring wins when both bits of an axis are set.
    const int align = description.GetInt("align", -1);
    const bool alignGiven = align != -1;
    const int bits = alignGiven ? align : 0;
    int64_t left = x;
    int64_t width = w;
    int64_t top = y;
    int64_t height = h;
    ResolveAxis(left, width, parentWidth, bits & 1, bits & 2, alignGiven, hasParent);
    ResolveAxis(top, height, parentHeight, bits & 4, bits & 8, alignGiven, hasParent);

    // What the window already has on an axis stays.
    MoveTo(mRect.mLeft != 0 ? mRect.mLeft : Clamp(left), mRect.mTop != 0 ? mRect.mTop : Clamp(top));
    // Zero stands for not yet set, so a second placement keeps a size found earlier, for example
    // by fitting, and fills in only an axis that is still 0.
    SetSize(GetWidth() != 0 ? GetWidth() : Clamp(width), GetHeight() != 0 ? GetHeight() : Clamp(height));
}

void TWindow::PlaceAt(int x, int y)
{
    int64_t left = x;
    int64_t top = y;
    if (mParent) {
        // Passing true keeps negative positions literal: -20 stays 20 to the left of the parent.
        // Unlike ApplyPlacement, this overwrites a position the window already has.
        ApplyCoordinateRule(left, mParent->GetWidth(), GetWidth(), true);
        ApplyCoordinateRule(top, mParent->GetHeight(), GetHeight(), true);
    }
    MoveTo(Clamp(left), Clamp(top));
}

int TWindow::ResolvePosition(int position, int size, int extent, bool centre, bool far, bool hasParent)
{
    int64_t p = position;
    int64_t s = size;
    // The resolved size is dropped. No alignment counts as given, so negative positions are taken
    // from the far edge: -20 with size 100, far alignment and extent 800 becomes -120 and then
    // 680, ending at 780.
    ResolveAxis(p, s, extent, centre, far, false, hasParent);
    return Clamp(p);
}

void TWindow::InvalidateWindows() const
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

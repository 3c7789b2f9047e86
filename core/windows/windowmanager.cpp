// The owner of the window system's global state.
#include "core/windows/windowmanager.h"

#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/graphics/texture.h"
#include "core/platform/application.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/windowscript.h"
#include "core/windows/xsellwindow.h"

#include <algorithm>
#include <utility>

namespace {

// Tells every window inside a popped modal window, children before their
// parents.
class TModalPoppedSpider : public TWindowSpider {
public:
    // The recursion runs before OnModalPopped, so a window's whole subtree has been dealt with by
    // the time its own handler is called.
    bool Visit(TWindow* window) override
    {
        window->VisitChildren(*this, false);
        window->OnModalPopped();
        return true;
    }
};

// Climbs the parent chain, so a window counts as inside itself and a null window is inside
// nothing. DeleteWindowLater needs both: messages aimed at the deleted window match, messages
// without a target do not.
bool IsInside(const TWindow* window, const TWindow* ancestor)
{
    for (; window; window = window->GetParent()) {
        if (window == ancestor)
            return true;
    }
    return false;
}

// Works on a copy, so one event can go to several windows, each with the point in its own
// coordinates, while the caller keeps the screen point.
TPlatformEvent WithPoint(const TPlatformEvent& event, const TPoint& point)
{
    TPlatformEvent moved = event;
    moved.x = point.x;
    moved.y = point.y;
    return moved;
}

// Gives a mouse event in screen coordinates to the deepest window of the
// tree under `root` at that point.
bool DispatchToDeepest(TWindow* root, const TPlatformEvent& event)
{
    const TPoint screen{event.x, event.y};
    TPoint point = screen;
    root->ScreenToClient(point);
    TWindow* target = root->DeepestChildAtPoint(point, -1);
    // Starts again from the screen point, because the first conversion left a point relative to
    // root. With root at 100,100 and the target at 130,120 on the screen, a click at 150,150 is
    // looked up as 50,50 and delivered as 20,30.
    point = screen;
    target->ScreenToClient(point);
    return target->HandleEvent(WithPoint(event, point), false);
}

} // namespace

TWindowManager::TWindowManager()
{
    // Nothing typed before this window system may be swallowed by it.
    TWindow::SwallowNextCharacter(false);
}

TWindowManager::~TWindowManager()
{
    // The task list runs the window script but does not own it.
    TApplication* application = TApplication::Instance();
    if (mWindowScript && application)
        application->RemoveTask(mWindowScript.get());
    mMessageFilters.clear();
    // PopModal only queues the layers, so the delete queue is flushed after this loop. The window
    // script is still alive here and is told of each new top; its pointer frees it after this body
    // has ended.
    while (!mModalStack.empty())
        PopModal();
    FlushDeleteQueue();
    mOverlays.clear();
    // WindowDestroyed walks this queue, so the messages stay until the windows are gone.
    for (TMessage* message : mMessageQueue)
        delete message;
    mMessageQueue.clear();
    mBackgroundCache.reset();
}

void TWindowManager::AttachScript(TWindowScript* script)
{
    mWindowScript.reset(script);
    script->AddWindowType("XSellWindow", &TXSellWindow::Create);
    // A layer may have been pushed before there was a script to tell, so the script learns of the
    // current top here.
    if (TModalWindow* top = GetTopModal())
        script->SetModal(top);
    RegisterScriptFunction(script->GetState(), "SetTopModalOnly", this, &TWindowManager::SetTopModalOnly);
    if (TApplication* application = TApplication::Instance())
        application->AddTask(script);
}

void TWindowManager::AddWindowType(const TString& name, TWindowCreator creator)
{
    // Without a script the registration is dropped, not remembered, so types have to be added
    // after AttachScript.
    if (mWindowScript)
        mWindowScript->AddWindowType(name, creator);
}

void TWindowManager::RunLuaString(TWindow* window, const TString& text)
{
    if (!mWindowScript)
        return;
    // The window is the build top while the text runs, so windows the text creates become its
    // children. Each push here needs the matching PopWindow.
    mWindowScript->PushBuildWindow(window);
    mWindowScript->DoLuaString(text.CStr());
    mWindowScript->PopWindow();
}

bool TWindowManager::RunLuaFile(TWindow* window, const TString& path)
{
    if (!mWindowScript)
        return false;
    mWindowScript->PushBuildWindow(window);
    const bool ran = mWindowScript->RunScriptFile(path);
    mWindowScript->PopWindow();
    return ran;
}

bool TWindowManager::SetScriptFlag(bool loaded)
{
    // Without a script the flag is not kept and the answer is false.
    return mWindowScript && mWindowScript->SetTranslateLabels(loaded);
}

void TWindowManager::SetRootWindow(TModalWindow* window)
{
    mScreen = window;
    // On an empty stack the push finds no previous layer and adds the window to no parent, so its
    // size has to come from the drawing window below.
    PushModal(window);
    const TRect drawWindow = TRenderer::Instance()->GetDrawWindow();
    window->SetSize(drawWindow.mRight - drawWindow.mLeft, drawWindow.mBottom - drawWindow.mTop);
    // PushModal has already called OnActivate once, before this size was set; this second call
    // runs with the final size.
    window->OnActivate();
}

void TWindowManager::PushModal(TModalWindow* window)
{
    // The list is copied and emptied before the calls, so a handler that changes the hover list
    // does not disturb the walk, and IsHovered is already false for the windows being told.
    const std::vector<TWindow*> hovered(mHoverList.begin(), mHoverList.end());
    mHoverList.clear();
    for (TWindow* window : hovered)
        window->OnMouseLeave();
    // Has to be read before push_front, after which GetTopModal returns the new window.
    TModalWindow* previous = GetTopModal();
    mModalStack.push_front(window);
    if (previous) {
        previous->AddChild(window, false);
        previous->GetClock().Pause();
    }
    // The focus moves before OnActivate runs, so a focus chosen during activation is not
    // overwritten here.
    SetFocusWindow(window);
    if (mWindowScript)
        mWindowScript->SetModal(window);
    window->OnActivate();
    TWindow* parent = window->GetParent();
    // A width of zero means the layer has no size of its own, and it then covers its parent. The
    // test follows OnActivate, which may set a size.
    if (window->GetWidth() == 0 && parent)
        window->SetSize(parent->GetWidth(), parent->GetHeight());
    Invalidate();
}

// Takes the layer out of the tree and the stack at once but leaves the object to FlushDeleteQueue,
// since the call may come from a handler of a window inside it. An empty stack is left alone. The
// new top's clock is not started here; DoPopModal does that after its last pop.
void TWindowManager::PopModal()
{
    TModalWindow* window = GetTopModal();
    if (!window)
        return;
    if (TWindow* parent = window->GetParent())
        parent->RemoveChild(window);
    DeleteWindowLater(window);
    mModalStack.pop_front();
    window->DeleteTasks();
    TModalWindow* top = GetTopModal();
    // After the last layer top is null, and the script's BuildTop then answers null as well.
    if (mWindowScript)
        mWindowScript->SetModal(top);
    if (top)
        SetFocusWindow(top);
    // The windows are told after stack, script and focus have moved on, so a handler that asks for
    // the top gets the layer that remains.
    TModalPoppedSpider popped;
    window->VisitChildren(popped, false);
    Invalidate();
    // Stops a DrawModals loop that is under way, whose copied layer list may still hold the popped
    // layer. FrameStep clears the flag when it next starts.
    mDrawInterrupted = true;
}

void TWindowManager::DoPopModal(const TString& name)
{
    // The search runs from the top down, so of two layers with the same name the upper one is
    // meant.
    const auto match = std::find_if(mModalStack.begin(), mModalStack.end(), [&name](const TModalWindow* window) {
        return window->GetName() == name || window->FormatId() == name;
    });
    if (match != mModalStack.end()) {
        const TModalWindow* last = *match;
        // With layers C, B, A from the top and B's name given, the first round pops C, the second
        // pops B and ends the loop, and A is the new top.
        for (;;) {
            const TModalWindow* popped = GetTopModal();
            PopModal();
            if (popped == last)
                break;
        }
    }
    // PushModal paused this clock when the layer was covered. However many layers were popped,
    // only the one that ends on top is started.
    if (TModalWindow* top = GetTopModal())
        top->GetClock().Start();
}

TModalWindow* TWindowManager::GetTopModal() const
{
    return mModalStack.empty() ? nullptr : mModalStack.front();
}

void TWindowManager::SetFocusWindow(TWindow* window)
{
    // mFocus changes before the handler runs, so OnFocus sees the new state and may move the focus
    // again. A null window clears the focus and calls no handler.
    TWindow* previous = mFocus;
    mFocus = window;
    if (window)
        window->OnFocus(previous);
}

void TWindowManager::AddHoverWindow(TWindow* window)
{
    // A window is listed at most once, the newest in front, so DispatchToHover reaches the latest
    // one first.
    if (!IsHovered(window))
        mHoverList.push_front(window);
}

void TWindowManager::RemoveHoverWindow(TWindow* window)
{
    mHoverList.remove(window);
}

bool TWindowManager::IsHovered(const TWindow* window) const
{
    return std::find(mHoverList.begin(), mHoverList.end(), window) != mHoverList.end();
}

bool TWindowManager::TakesHoverEvent(const TWindow* window) const
{
    // The second list is the snapshot taken by DispatchToHover. A window that joined during the
    // event is missing from it, and one that left is missing from the first, so both get false.
    return IsHovered(window)
           && std::find(mHoverEventWindows.begin(), mHoverEventWindows.end(), window) != mHoverEventWindows.end();
}

bool TWindowManager::NotifyHover(TWindow* window, const TPoint& point)
{
    return mHoverListener && mHoverListener->OnHover(window, point);
}

void TWindowManager::PostMessage(TMessage* message)
{
    mMessageQueue.push_back(message);
}

void TWindowManager::AddMessageFilter(TMessageFilter* filter)
{
    mMessageFilters.emplace_back(filter);
}

void TWindowManager::DeliverMessages()
{
    // Goes on until the queue is empty, including messages that handlers post meanwhile. Each
    // message leaves the queue before its delivery, so a nested call carries on with the next one
    // instead of repeating it.
    while (!mMessageQueue.empty()) {
        TMessage* message = mMessageQueue.front();
        mMessageQueue.pop_front();
        DeliverMessage(message);
    }
}

void TWindowManager::DeliverMessage(TMessage* message)
{
    // Quitting is decided before targets and filters are looked at, so neither can hold it back.
    if (message->mType == kQuitNow) {
        delete message;
        if (TApplication* application = TApplication::Instance())
            application->Quit(0);
        return;
    }
    TWindow* target = message->mTarget;
    // A message whose window went away also arrives here, because DeleteWindowLater and
    // WindowDestroyed clear its target. Filters are asked in the order they were added, and the
    // first to consume the message ends the search.
    if (!target) {
        for (const std::unique_ptr<TMessageFilter>& filter : mMessageFilters) {
            if (filter->Filter(OfferedMessage(message))) {
                delete message;
                return;
            }
        }
        target = mFocus ? mFocus : GetTopModal();
        if (!target) {
            delete message;
            return;
        }
    }
    // The message is not touched after this call; the deletes above cover the paths on which no
    // window receives it.
    target->SendMessage(message);
}

void TWindowManager::DeleteWindowLater(TWindow* window)
{
    // A window is queued at most once, so a second request leaves the queue as it is.
    if (std::find(mDeleteQueue.begin(), mDeleteQueue.end(), window) == mDeleteQueue.end())
        mDeleteQueue.push_back(window);
    for (TMessage* message : mMessageQueue) {
        if (IsInside(message->mTarget, window))
            message->mTarget = nullptr;
    }
    // Only the window itself leaves the hover list here; windows inside it leave through
    // WindowDestroyed.
    RemoveHoverWindow(window);
}

void TWindowManager::WindowDestroyed(TWindow* window)
{
    if (mFocus == window)
        mFocus = nullptr;
    RemoveHoverWindow(window);
    std::erase(mHoverEventWindows, window);
    // A layer still on the stack may name the dying window as its default focus and would
    // otherwise keep a dangling pointer.
    for (TModalWindow* modal : mModalStack) {
        if (modal->GetDefaultFocus() == window)
            modal->SetDefaultFocus(nullptr);
    }
    // A window destroyed with its parent was never queued itself: what was
    // aimed at it must not reach freed memory.
    for (TMessage* message : mMessageQueue) {
        if (message->mTarget == window)
            message->mTarget = nullptr;
    }
    // A window that was queued and then deleted along with its parent has to leave the queue, or
    // FlushDeleteQueue would delete it again.
    mDeleteQueue.remove(window);
}

void TWindowManager::FlushDeleteQueue()
{
    // HandleEvent calls this for each event, so returning early keeps events with nothing to
    // delete from asking for a redraw.
    if (mDeleteQueue.empty())
        return;
    // Each window is taken off before its delete, because the destructor calls WindowDestroyed,
    // which edits this same list. Windows queued by a destructor go in the same pass.
    while (!mDeleteQueue.empty()) {
        TWindow* window = mDeleteQueue.front();
        mDeleteQueue.pop_front();
        delete window;
    }
    Invalidate();
}

void TWindowManager::AddOverlay(TWindow* overlay)
{
    // The order of adding counts twice: the first overlay is offered the mouse first, and is drawn
    // first, beneath the later ones.
    mOverlays.emplace_back(overlay);
}

void TWindowManager::SetBackgroundCache(std::shared_ptr<TTexture> cache)
{
    mBackgroundCache = std::move(cache);
}

int TWindowManager::HandleEvent(const TPlatformEvent& event)
{
    if (event.type == kEventNone)
        return 0;
    if (event.type == kEventDisplayChanged)
        mBackgroundCache.reset();
    // A close request wakes a screen coroutine waiting for a message.
    if (event.type == kEventCloseRequest && mWindowScript && mWindowScript->IsSuspended())
        mWindowScript->Resume(0);
    // Comes after the resume above, so windows the script discarded there go too, and before any
    // routing, so mFocus no longer points to a queued window.
    FlushDeleteQueue();
    TModalWindow* top = GetTopModal();
    if (!top)
        return 0;
    switch (event.type) {
    case kEventIdle:
        // Messages are delivered before the frame so that it shows their effect, and again after
        // it for those posted by draw tasks or by the drawing itself.
        top->RunTasks(kIdlePass);
        DeliverMessages();
        FrameStep();
        DeliverMessages();
        break;
    case kEventPaint:
        // Sets the redraw flag but does not force a frame: FrameStep may still refuse because of
        // the interval, and the flag then stays set for a later idle event.
        Invalidate();
        DeliverMessages();
        FrameStep();
        DeliverMessages();
        break;
    case kEventKeyDown:
    case kEventKeyUp:
    case kEventCharacter:
    case kEventTextCharacter:
        (mFocus ? mFocus : top)->HandleEvent(event, false);
        DeliverMessages();
        break;
    case kEventMouseLeave:
        LeaveHover();
        DeliverMessages();
        break;
    case kEventLeftDown:
    case kEventOtherButton:
    case kEventLeftUp:
    case kEventMouseMove:
    case kEventHover:
        HandleMouse(event);
        DeliverMessages();
        break;
    case kEventActivation:
        break;
    default:
        // Here the queue is emptied before the event instead of after it, so messages the handler
        // posts wait for a later delivery.
        DeliverMessages();
        top->HandleEvent(event, false);
        break;
    }
    return 0;
}

void TWindowManager::LeaveHover()
{
    // Noted so that a handler that pushes or pops a layer can be detected; the remaining windows
    // in the copy belonged to the earlier top and are no longer told.
    const TModalWindow* top = GetTopModal();
    const std::vector<TWindow*> hovered(mHoverList.begin(), mHoverList.end());
    for (TWindow* window : hovered) {
        if (!IsHovered(window))
            continue;
        window->OnMouseLeave();
        if (GetTopModal() != top)
            return;
    }
}

void TWindowManager::DispatchToHover(const TPlatformEvent& event)
{
    const TModalWindow* top = GetTopModal();
    TApplication* application = TApplication::Instance();
    const int mouseMode = application ? application->GetMouseMode() : 0;
    // The walk goes over a copy; a window that left the list meanwhile is
    // passed over.
    const std::vector<TWindow*> hovered(mHoverList.begin(), mHoverList.end());
    // Handling this event may lead to a nested mouse event. The outer snapshot is put back at the
    // end, so TakesHoverEvent answers for the outer event again.
    std::vector<TWindow*> outer = std::exchange(mHoverEventWindows, hovered);
    // The early returns leave only this lambda, so the snapshot is restored on those paths too.
    const auto handOut = [&] {
        for (TWindow* window : hovered) {
            if (!IsHovered(window))
                continue;
            if (mouseMode == 0 && !window->GetScreenRect().Contains(event.x, event.y)) {
                window->OnMouseLeave();
                if (GetTopModal() != top)
                    return;
                // The leave handler may take the window off the list. If it stays listed, it still
                // gets the event although the point lies outside it.
                if (!IsHovered(window))
                    continue;
            }
            TPoint point{event.x, event.y};
            // Relative moves carry the motion, not a point.
            if (event.type != kEventMouseMove || mouseMode == 0)
                window->ScreenToClient(point);
            window->HandleEvent(WithPoint(event, point), false);
            if (GetTopModal() != top)
                return;
        }
    };
    handOut();
    mHoverEventWindows = std::move(outer);
}

void TWindowManager::HandleMouse(const TPlatformEvent& event)
{
    // The event ends here even if no hovered window handled it or all of them left the list;
    // overlays and the tree see the mouse again from the next event on.
    if (!mHoverList.empty()) {
        DispatchToHover(event);
        return;
    }
    TApplication* application = TApplication::Instance();
    // A move in this mode is relative, so without a hovered window there is no point to look up in
    // the tree.
    if (event.type == kEventMouseMove && application && application->GetMouseMode() == 1)
        return;
    const bool overlayMouse = IsEnabled("overlaymouse");
    if (overlayMouse) {
        for (const std::unique_ptr<TWindow>& overlay : mOverlays) {
            if (DispatchToDeepest(overlay.get(), event))
                return;
        }
    }
    // Read only now, since an overlay's handler may have changed the stack even when it returned
    // false.
    TModalWindow* top = GetTopModal();
    const bool handled = DispatchToDeepest(top, event);
    // The tree reports unhandled mouse-ups itself only without overlays.
    if (!handled && overlayMouse && event.type == kEventLeftUp)
        PostMessage(new TMessage(kPressAnyKey, "mouse:up", nullptr));
}

void TWindowManager::FrameStep()
{
    mDrawInterrupted = false;
    TApplication* application = TApplication::Instance();
    // The redraw flag stays set on each early return in this method, so a later call tries again.
    if (mDrawDisabled || !mNeedsRedraw || !application || !application->IsFlipComplete())
        return;
    const unsigned now = application->GetTimer();
    // The unsigned difference survives a wrap of the timer: a last frame at 0xFFFFFFFA and a time
    // of 6 give 12, just enough for the foreground interval.
    if (now - mLastFrameTime < FrameInterval())
        return;
    // Noted before drawing, so the interval runs from start to start and attempts that fail in
    // BeginDraw are spaced as well.
    mLastFrameTime = now;

    // Every layer lies inside the bottom one.
    if (!mModalStack.empty())
        mModalStack.back()->StartFrame();
    // Read after StartFrame, which may change the stack.
    TModalWindow* top = GetTopModal();
    if (!top)
        return;
    application->GetTaskList()->RunTasks(kDrawPass);
    top->RunTasks(kDrawPass);

    TRenderer* renderer = TRenderer::Instance();
    // With a cache the frame has two parts: the layers beneath the top go into the texture, then
    // the screen's tree and the top layer alone are drawn to the display. If the render target
    // cannot be opened, only the first part is skipped.
    if (mBackgroundCache) {
        if (renderer->BeginRenderTarget(mBackgroundCache, 0)) {
            DrawModals(1);
            renderer->EndRenderTarget();
        }
        if (!renderer->BeginDraw())
            return;
        // Cleared before the drawing, so an Invalidate made while drawing, by PopModal for
        // instance, leads to another frame.
        mNeedsRedraw = false;
        if (mScreen)
            mScreen->DrawTree(0);
        DrawModals(2);
    } else {
        if (!renderer->BeginDraw())
            return;
        mNeedsRedraw = false;
        DrawModals(0);
    }
    for (const std::unique_ptr<TWindow>& overlay : mOverlays)
        overlay->DrawTree(0);
    renderer->EndDraw();
}

unsigned TWindowManager::FrameInterval() const
{
    const TApplication* application = TApplication::Instance();
    const TWinPlatform* platform = application ? application->GetPlatform() : nullptr;
    const bool quick = (application && application->IsWindowForeground()) || HasPqOption()
                       || (platform && platform->mChildMode);
    return quick ? kForegroundInterval : kBackgroundInterval;
}

unsigned TWindowManager::GetIdleWait() const
{
    // Queued messages and deletions are work for the very next event, whatever the timers say.
    if (!mMessageQueue.empty() || !mDeleteQueue.empty())
        return 0;
    const TModalWindow* top = GetTopModal();
    unsigned wait = top ? top->GetIdleWait() : kNeverReady;
    const TApplication* application = TApplication::Instance();
    // Follows the conditions of FrameStep, so a frame that would be refused does not shorten the
    // wait.
    if (!mDrawDisabled && mNeedsRedraw && top && application) {
        const unsigned sinceFrame = application->GetTimer() - mLastFrameTime;
        const unsigned interval = FrameInterval();
        // The comparison keeps the unsigned subtraction from going below zero. With an interval of
        // 12, 5 ms since the last frame leave 7 and 20 ms leave 0. A flip wait of 9 raises the 7
        // to 9, and a timer due in 4 brings the result down to 4.
        unsigned frame = sinceFrame < interval ? interval - sinceFrame : 0;
        if (const TPlatform* display = TPlatform::Instance())
            frame = std::max(frame, display->GetFlipWait());
        wait = std::min(wait, frame);
    }
    return wait;
}

// Kind 0 draws the visible layers, kind 1 leaves out the top one and kind 2 draws the top one
// alone. The kind is passed on to DrawTree.
void TWindowManager::DrawModals(int kind)
{
    if (mDrawInterrupted || !TApplication::Instance() || !TPlatform::Instance() || mModalStack.empty()
        || !IsDisplayAvailable())
        return;
    TModalWindow* top = mModalStack.front();
    if (kind == 2 || mTopModalOnly) {
        top->DrawTree(kind);
        return;
    }
    // Layers beneath a full-screen opaque layer are hidden by it.
    std::vector<TModalWindow*> layers;
    // Collects from the top down and stops with the first covering layer; the drawing below then
    // runs in reverse, lowest first. With C over a covering B over A, the list is C, B, and B is
    // drawn before C. If the top itself covers the screen, kind 1 draws nothing.
    for (TModalWindow* layer : mModalStack) {
        layers.push_back(layer);
        if ((layer->GetFlags() & kWindowOpaque) && mScreen && layer->GetWidth() == mScreen->GetWidth()
            && layer->GetHeight() == mScreen->GetHeight())
            break;
    }
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (kind == 1 && *layer == top)
            continue;
        (*layer)->DrawTree(kind);
        // Drawing a layer may pop one or lose the display, and the copied list then no longer
        // matches the stack.
        if (!IsDisplayAvailable() || mDrawInterrupted)
            return;
    }
}

TWindowManager* GetWindowManager()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    return platform ? platform->mWindowManager : nullptr;
}

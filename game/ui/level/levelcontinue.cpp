// The window with the button that closes a won level.
#include "game/ui/level/levelcontinue.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/level/level.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/shell/windowmanager.h"

namespace ui {

namespace {

// Runs the last step of a won level. OnAction reacts to the one bound button: it announces the
// press, ends the overlay's fireworks, hides the window and then launches the flying scores. Mouse
// presses, releases and long presses go on to the level scroller, which is looked up anew each
// time and may be missing; the handlers report them as handled either way.
CWindow* Scroller()
{
    return WindowCast<CWindow>(GetWindowManager().GetWindow(CWindowManager::Slot::LevelScroller));
}

} // namespace

void CLevelContinue::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    BindButton("Button_LevelContinue");
    Hide();
}

void CLevelContinue::Show()
{
    Open();
}

void CLevelContinue::Hide()
{
    CWindow::Hide();
}

void CLevelContinue::OnAction(TWindow* button)
{
    // A null button or one with another name leaves the window open and the fireworks running.
    if (!button || button->GetName() != TString("Button_LevelContinue"))
        return;
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventButtonPressed, button));
    CWindowManager& manager = GetWindowManager();
    if (CLevelOverlay* overlay = manager.GetLevelOverlay())
        overlay->EndFireworks();
    Hide();
    // The overlay and the level are each tested, so the window closes even when one of them is
    // absent.
    if (CLevel* level = manager.GetLevel())
        level->LaunchFlyingScores();
}

bool CLevelContinue::OnMouseDown(TPoint point)
{
    if (CWindow* scroller = Scroller())
        static_cast<IWindow*>(scroller)->OnMouseDown(point);
    return true;
}

bool CLevelContinue::OnMouseUp(TPoint point)
{
    CWindow* scroller = Scroller();
    if (scroller && scroller->IsVisible())
        static_cast<IWindow*>(scroller)->OnMouseUp(point);
    return true;
}

bool CLevelContinue::OnLongPress(TPoint point)
{
    CWindow* scroller = Scroller();
    if (scroller && scroller->IsVisible())
        scroller->OnLongPress(point);
    return true;
}

} // namespace ui

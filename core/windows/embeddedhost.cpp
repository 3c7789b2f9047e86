// The steps the browser and movie hosts share.
#include "core/windows/embeddedhost.h"

#include "core/graphics/platform.h"
#include "core/graphics/renderer.h"
#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"

namespace {

// The control leaves its picture behind in the display; one frame of the
// screen's clear colour wipes it before the game draws again.
void ClearScreen(TWindowManager* manager)
{
    // The kind test has to come before the cast to TScreen below. Without a manager, a screen or a
    // TScreen the wipe is simply skipped.
    TWindow* screen = manager ? manager->GetScreen() : nullptr;
    if (!screen || !screen->IsKindOf(&TScreen::TypeTag))
        return;
    TRenderer* renderer = TRenderer::Instance();
    // EndDraw is reached only after BeginDraw has succeeded, so the two calls stay paired.
    if (!renderer->BeginDraw())
        return;
    renderer->FillRect(screen->GetScreenRect(), static_cast<TScreen*>(screen)->GetClearColor(), nullptr);
    renderer->EndDraw();
}

} // namespace

bool MayOpenHost(bool popup)
{
    // The capture goes before the setting is read, so a popup that is then refused has released it
    // all the same.
    TWinPlatform* platform = TWinPlatform::Instance();
    if (popup && platform)
        platform->GetMainWindow().ReleaseCapture();
    return GetConfig("dxbroken").ToInt() == 0;
}

THostArea GetHostArea(bool popup)
{
    THostArea area;
    area.popup = popup;
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->GetMainWindow().GetClientSize(area.width, area.height);
    return area;
}

bool HideGameCursor()
{
    // Without a platform the answer is true, so a later RestoreGameCursor asks for a visible
    // cursor.
    TWinPlatform* platform = TWinPlatform::Instance();
    if (!platform)
        return true;
    // Read before the cursor is hidden; afterwards the earlier state could no longer be told.
    const bool shown = platform->mCursorShown;
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(false);
    return shown;
}

void RestoreGameCursor(bool shown)
{
    if (TApplication* application = TApplication::Instance())
        application->ShowMouseCursor(shown);
}

void LogNoControl(const char* host, const std::string& why)
{
    if (!why.empty())
        WriteLog("%s::Open: %s", host, why.c_str());
}

void CoverGame(bool popup)
{
    if (TWindowManager* manager = GetWindowManager()) {
        manager->mDrawDisabled = true;
        if (popup)
            manager->mEmbeddedHostOpen = true;
    }
    if (TPlatform* display = TPlatform::Instance())
        display->FlipToGdi();
}

// Needs the same popup value that CoverGame got: passing false after a popup would leave
// mEmbeddedHostOpen set. The control must already be destroyed, because the wipe removes the
// picture it leaves behind.
void UncoverGame(bool popup, bool cursorShown)
{
    TWindowManager* manager = GetWindowManager();
    if (manager)
        manager->mDrawDisabled = false;
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->GetMainWindow().TakeKeyboardFocus();
    if (TPlatform* display = TPlatform::Instance()) {
        display->ReleaseCursorImage();
        ClearScreen(manager);
        display->ReleaseCursorImage();
    }
    if (popup && manager)
        manager->mEmbeddedHostOpen = false;
    // Last, so that the cursor's state from before the host is what remains after the focus change
    // and the wipe.
    RestoreGameCursor(cursorShown);
}

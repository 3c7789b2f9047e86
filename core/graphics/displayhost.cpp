// What the display layer asks of the rest of the program.
#include "core/graphics/displayhost.h"

#include "core/platform/application.h"
#include "core/platform/assetmanager.h"
#include "core/platform/log.h"
#include "core/platform/winplatform.h"
#include "core/services/portalbridge.h"
#include "core/windows/windowmanager.h"
#include "port/window/messagebox.h"

#include <cstdlib>

SDL_Window* TDisplayHost::GetGameWindow()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // Null before the platform object exists, so callers must be ready for a missing window.
    return platform ? platform->GetMainWindow().GetSdlWindow() : nullptr;
}

bool TDisplayHost::ApplicationExists()
{
    return TApplication::Instance() && TWinPlatform::Instance();
}

bool TDisplayHost::IsActive()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // The window's own state counts only while a change is pending: an active application with an
    // inactive window is active without a pending change and inactive with one.
    return platform && platform->mAppActive && (!platform->mActiveChangePending || platform->mWindowActive);
}

bool TDisplayHost::IsAppActiveFlag()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    return platform && platform->mAppActive;
}

bool TDisplayHost::IsLostInBackground()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    return platform && platform->mLostInBackground;
}

bool TDisplayHost::IsWindowForeground()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    return platform && platform->IsWindowForeground();
}

bool TDisplayHost::IsChildMode()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // Host test mode makes a child count as an ordinary window here, and so in HasHostWindow too.
    return platform && platform->mChildMode && !platform->mHostTestMode;
}

bool TDisplayHost::HasHostWindow()
{
    return IsChildMode();
}

bool TDisplayHost::IsHostWindowAlive()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // Unlike most of the queries here this one answers true without a platform: the host counts as
    // alive until the platform reports it lost.
    return !platform || !platform->IsHostLost();
}

float TDisplayHost::GetViewportScale()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // The neutral factor: TDXContext::Create multiplies the window size by this value in child
    // mode.
    return platform ? platform->mViewportScale : 1.0f;
}

void TDisplayHost::SetViewportScale(float scale)
{
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->mViewportScale = scale;
}

bool TDisplayHost::IsZylomPortalMode()
{
    // The leading :: selects the free function. Without it the method would call itself without
    // end.
    return ::IsZylomPortalMode();
}

unsigned TDisplayHost::GetTime()
{
    TApplication* application = TApplication::Instance();
    // Time stands at 0 until the application exists.
    return application ? application->GetTimer() : 0;
}

void TDisplayHost::Sleep(unsigned milliseconds)
{
    if (TApplication* application = TApplication::Instance())
        application->Sleep(milliseconds);
}

void TDisplayHost::ShowMessage(const char* caption, const char* text)
{
    // The window comes from the virtual GetGameWindow, so a derived host that substitutes the
    // window also changes the owner passed to the box.
    if (!ShowMessageBox(caption, text, GetGameWindow()))
        WriteLog("%s: %s", caption, text);
}

void TDisplayHost::ExitProcess(int code)
{
    // std::exit runs the destructors of static objects and the atexit handlers but doesn't unwind
    // the stack, so local objects of the callers are not destroyed.
    std::exit(code);
}

void TDisplayHost::PostQuit()
{
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->PostQuit(0);
}

void TDisplayHost::NoteDisplayChanged()
{
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->mDisplayChanged = true;
}

namespace {

// The application's asset manager; null before the application exists.
TAssetManager* ApplicationAssets()
{
    TApplication* application = TApplication::Instance();
    return application ? application->GetAssetManager() : nullptr;
}

} // namespace

void TDisplayHost::PurgeExpiredAssets()
{
    if (TAssetManager* assets = ApplicationAssets())
        assets->PurgeExpired();
}

bool TDisplayHost::HasAssets()
{
    TAssetManager* assets = ApplicationAssets();
    // False both when there is no asset manager and when it holds no entries.
    return assets && assets->GetEntryCount() > 0;
}

void TDisplayHost::RestoreAllAssets()
{
    if (TAssetManager* assets = ApplicationAssets())
        assets->RestoreAll();
}

void TDisplayHost::RunRestoreListeners()
{
    if (TApplication* application = TApplication::Instance())
        application->RunRestoreListeners();
}

void TDisplayHost::InvalidateWindows()
{
    if (TWindowManager* manager = GetWindowManager())
        manager->Invalidate();
}

bool TDisplayHost::IsDrawingSuspended()
{
    TWindowManager* manager = GetWindowManager();
    // No window manager counts as suspended, which keeps TCursorThread::Pass at its idle pause
    // until one exists.
    return !manager || manager->mDrawDisabled;
}

void TDisplayHost::RestoreCursors()
{
    if (TWinPlatform* platform = TWinPlatform::Instance())
        platform->RestoreCursors();
}

bool TDisplayHost::IsCursorShown()
{
    TWinPlatform* platform = TWinPlatform::Instance();
    // Without a platform the cursor counts as shown.
    return !platform || platform->mCursorShown;
}

void TDisplayHost::GetCursorScreenPos(int& x, int& y)
{
    // Both results are set first, so a caller gets (0, 0) rather than unset values when there is
    // no platform.
    x = y = 0;
    TWinPlatform* platform = TWinPlatform::Instance();
    if (!platform)
        return;
    int originX = 0, originY = 0;
    platform->GetMainWindow().GetScreenOrigin(originX, originY);
    platform->GetMainWindow().GetPointer(x, y);
    // The pointer is relative to the window: (10, 20) in a window whose origin is (100, 50)
    // becomes (110, 70).
    x += originX;
    y += originY;
}

bool TDisplayHost::AddRestoreListener(TTask* task)
{
    TApplication* application = TApplication::Instance();
    // On false the task has not been handed over and still belongs to the caller.
    if (!application)
        return false;
    application->AddRestoreListener(task);
    return true;
}

void TDisplayHost::SetDefaultCursor()
{
    // An empty primary image stands for the built-in one.
    if (TApplication* application = TApplication::Instance())
        application->SetMouseCursor(nullptr, 2, 2, false);
}
